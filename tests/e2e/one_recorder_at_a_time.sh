#!/usr/bin/env bash
# Never two recorders, however they are started:
#   two starts 50 ms apart: one recorder stays and answers, the other ends (status 0);
#   the same with a runtime folder whose socket path would exceed what a socket can bind;
#   a second start after the running recorder's socket file was replaced by another file:
#     it cannot reach the recorder, says so and ends (status 1) instead of starting a second one.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
SHORT_RUNTIME=$XDG_RUNTIME_DIR

# The number of the given processes still running.
alive() { local n=0 p; for p in "$@"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }

two_starts() { # case
  QT_QPA_PLATFORM=xcb "$APP/velqoron" >"$T/first.log" 2>&1 &
  local first=$!
  PIDS+=($first)
  sleep 0.05
  QT_QPA_PLATFORM=xcb "$APP/velqoron" >"$T/second.log" 2>&1 &
  local second=$!
  PIDS+=($second)
  for _ in $(seq 300); do [ "$(alive "$first" "$second")" -le 1 ] && break; sleep 0.1; done
  [ "$(alive "$first" "$second")" -eq 1 ] ||
    fail "$1: $(alive "$first" "$second") recorders run: $(cat "$T/first.log" "$T/second.log")"
  local ended=$first stays=$second
  kill -0 "$first" 2>/dev/null && ended=$second stays=$first
  wait "$ended" || fail "$1: the start that gave way failed: $(cat "$T/first.log" "$T/second.log")"
  for _ in $(seq 150); do command_state >/dev/null 2>&1 && break; sleep 0.1; done
  command_state | grep -q "CaptureOpen=" || fail "$1: the remaining recorder does not answer"
  "$APP/velqoron" --command quit >/dev/null
  wait_exit "$stays"
}

two_starts "runtime folder"

LONG_RUNTIME=$T/$(printf 'r%.0s' $(seq 120))
mkdir -p "$LONG_RUNTIME"
chmod 700 "$LONG_RUNTIME"
export XDG_RUNTIME_DIR=$LONG_RUNTIME PULSE_SERVER=unix:$SHORT_RUNTIME/pulse/native
two_starts "long runtime path"
export XDG_RUNTIME_DIR=$SHORT_RUNTIME
unset PULSE_SERVER

start_recorder QT_QPA_PLATFORM=xcb
rm "$XDG_RUNTIME_DIR/velqoron.sock"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$XDG_RUNTIME_DIR/velqoron.sock"
status=0
QT_QPA_PLATFORM=xcb "$APP/velqoron" >"$T/second.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a start beside an unreachable recorder exited with $status: $(cat "$T/second.log")"
grep -q "does not answer" "$T/second.log" || fail "the second start said: $(cat "$T/second.log")"
kill -0 "$RECORDER_PID" || fail "the running recorder is gone"
echo PASS
