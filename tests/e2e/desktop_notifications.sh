#!/usr/bin/env bash
# With [Desktop] Notifications=1, a recording that ends by itself while the window is not in
# front (no window manager gives it the focus here) is told to the desktop's notification
# service: a stand-in on a session bus of the test's own records what arrives. A threshold stop,
# then a sound server that dies under a recording.
#
# The pipe source hands over what is written at once, and the threshold step looks at the last
# block of each 100 ms tick: a tone and the silence after it written together would reach the
# recorder in one tick, which then sees only silence. So the silence is written only once the
# recorder has heard the tone (Paused=0), and each step waits on the state it needs.
source "$(dirname "$0")/../support/e2e-lib.sh"
command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed"; exit 77; }
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "python3-dbus and python3-gi are not installed"; exit 77; }

dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$T/bus" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$T/bus")
PIDS+=("$(sed -n 2p "$T/bus")")
/usr/bin/python3 "$TESSIVOX_SOURCE/tests/support/stand_in_notifications.py" >"$T/notes" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do grep -q READY "$T/notes" && break; sleep 0.1; done
grep -q READY "$T/notes" || fail "the stand-in service did not start: $(cat "$T/notes")"

start_pulse
start_x
install_copy
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Threshold]\nValue=1\nLevel=50\nMode=3\nRelease=1\n[Desktop]\nNotifications=1\n' \
  >"$APP/velqoron.ini"
start_recorder QT_QPA_PLATFORM=xcb LANGUAGE=en LANG=C.UTF-8

wait_state() { # pattern
  for _ in $(seq 150); do command_state | grep -q "$1" && return 0; sleep 0.1; done
  fail "the state never matched $1: $(command_state)"
}
wait_note() { # pattern
  for _ in $(seq 150); do grep -q "$1" "$T/notes" && return 0; sleep 0.1; done
  fail "no notification like $1 arrived: $(cat "$T/notes")"
}

"$APP/velqoron" --command record | grep -q "Recording=1 Paused=1" || fail "record did not arm: $(command_state)"
wait_state "CaptureOpen=1"
feed_tone 1 0.9
wait_state "Recording=1 Paused=0"
feed_tone 2 0
wait_note "The recording stopped"
grep -q "NOTIFY|Tessivox|velqoron|The recording stopped|The input stayed below the threshold; the recording stopped as set. / record001.wav|urgency=1" \
  "$T/notes" || fail "unexpected notification: $(cat "$T/notes")"
command_state | grep -q "Recording=0" || fail "the threshold did not stop the recording: $(command_state)"

"$APP/velqoron" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
kill -9 "$(cat "$XDG_RUNTIME_DIR/pulse/pid")"
wait_note "The sound server went away"
grep -qE "NOTIFY\|Tessivox\|velqoron\|The recording ended unexpectedly\|The sound server went away( / record002\.wav)?\|urgency=2" \
  "$T/notes" || fail "unexpected notification: $(cat "$T/notes")"
[ "$(grep -c NOTIFY "$T/notes")" -eq 2 ] || fail "other notifications arrived: $(cat "$T/notes")"
echo "notifications: $(grep -c NOTIFY "$T/notes")"
