#!/usr/bin/env bash
# The session ends while a WAV recording runs (SIGTERM): the file is completed and playable and
# the settings are saved before the program exits.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_wav_recording
feed_tone 1 0.5
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:01.0" && break; sleep 0.1; done
command_state | grep -q "Elapsed=0:00:01.0" || fail "not all blocks were recorded: $(command_state)"

kill -TERM "$RECORDER_PID"
wait_exit "$RECORDER_PID"

data=$(wav_data_length "$WAV")
[ "$data" -eq 176400 ] || fail "data length $data, expected one second (176400 bytes)"
grep -q "^\[Folder\]" "$APP/velqoron.ini" || fail "settings not saved: $(cat "$APP/velqoron.ini")"
echo PASS
