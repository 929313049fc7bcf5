#!/usr/bin/env bash
# The one way the scripts and the tests start a private sound server and a virtual display.
# The caller sets XDG_RUNTIME_DIR, XDG_CONFIG_HOME and HOME to folders of its own first; the
# daemon then belongs to those folders alone and ends with them.
#
#   private-session.sh pulse LOG RATE DESCRIPTION FIFO
#       PulseAudio with the null sink "testsink" and the pipe source "testsrc" (16-bit stereo at
#       RATE Hz, read from FIFO, named DESCRIPTION) as the default source.
#   private-session.sh null-pulse LOG
#       PulseAudio with the null sink "tessivox_sink"; its monitor is the default source.
#   private-session.sh x SIZE
#       Replaces itself with Xvfb on the first free display (SIZE such as 1024x768x24). Xvfb
#       writes the display number to descriptor 3 once it takes connections, so the caller opens
#       descriptor 3 and reads it from there. No number is given: Xvfb then tries the displays in
#       turn and takes the first whose socket it can bind, so servers started at the same moment
#       never get the same one (given a number, it would fail when that one is taken).
set -euo pipefail

start_daemon() { # LOG MODULE...
  local log=$1
  shift
  local modules=()
  for m in "$@"; do modules+=(-L "$m"); done
  pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=file:"$log" \
    -L module-native-protocol-unix "${modules[@]}"
  for _ in $(seq 200); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "pulseaudio does not answer" >&2
  return 1
}

case "${1:-}" in
pulse)
  [ $# -eq 5 ] || { echo "usage: $0 pulse LOG RATE DESCRIPTION FIFO" >&2; exit 2; }
  rm -f "$5" # the pipe source refuses to load over an existing file
  start_daemon "$2" "module-null-sink sink_name=testsink sink_properties=device.description=Test_Sink" \
    "module-pipe-source source_name=testsrc file=$5 format=s16le rate=$3 channels=2 source_properties='device.description=\"$4\"'"
  pactl set-default-source testsrc
  ;;
null-pulse)
  [ $# -eq 2 ] || { echo "usage: $0 null-pulse LOG" >&2; exit 2; }
  start_daemon "$2" "module-null-sink sink_name=tessivox_sink sink_properties=device.description=Tessivox_Null_Output" \
    module-always-sink
  pactl set-default-source tessivox_sink.monitor
  ;;
x)
  [ $# -eq 2 ] || { echo "usage: $0 x SIZE" >&2; exit 2; }
  exec Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp
  ;;
*)
  echo "usage: $0 pulse|null-pulse|x ..." >&2
  exit 2
  ;;
esac
