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

# Sound at the pace of the clock for the whole test (the pipe source passes on whatever it is
# given at once): 0.1 s blocks of 16-bit stereo at 44100 Hz, kept 0.2 s ahead of the time.
python3 -c '
import sys, time
out, block, start, sent = sys.stdout.buffer, bytes(4410 * 4), time.monotonic(), 0
while True:
    while sent < (time.monotonic() - start) / 0.1 + 2:
        out.write(block)
        out.flush()
        sent += 1
    time.sleep(0.02)
' >&9 &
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

# The wall clock in tenths of a second.
now_tenths() { echo $(($(date +%s%N) / 100000000)); }
# A scheduled recording of 5 s: it ran 5 s by the clock (the schedule looks four times a second,
# the test ten times) and its file is complete and holds sound, at most those 5 s: on a loaded
# machine the capture may still hold some of the last seconds when the stop comes.
check_five_seconds() { # file started-at ended-at (tenths)
  local ran=$(($3 - $2)) len
  [ "$ran" -ge 48 ] && [ "$ran" -le 70 ] || fail "the recording ran $ran tenths of a second, not 5 s"
  len=$(tenths "$1")
  [ "$len" -ge 10 ] && [ "$len" -le 55 ] || fail "$1 holds $len tenths of a second for a 5 s schedule"
  echo "$(basename "$1"): ran $ran, holds $len tenths of a second"
}

# 1. record --for 5s: starts at once and stops by itself.
write_ini
start_recorder QT_QPA_PLATFORM=xcb
wait_for "CaptureOpen=1" 10
began=$(now_tenths)
answer=$("$APP/velqoron" --command "record --for 5s")
echo "$answer" | grep -q "^Schedule: stop=.*; Recording=1 " || fail "answer: $answer"
echo "$answer" | grep -q "File=$DIR/sched-001.wav" || fail "not named by the template: $answer"
[ -n "$(schedule_key Stop)" ] || fail "the stop is not kept at once: $(cat "$INI")"
wait_for "Recording=0" 20
check_five_seconds "$DIR/sched-001.wav" "$began" "$(now_tenths)"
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
began=$(now_tenths)
file=$(command_state | sed -n 's/.* File=//p')
case "$file" in "$DIR"/sched-00[23].wav) ;; *) fail "not named by the template: $file" ;; esac
[ "$began" -ge "$(($(date +%s -d "$start_at") * 10))" ] || fail "started before $start_at"
wait_for "Recording=0" 20
check_five_seconds "$file" "$began" "$(now_tenths)"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"
[ -z "$(schedule_key Start)$(schedule_key Stop)" ] || fail "the done schedule is kept: $(cat "$INI")"

# 4. A schedule that passed while the program was not running is dropped, nothing recorded.
files_before=$(ls "$DIR")
write_ini "[Schedule]"$'\n'"Start=$(date +"%F %T" -d "-60 sec")"$'\n'"Stop=$(date +"%F %T" -d "-30 sec")"$'\n'
start_recorder QT_QPA_PLATFORM=xcb
# The main window plus the message that says the schedule was dropped.
windows() { xdotool search --onlyvisible --name '^Tessivox$' 2>/dev/null | wc -l; }
for _ in $(seq 100); do [ "$(windows)" -ge 2 ] && break; sleep 0.1; done
[ "$(windows)" -ge 2 ] || fail "no message about the passed schedule: $(windows) $(cat "$T/velqoron.log") $(cat "$INI")"
xdotool key Return
state_has "Recording=0" || fail "a passed schedule recorded: $(command_state)"
"$APP/velqoron" --command quit >/dev/null
wait_exit "$RECORDER_PID"
[ -z "$(schedule_key Start)$(schedule_key Stop)" ] || fail "the passed schedule is kept: $(cat "$INI")"
[ "$(ls "$DIR")" = "$files_before" ] || fail "a passed schedule made a file: $(ls "$DIR")"
echo PASS
