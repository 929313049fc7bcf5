#!/usr/bin/env bash
# cmake --install puts the program, its help page, desktop entry, AppStream description, icons and
# man page into the usual places under a prefix, and each passes its validator.
source "$(dirname "$0")/../support/e2e-lib.sh"
source "$(dirname "$0")/../support/packaging-lib.sh"
cmake --install "$TESSIVOX_BUILD" --prefix "$T/root/usr" >"$T/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$T/install.log")"
check_installed_layout "$T/root/usr"
check_appstream_tree "$T/root"
echo PASS
