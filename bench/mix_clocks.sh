#!/usr/bin/env bash
# The mix of a source and another source on a different clock, recorded by the real program: two
# private PulseAudio pipe sources fed by bench_pace_clock, the first at 44100 frames per second of
# real time with a click every 10 s on the left, the second at RATE (default 44104.41, a clock
# 100 ppm fast) with its click on the right over a 440 Hz sine; the program records their mix
# (its settings file chooses the first source mixed with the second) to WAV for SECONDS, and
# bench_mix_offset prints the clicks' offsets, the largest step in the sine and the longest
# silence of each part. With -s FROM:LENGTH the second part stalls for LENGTH seconds from FROM;
# with -S the first part does. With -k the recorder is killed with SIGKILL halfway instead, and the
# sound server's module list before and after is compared.
# Usage: bench/mix_clocks.sh [-d SECONDS] [-r RATE] [-s FROM:LENGTH] [-S FROM:LENGTH] [-k] [-b BUILD_DIR]
set -euo pipefail

SECONDS_TO_RECORD=60
RATE=44104.41
STALL_SECOND="" STALL_FIRST="" KILL=""
BUILD=$(cd "$(dirname "$0")/.." && pwd)/build
while getopts "d:r:s:S:kb:h" opt; do
  case $opt in
    d) SECONDS_TO_RECORD=$OPTARG ;;
    r) RATE=$OPTARG ;;
    s) STALL_SECOND=$OPTARG ;;
    S) STALL_FIRST=$OPTARG ;;
    k) KILL=1 ;;
    b) BUILD=$(cd "$OPTARG" && pwd) ;;
    *) awk 'NR > 1 && /^#/ {sub(/^# ?/, ""); print; next} NR > 1 {exit}' "$0"; exit 2 ;;
  esac
done
BENCH=$BUILD/bench
for f in "$BUILD/bin/velqoron" "$BENCH/bench_pace_clock" "$BENCH/bench_mix_offset"; do
  [ -x "$f" ] || { echo "not built: $f" >&2; exit 1; }
done

T=$(mktemp -d /tmp/tessivox-mix.XXXXXX)
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/cfg HOME=$T/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME/Music"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
XVFB="" RECORDER="" PACERS=""
cleanup() {
  set +e
  for p in $RECORDER $PACERS $XVFB; do kill "$p" 2>/dev/null; done
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
  exec 8>&- 9>&- 2>/dev/null
  sleep 0.3
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

pipe() { # name fifo
  echo "module-pipe-source source_name=$1 file=$2 format=s16le rate=44100 channels=2 source_properties=device.description=$1"
}
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=file:"$T/pa.log" \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=testsink sink_properties=device.description=Test_Sink" \
  -L "$(pipe first "$T/first.fifo")" -L "$(pipe second "$T/second.fifo")"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-source testsink.monitor # the choice, not the default, is recorded
exec 8<>"$T/first.fifo" 9<>"$T/second.fifo"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$T/display" >"$T/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
[ -s "$T/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$T/display")" QT_QPA_PLATFORM=xcb

APP=$T/app
mkdir -p "$APP"
cp -r "$BUILD/bin/." "$APP/"
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Recording Source]\nSource=first\nMixed With=second\n' \
  >"$APP/velqoron.ini"
"$APP/velqoron" >"$T/velqoron.log" 2>&1 &
RECORDER=$!
for _ in $(seq 150); do "$APP/velqoron" --command state >/dev/null 2>&1 && break; sleep 0.1; done
"$APP/velqoron" --command state >/dev/null 2>&1 || fail "the recorder did not answer: $(cat "$T/velqoron.log")"
pactl list modules short >"$T/modules.before"

START=$(awk -v now="$("$BENCH/bench_pace_clock" --now)" 'BEGIN {printf "%.3f", now + 1}')
stall() { [ -n "$1" ] && echo "--stall ${1%%:*} ${1##*:}"; true; }
# shellcheck disable=SC2046
"$BENCH/bench_pace_clock" "$T/first.fifo" $((SECONDS_TO_RECORD + 5)) 44100 0 --at "$START" $(stall "$STALL_FIRST") &
PACERS=$!
# shellcheck disable=SC2046
"$BENCH/bench_pace_clock" "$T/second.fifo" $((SECONDS_TO_RECORD + 5)) "$RATE" 1 --sine --at "$START" \
  $(stall "$STALL_SECOND") &
PACERS="$PACERS $!"
sleep 1.5
"$APP/velqoron" --command record >/dev/null

if [ -n "$KILL" ]; then
  sleep $((SECONDS_TO_RECORD / 2))
  echo "capture streams while recording: $(pactl list source-outputs short | wc -l)"
  kill -9 "$RECORDER"
  wait "$RECORDER" 2>/dev/null || true
  RECORDER=""
  sleep 1
  pactl list modules short >"$T/modules.after"
  echo "capture streams after kill -9: $(pactl list source-outputs short | wc -l)"
  echo "--- pactl list modules short, before:"; cat "$T/modules.before"
  echo "--- after:"; cat "$T/modules.after"
  if diff -q "$T/modules.before" "$T/modules.after" >/dev/null; then echo "modules: the same"; else echo "modules: DIFFERENT"; fi
  exit 0
fi

sleep "$SECONDS_TO_RECORD"
"$APP/velqoron" --command stop >/dev/null
sleep 1
FILE=$(ls -t "$HOME"/Music/record*.wav | head -n1)
"$BENCH/bench_mix_offset" "$FILE"
grep -i "mix\|part" "$T/velqoron.log" || true
