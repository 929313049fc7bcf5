#!/usr/bin/env bash
# F5 starts a recording, the tone written into the source reaches an MP3 file, F9 stops it, and
# the file plays for the time that was written.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_recorder QT_QPA_PLATFORM=xcb
xdotool key F5
for _ in $(seq 50); do command_state | grep -q "Recording=1" && break; sleep 0.1; done
command_state | grep -q "Recording=1" || fail "F5 did not start a recording: $(command_state)"
feed_tone 2 0.5
# The recorder drains the source every 100 ms; wait until all 2 s have been written.
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:02.0" && break; sleep 0.1; done
command_state | grep -q "Elapsed=0:00:02.0" || fail "not all blocks were recorded: $(command_state)"
# A picture of the window while recording, for people to look at (build/screenshot-recording.png).
import -window root "$TESSIVOX_BIN/../screenshot-recording.png" 2>/dev/null || true
xdotool key F9
for _ in $(seq 50); do command_state | grep -q "Recording=0" && break; sleep 0.1; done
command_state | grep -q "Recording=0" || fail "F9 did not stop: $(command_state)"
file="$HOME/Music/record001.mp3"
[ -s "$file" ] || fail "no recording at $file: $(ls -la "$HOME/Music")"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
awk -v d="$duration" 'BEGIN { exit !(d >= 1.8 && d <= 2.3) }' || fail "duration $duration s, expected about 2 s"
"$APP/velqoron" --command quit
wait_exit "$RECORDER_PID"
echo PASS
