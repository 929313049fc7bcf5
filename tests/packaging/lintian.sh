#!/usr/bin/env bash
# lintian, run on the .deb as a Debian packager runs it (every tag, the pedantic and experimental
# ones too), finds no error and no warning. The programs and libraries are built hardened (no
# hardening-no-* hint of any level), and the package has no maintainer scripts: nothing has to
# run after its removal, so `apt-get remove` leaves no trace of it (no "rc" state in dpkg).
source "$(dirname "$0")/../support/e2e-lib.sh"
source "$(dirname "$0")/../support/packaging-lib.sh"
command -v lintian >/dev/null || fail "lintian is not installed: bash scripts/deps.sh installs it"
build_deb

# A tag at a failing level, or a lintian that could not run, gives a status other than 0.
status=0
lintian --fail-on error,warning -EvIL +pedantic "$DEB" >"$T/lintian.log" 2>&1 || status=$?
found=$(grep -E '^[EW]: |hardening-no-' "$T/lintian.log" || true)
[ "$status" -eq 0 ] && [ -z "$found" ] || fail "lintian (exit status $status):
$(cat "$T/lintian.log")"

scripts=$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | sed 's|^\./||' | grep -E '^(pre|post)(inst|rm)$' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
echo PASS
