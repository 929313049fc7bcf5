# Checks shared by the packaging tests: what an installation under a prefix holds, and that its
# desktop entry, AppStream description and man page pass their own validators. Sourced after
# e2e-lib.sh (which provides T, fail and the cleanup).

ICON_SIZES=(16 22 24 32 48 64 128 256)
# The private libraries' folder under the prefix, as the build's install rules name it.
LIBRARY_DIR=$(sed -n 's/^TESSIVOX_LIBRARY_DIR:INTERNAL=//p' "$TESSIVOX_BUILD/CMakeCache.txt")
PROGRAMS=(velqoron velqoron-classic)

# The files an installation holds, relative to its prefix, sorted.
expected_files() {
  {
    for p in "${PROGRAMS[@]}"; do
      echo "bin/$p"
      echo "share/applications/$p.desktop"
      echo "share/man/man1/$p.1.gz"
    done
    echo "$LIBRARY_DIR/liblame_enc.so"
    echo "$LIBRARY_DIR/libvelqoron-window.so"
    echo share/doc/velqoron/changelog.gz
    echo share/doc/velqoron/copyright
    echo share/icons/hicolor/scalable/apps/velqoron.svg
    echo share/lintian/overrides/velqoron
    for s in "${ICON_SIZES[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/velqoron.png"; done
    echo share/metainfo/org.tessivox.velqoron.metainfo.xml
    echo share/velqoron/velqoron.html
    echo share/velqoron/velqoron_en.html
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

  for p in "${PROGRAMS[@]}"; do
    # desktop-file-validate exits 0 on warnings and hints; any output counts as a failure here.
    out=$(desktop-file-validate "$prefix/share/applications/$p.desktop" 2>&1) && [ -z "$out" ] ||
      fail "desktop-file-validate $p.desktop: $out"
    # Each entry starts its own program, with an icon the installation holds.
    grep -qx "Exec=$p" "$prefix/share/applications/$p.desktop" || fail "$p.desktop does not start $p"
    icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/$p.desktop")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$p.desktop names a missing icon: $icon"
    # The man page renders without a single groff or man warning.
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
      "$prefix/share/man/man1/$p.1.gz" 2>&1 >/dev/null) && [ -z "$out" ] || fail "man page of $p: $out"
  done
  # --pedantic lists the smallest hints as well (P:); a hint of any level fails here.
  out=$(appstreamcli validate --no-net --strict --pedantic \
    "$prefix/share/metainfo/org.tessivox.velqoron.metainfo.xml" 2>&1) && ! grep -qE '^[EWIP]:' <<<"$out" ||
    fail "appstreamcli validate: $out"
}

# validate-tree also checks that the desktop entry named by the metainfo file is installed.
check_appstream_tree() { # root (holding usr/)
  appstreamcli validate-tree --no-net --strict "$1" >"$T/appstream-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$T/appstream-tree.log")"
}

# cpack builds the one .deb of the build tree into $T/pkg; DEB names it.
build_deb() {
  cpack -G DEB -B "$T/pkg" --config "$TESSIVOX_BUILD/CPackConfig.cmake" >"$T/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$T/cpack.log")"
  local debs=("$T"/pkg/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
  DEB=${debs[0]}
}
