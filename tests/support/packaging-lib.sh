# Checks shared by the packaging tests: what an installation under a prefix holds, and that its
# desktop entry, AppStream description and man page pass their own validators. Sourced after
# e2e-lib.sh (which provides T, fail and the cleanup).

ICON_SIZES=(16 22 24 32 48 64 128 256)
# The recorder library's folder under the prefix, as the build's install rules name it.
LIBRARY_DIR=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$TESSIVOX_BUILD/CMakeCache.txt")/velqoron

# The files an installation holds, relative to its prefix, sorted.
expected_files() {
  {
    echo bin/velqoron
    echo bin/velqoron-classic
    echo "$LIBRARY_DIR/liblame_enc.so"
    echo "$LIBRARY_DIR/libvelqoron-window.so"
    echo share/applications/velqoron.desktop
    echo share/icons/hicolor/scalable/apps/velqoron.svg
    for s in "${ICON_SIZES[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/velqoron.png"; done
    echo share/man/man1/velqoron.1
    echo share/metainfo/org.tessivox.velqoron.metainfo.xml
    echo share/velqoron/velqoron.html
    echo share/velqoron/velqoron_en.qm
  } | LC_ALL=C sort
}

check_installed_layout() { # prefix
  local prefix=$1 out
  out=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  [ "$out" = "$(expected_files)" ] || fail "installed files differ from the expected ones:
$(diff <(expected_files) <(echo "$out"))"
  [ -x "$prefix/bin/velqoron" ] || fail "the program is not executable"
  # The installed program finds its English translation under the prefix.
  out=$(LANG=zh_CN.UTF-8 "$prefix/bin/velqoron" --lang en --help 2>&1) || fail "--help: $out"
  grep -qF "Show this help and exit." <<<"$out" || fail "the installed program's help is not in English: $out"
  [ -x "$prefix/bin/velqoron-classic" ] || fail "the earlier edition is not executable"
  # The earlier edition finds its encoder library through its run path.
  readelf -d "$prefix/bin/velqoron-classic" | grep -q "RUNPATH.*\\\$ORIGIN/../$LIBRARY_DIR" ||
    fail "the earlier edition's run path does not name its library folder: $(readelf -d "$prefix/bin/velqoron-classic" | grep -i path)"

  for s in "${ICON_SIZES[@]}"; do
    file "$prefix/share/icons/hicolor/${s}x${s}/apps/velqoron.png" | grep -q "PNG image data, $s x $s," ||
      fail "icon of size $s: $(file "$prefix/share/icons/hicolor/${s}x${s}/apps/velqoron.png")"
  done
  xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/velqoron.svg" || fail "the SVG icon is not well-formed"

  # desktop-file-validate exits 0 on warnings and hints; any output counts as a failure here.
  out=$(desktop-file-validate "$prefix/share/applications/velqoron.desktop" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
  appstreamcli validate --no-net --strict "$prefix/share/metainfo/org.tessivox.velqoron.metainfo.xml" \
    >"$T/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$T/appstream.log")"

  # The man page renders without a single groff or man warning.
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man1/velqoron.1" 2>&1 >/dev/null) && [ -z "$out" ] || fail "man page: $out"
}

# validate-tree also checks that the desktop entry named by the metainfo file is installed.
check_appstream_tree() { # root (holding usr/)
  appstreamcli validate-tree --no-net --strict "$1" >"$T/appstream-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$T/appstream-tree.log")"
}
