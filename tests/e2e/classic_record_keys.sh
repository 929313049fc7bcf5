#!/usr/bin/env bash
# The earlier edition: F5 starts an MP3 recording that the encoder library encodes inside the
# program, F9 stops it. 录制001.mp3 plays for the time that was captured, the next recording is
# 录制002.mp3, and a WAV recording is captured in its own format (22050 Hz, one channel, 8 bits).
PROGRAM=velqoron-classic
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
[ -f "$APP/liblame_enc.so" ] || fail "the encoder library is not beside the program"

wait_state() { # pattern what
  for _ in $(seq 100); do command_state | grep -q "$1" && return 0; sleep 0.1; done
  fail "$2: $(command_state)"
}

# One recording of about two seconds of tone, started with F5 and stopped with F9.
record_two_seconds() {
  xdotool key F5
  wait_state "Recording=1" "F5 did not start a recording"
  feed_tone 2 0.5
  # The time is the clock's since the start, not the captured sound's: wait for the tone to
  # have been written, two seconds, and the last chunks to have reached the encoder.
  wait_state "Elapsed=0:00:0[2-9]" "the recording's time did not reach two seconds"
  sleep 0.5
  xdotool key F9
  wait_state "Recording=0" "F9 did not stop"
}

duration_of() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }

start_recorder QT_QPA_PLATFORM=xcb
record_two_seconds
first="$HOME/Music/录制001.mp3"
[ -s "$first" ] || fail "no recording at $first: $(ls -la "$HOME/Music")"
d=$(duration_of "$first")
awk -v d="$d" 'BEGIN { exit !(d >= 1.8 && d <= 2.3) }' || fail "duration $d s, expected about 2 s"
codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate -of csv=p=0 "$first")
[ "$codec" = "mp3,44100" ] || fail "not a 44100 Hz MP3 stream: $codec"

record_two_seconds
[ -s "$HOME/Music/录制002.mp3" ] || fail "the second recording is not 录制002.mp3: $(ls "$HOME/Music")"
"$APP/$PROGRAM" --command quit
wait_exit "$RECORDER_PID"

# The settings file beside the program, with the earlier edition's sections and keys.
grep -q '^\[录制设置\]' "$APP/velqoron-classic.INI" || fail "no settings file: $(ls "$APP")"
printf '[录制设置]\nWav=1\nMP3=0\n每秒采样=22050\n比特=8\n声道=1\n' >"$APP/velqoron-classic.INI"
start_recorder QT_QPA_PLATFORM=xcb
"$APP/$PROGRAM" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
feed_tone 1 0.5
wait_state "Elapsed=0:00:0[1-9]" "the recording's time did not reach one second"
sleep 0.5
"$APP/$PROGRAM" --command stop >/dev/null
wav="$HOME/Music/录制003.wav"
[ -s "$wav" ] || fail "no WAV recording at $wav: $(ls "$HOME/Music")"
format=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 "$wav")
[ "$format" = "pcm_u8,22050,1" ] || fail "WAV not captured in its own format: $format"
data=$(wav_data_length "$wav")
# Whole halves of 20 buffers of 0.1 s and the full buffers at the stop: about one second.
[ "$data" -ge 17640 ] && [ "$data" -le 28665 ] || fail "$data data bytes for about 1 s at 22050 bytes/s"
"$APP/$PROGRAM" --command quit
wait_exit "$RECORDER_PID"
echo PASS
