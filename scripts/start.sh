#!/usr/bin/env bash
# Installs every dependency, builds and starts the recorder. Without a display it starts Xvfb;
# without a sound server it starts a private PulseAudio whose default source is the monitor of a
# null sink, so the recorder always comes up. `bash scripts/start.sh classic` starts the earlier
# edition, velqoron-classic, instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh --programs # the programs only: the tests and benchmarks wait for scripts/test.sh
run=$(mktemp -d /tmp/tessivox-run.XXXXXX)
started=()
cleanup() {
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -f "$run/xdg/pulse/pid" ] && kill "$(cat "$run/xdg/pulse/pid")" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  bash scripts/private-session.sh x 1280x1024x24 3>"$run/display" >"$run/xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$run/display")"
  echo "No display was set: the recorder runs on the virtual display $DISPLAY."
  echo "See it with:  DISPLAY=$DISPLAY import -window root /tmp/tessivox.png"
fi

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="$run/xdg" HOME="${HOME:-$run}"
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  bash scripts/private-session.sh null-pulse "$run/pulse.log"
  echo "No sound server answered: a private PulseAudio runs; the recorder hears what plays into tessivox_sink."
fi

program=velqoron
if [ "${1:-}" = classic ]; then
  program=velqoron-classic
  shift
fi
build/bin/$program "$@"
