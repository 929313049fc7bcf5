#!/usr/bin/env bash
# Scheduled recordings through the real program and the paced pipe source: "record --for 5s"
# from the command line, a schedule written into the settings file that outlives a restart of
# the program and then records at its time, a cancel, and a schedule that passed while the
# program was not running. The name template names the files.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
INI=$APP/velqoron.ini
DIR=$HOME/Music

# Paced tone for the whole test: the pipe source reads it at its own rate.
sox -n -t raw -r 44100 -e signed -b 16 -c 2 - synth 120 sine 440 vol 0.3 >&9 &
PIDS+=($!)

state_has() { command_state | grep -q "$1"; }
wait_for() { # pattern seconds
  for _ in $(seq $(($2 * 10))); do state_has "$1" && return 0; sleep 0.1; done
  fail "waited $2 s for $1: $(command_state)"
}
# The length of a completed WAV file in tenths of a second.
tenths() { echo $(($(wav_data_length "$1") * 10 / 176400)); }
schedule_key() { sed -n "/^\[Schedule\]/,/^\[/s/^$1=//p" "$INI"; }

write_ini() { # extra lines
  printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Recording]\nName Template=sched-{n}\n%s' "${1:-}" >"$INI"
}

# 1. record --for 5s: starts at once and stops by itself.
write_ini
start_recorder QT_QPA_PLATFORM=xcb
answer=$("$APP/velqoron" --command "record --for 5s")
echo "$answer" | grep -q "^Schedule: stop=.*; Recording=1 " || fail "answer: $answer"
echo "$answer" | grep -q "File=$DIR/sched-001.wav" || fail "not named by the template: $answer"
[ -n "$(schedule_key Stop)" ] || fail "the stop is not kept at once: $(cat "$INI")"
wait_for "Recording=0" 20
len=$(tenths "$DIR/sched-001.wav")
[ "$len" -ge 45 ] && [ "$len" -le 60 ] || fail "recorded $len tenths of a second for --for 5s"
[ -z "$(schedule_key Stop)" ] || fail "the ended schedule is still kept: $(cat "$INI")"

# 2. A malformed schedule is refused by the program file; a cancel keeps the recording.
if "$APP/velqoron" --command "record --for 5x" >"$T/bad.out" 2>&1; then fail "a bad length was taken"; fi
grep -q "cannot read" "$T/bad.out" || fail "bad length: $(cat "$T/bad.out")"
"$APP/velqoron" --command "record --for 1h" | grep -q "Recording=1" || fail "record --for 1h did not record"
"$APP/velqoron" --command "record --cancel" | grep -q "^Schedule cancelled; Recording=1 " ||
  fail "cancel: $(command_state)"
"$APP/velqoron" --command stop | grep -q "Recording=0" || fail "stop: $(command_state)"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"

# 3. A schedule in the settings file, kept across a restart: the first run ends before the
# start, the second records from the start to the stop.
start_at=$(date +"%F %T" -d "+12 sec")
stop_at=$(date +"%F %T" -d "+17 sec")
write_ini "[Schedule]"$'\n'"Start=$start_at"$'\n'"Stop=$stop_at"$'\n'
start_recorder QT_QPA_PLATFORM=xcb
state_has "Recording=0" || fail "recording before the start: $(command_state)"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"
[ "$(schedule_key Start)" = "$start_at" ] || fail "the start was not kept: $(cat "$INI")"
start_recorder QT_QPA_PLATFORM=xcb
state_has "Recording=0" || fail "recording before the start: $(command_state)"
wait_for "Recording=1" 20
[ "$(date +%s)" -ge "$(date +%s -d "$start_at")" ] || fail "started before $start_at"
wait_for "Recording=0" 20
len=$(tenths "$DIR/sched-002.wav")
[ "$len" -ge 40 ] && [ "$len" -le 60 ] || fail "recorded $len tenths of a second for a 5 s schedule"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"
[ -z "$(schedule_key Start)$(schedule_key Stop)" ] || fail "the done schedule is kept: $(cat "$INI")"

# 4. A schedule that passed while the program was not running is dropped, nothing recorded.
write_ini "[Schedule]"$'\n'"Start=$(date +"%F %T" -d "-60 sec")"$'\n'"Stop=$(date +"%F %T" -d "-30 sec")"$'\n'
start_recorder QT_QPA_PLATFORM=xcb
sleep 1
state_has "Recording=0" || fail "a passed schedule recorded: $(command_state)"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"
[ -z "$(schedule_key Start)$(schedule_key Stop)" ] || fail "the passed schedule is kept: $(cat "$INI")"
[ ! -e "$DIR/sched-003.wav" ] || fail "a passed schedule made a file"
echo PASS
