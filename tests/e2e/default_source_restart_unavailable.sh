#!/usr/bin/env bash
# A change of the default source when the program file can no longer be started: the program
# says so once and carries on in the same process, capturing from the new default source.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_recorder QT_QPA_PLATFORM=xcb
CMD="$TESSIVOX_BIN/velqoron" # the running copy's own file is about to become unusable
chmod -x "$APP/velqoron"
pactl set-default-source testsink.monitor

message_boxes() { xdotool search --onlyvisible --name '^Tessivox$' 2>/dev/null | wc -l; }
# The main window plus the message box.
for _ in $(seq 100); do [ "$(message_boxes)" -ge 2 ] && break; sleep 0.1; done
[ "$(message_boxes)" -ge 2 ] || fail "no message about the failed restart"
xdotool key Return

monitor=$(pactl -f json list sources | jq '.[] | select(.name=="testsink.monitor") | .index')
bound=
for _ in $(seq 100); do
  if pactl -f json list source-outputs |
    jq -e --argjson s "$monitor" --arg pid "$RECORDER_PID" \
      'any(.[]; .source==$s and .properties."application.process.id"==$pid)' >/dev/null; then
    bound=1
    break
  fi
  sleep 0.1
done
[ -n "$bound" ] || fail "the process does not capture the new default source"
"$CMD" --command state | grep -q "CaptureOpen=1" || fail "capture closed: $("$CMD" --command state)"
# Further status ticks do not try again.
sleep 1.5
[ "$(message_boxes)" -eq 1 ] || fail "the failed restart is reported again"
"$CMD" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
echo PASS
