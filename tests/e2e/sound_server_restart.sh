#!/usr/bin/env bash
# The sound server dies (kill -9) while a WAV recording runs: the recording ends at once with its
# file complete, and once a server answers again the capture reopens by itself and the next
# recording works. Prints how long the capture took to run again after the server answered.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_wav_recording
feed_tone 1 0.5
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:01.0" && break; sleep 0.1; done
command_state | grep -q "Elapsed=0:00:01.0" || fail "not all blocks were recorded: $(command_state)"

PA_PID=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
kill -9 "$PA_PID"
for _ in $(seq 50); do command_state | grep -q "Recording=0" && break; sleep 0.1; done
command_state | grep -q "Recording=0 Paused=0 CaptureOpen=0" || fail "still recording: $(command_state)"
data=$(wav_data_length "$WAV")
[ "$data" -eq 176400 ] || fail "data length $data, expected one second (176400 bytes)"

exec 9>&-
wait_exit "$PA_PID"
start_pulse
answered=$(date +%s%N)
for _ in $(seq 100); do command_state | grep -q "CaptureOpen=1" && break; sleep 0.05; done
running=$(date +%s%N)
command_state | grep -q "CaptureOpen=1" || fail "the capture did not reopen: $(command_state)"
echo "capture running $(((running - answered) / 1000000)) ms after the server answered"

# The message about the lost server is still up: the command is taken at once and runs.
answer=$("$APP/velqoron" --command record)
case "$answer" in taken*) ;; *) fail "record while the message is up answered: $answer" ;; esac
for _ in $(seq 50); do command_state | grep -q "Recording=1" && break; sleep 0.1; done
command_state | grep -q "Recording=1" || fail "record was not carried out: $(command_state)"
SECOND=$(command_state | sed -n 's/.* File=//p')
feed_tone 1 0.5
for _ in $(seq 100); do command_state | grep -q "Elapsed=0:00:01.0" && break; sleep 0.1; done
"$APP/velqoron" --command stop >/dev/null
data=$(wav_data_length "$SECOND")
[ "$data" -eq 176400 ] || fail "second recording: data length $data, expected 176400"
echo PASS
