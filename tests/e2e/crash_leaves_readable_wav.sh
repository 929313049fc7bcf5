#!/usr/bin/env bash
# What a WAV recording looks like when the program does not end by itself:
#   the X server goes away: the recording is completed and the settings saved before the exit;
#   kill -9: the header already covers all but the last second, and the next start repairs it
#   to the whole file, and nothing else: a WAV of another program with bytes after its data stays
#   as it is.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
XVFB_PID=${PIDS[-1]}
install_copy

wait_elapsed() { # text
  for _ in $(seq 150); do command_state | grep -q "Elapsed=$1" && return 0; sleep 0.1; done
  fail "the recording did not reach $1: $(command_state)"
}

# The display goes away mid-recording.
start_wav_recording
feed_tone 1.5 0.5
wait_elapsed 0:00:01.5
kill -9 "$XVFB_PID"
wait_exit "$RECORDER_PID"
data=$(wav_data_length "$WAV")
[ "$data" -eq 264600 ] || fail "data length $data after the display was lost, expected 1.5 s (264600 bytes)"
grep -q "^\[Folder\]" "$APP/velqoron.ini" || fail "settings not saved: $(cat "$APP/velqoron.ini")"

# The program is killed mid-recording.
start_x
start_wav_recording
FIRST=$WAV
feed_tone 2.5 0.5
wait_elapsed 0:00:02.5
kill -9 "$RECORDER_PID"
wait_exit "$RECORDER_PID"
size=$(stat -c %s "$FIRST")
data=$(od -An -t u4 -j 40 -N 4 "$FIRST" | tr -d ' ')
[ "$data" -le $((size - 44)) ] || fail "data length $data beyond a file of $size bytes"
[ "$data" -ge $((size - 44 - 176400)) ] || fail "data length $data leaves more than a second of $size bytes out"

# The next start repairs it before anything lists the folder.
FOREIGN=$(dirname "$FIRST")/foreign.wav
sox -n -r 8000 -c 1 -b 16 "$FOREIGN" synth 1 sine 440
printf 'trailing bytes' >>"$FOREIGN"
foreign_sum=$(md5sum <"$FOREIGN")
start_recorder QT_QPA_PLATFORM=xcb
data=$(wav_data_length "$FIRST")
[ "$data" -eq $((size - 44)) ] || fail "repaired data length $data for a file of $size bytes"
[ "$(md5sum <"$FOREIGN")" = "$foreign_sum" ] || fail "the start changed a WAV file it did not record"
echo PASS
