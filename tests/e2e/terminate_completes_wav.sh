#!/usr/bin/env bash
# The session ends while a WAV recording runs (SIGTERM): the file is completed and playable and
# the settings are saved before the program exits.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
start_recorder QT_QPA_PLATFORM=xcb
"$APP/velqoron" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
WAV=$(command_state | sed -n 's/.* File=//p')
feed_tone 1 0.5
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:01.0" && break; sleep 0.1; done
command_state | grep -q "Elapsed=0:00:01.0" || fail "not all blocks were recorded: $(command_state)"

kill -TERM "$RECORDER_PID"
wait_exit "$RECORDER_PID"

size=$(stat -c %s "$WAV")
riff=$(od -An -t u4 -j 4 -N 4 "$WAV" | tr -d ' ')
data=$(od -An -t u4 -j 40 -N 4 "$WAV" | tr -d ' ')
[ "$data" -eq 176400 ] || fail "data length $data, expected one second (176400 bytes)"
[ "$riff" -eq $((size - 8)) ] || fail "RIFF length $riff for a file of $size bytes"
[ "$size" -eq $((176400 + 44)) ] || fail "file of $size bytes"
grep -q "^\[Folder\]" "$APP/velqoron.ini" || fail "settings not saved: $(cat "$APP/velqoron.ini")"
echo PASS
