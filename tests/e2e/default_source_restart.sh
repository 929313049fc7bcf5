#!/usr/bin/env bash
# A change of the default source while a WAV recording runs: the running file is completed, the
# settings are written, and the program replaces itself with a fresh instance (same process id)
# that answers on the command socket again and records from the new default source.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_wav_recording
feed_tone 1 0.5
# Let the recorder drain what it was fed before the device changes.
for _ in $(seq 50); do [ "$(stat -c %s "$WAV" 2>/dev/null || echo 0)" -ge 170000 ] && break; sleep 0.1; done

rm -f "$T/src2.fifo"
pactl load-module module-pipe-source source_name=testsrc2 file="$T/src2.fifo" format=s16le rate=44100 \
  channels=2 source_properties=device.description=Second_Pipe_Source >/dev/null
pactl set-default-source testsrc2

# The fresh instance answers on the command socket with nothing recorded yet: the old one would
# still name its file.
state=
for _ in $(seq 150); do
  state=$(command_state 2>/dev/null) || state=
  echo "$state" | grep -q "Recording=0 .*CaptureOpen=1 .*File=$" && break
  sleep 0.1
done
echo "$state" | grep -q "Recording=0 .*CaptureOpen=1 .*File=$" ||
  { cat "$T/velqoron.log" >&2; fail "no fresh instance answers: $state"; }
kill -0 "$RECORDER_PID" || fail "the process did not replace itself under its own id"
# It captures from the new default source.
src2=$(pactl -f json list sources | jq '.[] | select(.name=="testsrc2") | .index')
pactl -f json list source-outputs |
  jq -e --argjson s "$src2" --arg pid "$RECORDER_PID" \
    'any(.[]; .source==$s and .properties."application.process.id"==$pid)' >/dev/null ||
  fail "the fresh instance does not capture the new default source"

# The WAV file is complete: its length fields match its size and it plays.
data=$(wav_data_length "$WAV")
[ "$data" -gt 0 ] || fail "WAV file empty"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$WAV")
awk -v d="$duration" 'BEGIN { exit !(d > 0.5) }' || fail "WAV duration $duration"

# The old instance wrote its settings before replacing itself: the file now holds every section.
[ -f "$APP/velqoron.ini" ] || fail "settings file gone"
grep -q "^Wav=1" "$APP/velqoron.ini" || fail "WAV setting lost: $(cat "$APP/velqoron.ini")"
grep -q "^\[Folder\]" "$APP/velqoron.ini" || fail "settings not saved before the restart"

"$APP/velqoron" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
echo PASS
