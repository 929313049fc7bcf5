#!/usr/bin/env bash
# The program started from a copied folder keeps its settings file beside itself and writes it
# when asked to quit through the command socket.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
rm -f "$APP/velqoron.ini"
start_recorder QT_QPA_PLATFORM=xcb
command_state | grep -q "CaptureOpen=1" || fail "capture not open: $(command_state)"
"$APP/velqoron" --command quit || fail "quit refused"
wait_exit "$RECORDER_PID"
[ -f "$APP/velqoron.ini" ] || fail "no settings file beside the copied program"
grep -q "^\[MP3 Settings\]" "$APP/velqoron.ini" || fail "settings file lacks its sections"
grep -qi "^Name=$HOME/Music" "$APP/velqoron.ini" || fail "output folder not saved: $(cat "$APP/velqoron.ini")"
echo PASS
