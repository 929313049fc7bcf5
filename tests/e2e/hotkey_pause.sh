#!/usr/bin/env bash
# F7 reaches the recorder through its global key grab while another window has the focus.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_recorder QT_QPA_PLATFORM=xcb
command_state | grep -q "Paused=0" || fail "unexpected start state: $(command_state)"
xmessage -geometry +10+10 "focus holder" &
PIDS+=($!)
for _ in $(seq 50); do xdotool search --onlyvisible --name "xmessage" >/dev/null 2>&1 && break; sleep 0.1; done
holder=$(xdotool search --onlyvisible --name "xmessage" | head -n1)
[ -n "$holder" ] || fail "the xmessage window did not appear"
xdotool windowfocus --sync "$holder" || fail "could not give the focus to the xmessage window"
[ "$(xdotool getwindowfocus -f)" = "$holder" ] || fail "the focus is not on the xmessage window"
xdotool key F7
for _ in $(seq 50); do command_state | grep -q "Paused=1" && break; sleep 0.1; done
command_state | grep -q "Paused=1" || fail "F7 did not invert Paused: $(command_state)"
command_state | grep -q "Status=Pause" || fail "status word not Pause: $(command_state)"
xdotool key F7
for _ in $(seq 50); do command_state | grep -q "Paused=0" && break; sleep 0.1; done
command_state | grep -q "Paused=0" || fail "second F7 did not resume: $(command_state)"
"$APP/velqoron" --command quit
wait_exit "$RECORDER_PID"
echo PASS
