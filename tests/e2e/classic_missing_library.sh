#!/usr/bin/env bash
# The earlier edition without its encoder library beside it (and none on the library path): an
# MP3 recording is refused with a message, no file is written, and the program goes on.
PROGRAM=velqoron-classic
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
mv "$APP/liblame_enc.so" "$T/"
start_recorder QT_QPA_PLATFORM=xcb LD_LIBRARY_PATH=
message_boxes() { xdotool search --onlyvisible --name '^Tessivox$' 2>/dev/null | wc -l; }
for _ in $(seq 100); do [ "$(message_boxes)" -ge 1 ] && break; sleep 0.1; done
xdotool key F5
# The main window plus the message box.
for _ in $(seq 100); do [ "$(message_boxes)" -ge 2 ] && break; sleep 0.1; done
[ "$(message_boxes)" -ge 2 ] || fail "no message about the missing library"
grep -q "找不到 liblame_enc.so" "$T/velqoron.log" || fail "the message is not the missing library's: $(cat "$T/velqoron.log")"
command_state | grep -q "Recording=0" || fail "a recording runs without the library: $(command_state)"
[ -z "$(ls -A "$HOME/Music")" ] || fail "files were written: $(ls -la "$HOME/Music")"
# The message goes away and the program goes on: monitoring, answering, and recording WAV.
xdotool key Return
for _ in $(seq 100); do [ "$(message_boxes)" -le 1 ] && break; sleep 0.1; done
command_state | grep -q "CaptureOpen=1" || fail "the capture did not go on: $(command_state)"
"$APP/$PROGRAM" --command quit
wait_exit "$RECORDER_PID"
printf '[录制设置]\nWav=1\nMP3=0\n' >"$APP/velqoron-classic.INI"
start_recorder QT_QPA_PLATFORM=xcb LD_LIBRARY_PATH=
"$APP/$PROGRAM" --command record | grep -q "Recording=1" || fail "WAV refused without the library: $(command_state)"
feed_tone 1 0.5
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:0[1-9]" && break; sleep 0.1; done
sleep 0.5
"$APP/$PROGRAM" --command quit
wait_exit "$RECORDER_PID"
[ -s "$HOME/Music/录制001.wav" ] || fail "no WAV recording: $(ls -la "$HOME/Music")"
echo PASS
