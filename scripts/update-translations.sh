#!/usr/bin/env bash
# Collects the texts marked for translation in the sources into the English translation
# (translations/velqoron_en.ts, or the file given as the first argument). Texts already
# translated keep their translation; new texts come in unfinished, to be filled in with
# Qt Linguist (linguist) or by hand; texts no longer in the sources are dropped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ts="${1:-$root/translations/velqoron_en.ts}"
lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
  lupdate="$(command -v lupdate || true)"
  [ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
fi
[ -x "$lupdate" ] || { echo "lupdate not found: install qt6-l10n-tools (bash scripts/deps.sh)" >&2; exit 1; }
cd "$root"
# The folders of the programs' sources; the tests and benchmarks show nothing to the user.
"$lupdate" -silent -locations none -no-obsolete -source-language zh_CN -target-language en \
  -extensions cpp,h app session config engine ui files player platform classic -ts "$ts"
