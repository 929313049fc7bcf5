#!/usr/bin/env bash
# Installs every dependency, builds and starts the recorder. Without a display it starts Xvfb;
# without a sound server it starts a private PulseAudio whose default source is the monitor of a
# null sink, so the recorder always comes up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
run=$(mktemp -d /tmp/tessivox-run.XXXXXX)
started=()
cleanup() {
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -f "$run/xdg/pulse/pid" ] && kill "$(cat "$run/xdg/pulse/pid")" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  for n in $(seq 77 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  echo "No display was set: the recorder runs on the virtual display $DISPLAY."
  echo "See it with:  DISPLAY=$DISPLAY import -window root /tmp/tessivox.png"
fi

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="$run/xdg" HOME="${HOME:-$run}"
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=file:"$run/pulse.log" \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=tessivox_sink sink_properties=device.description=Tessivox_Null_Output" \
    -L module-always-sink
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-source tessivox_sink.monitor
  echo "No sound server answered: a private PulseAudio runs; the recorder hears what plays into tessivox_sink."
fi

build/bin/velqoron "$@"
