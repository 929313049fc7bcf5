#!/usr/bin/env bash
# Settings that cannot be saved anywhere (the file beside the program is a folder, the
# configuration home cannot be created) never keep the program from ending: `--command quit` and
# SIGTERM each end it, and the recording that ran is complete.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
mkdir "$APP/velqoron.ini"
touch "$T/not-a-folder"

for ending in quit TERM; do
  rm -f "$HOME"/Music/record*
  start_recorder QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$T/not-a-folder"
  "$APP/velqoron" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
  FILE=$(command_state | sed -n 's/.* File=//p')
  feed_tone 1 0.5
  for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:01.0" && break; sleep 0.1; done
  if [ "$ending" = quit ]; then
    "$APP/velqoron" --command quit >/dev/null || fail "quit refused"
  else
    kill -TERM "$RECORDER_PID"
  fi
  wait_exit "$RECORDER_PID"
  [ -s "$FILE" ] || fail "$ending: no recording at $FILE"
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$FILE")
  awk -v d="$duration" 'BEGIN { exit !(d > 0.8) }' || fail "$ending: the recording lasts $duration s"
done
echo PASS
