#!/usr/bin/env bash
# A renamed copy of the program, beside the original, reads and writes its own settings file and
# restarts itself (after the default source changes), never the original; also when its file
# was replaced while it ran, as an upgrade does.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
cp "$APP/velqoron" "$APP/myrec"
rm -f "$APP/velqoron.ini"
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/myrec.ini"

QT_QPA_PLATFORM=xcb "$APP/myrec" >"$T/myrec.log" 2>&1 &
RECORDER_PID=$!
PIDS+=($RECORDER_PID)
state() { "$APP/myrec" --command state 2>/dev/null; }
for _ in $(seq 150); do state | grep -q "CaptureOpen=1" && break; sleep 0.1; done
state | grep -q "CaptureOpen=1" || { cat "$T/myrec.log" >&2; fail "the copy did not start: $(state)"; }

# Its own settings file was read: WAV is the format.
"$APP/myrec" --command record | grep -q "File=.*\.wav$" || fail "not recording WAV: $(state)"
"$APP/myrec" --command stop >/dev/null

cp "$APP/myrec" "$APP/myrec.new"
mv "$APP/myrec.new" "$APP/myrec"
rm -f "$T/src2.fifo"
pactl load-module module-pipe-source source_name=testsrc2 file="$T/src2.fifo" format=s16le rate=44100 \
  channels=2 source_properties=device.description=Second_Pipe_Source >/dev/null
pactl set-default-source testsrc2
# The fresh instance answers under the same process id, from the copy's file.
for _ in $(seq 150); do
  [ "$(readlink "/proc/$RECORDER_PID/exe")" = "$APP/myrec" ] && state | grep -q "CaptureOpen=1 .*File=$" && break
  sleep 0.1
done
state | grep -q "CaptureOpen=1 .*File=$" || { cat "$T/myrec.log" >&2; fail "no fresh instance: $(state)"; }
[ "$(readlink "/proc/$RECORDER_PID/exe")" = "$APP/myrec" ] ||
  fail "the restart ran $(readlink "/proc/$RECORDER_PID/exe"), not the copy"

# The settings were written to the copy's own file before the restart.
grep -q "^\[Folder\]" "$APP/myrec.ini" || fail "settings not saved to myrec.ini: $(cat "$APP/myrec.ini")"
grep -q "^Wav=1" "$APP/myrec.ini" || fail "WAV setting lost: $(cat "$APP/myrec.ini")"
[ ! -e "$APP/velqoron.ini" ] || fail "the copy wrote the original's settings file"

"$APP/myrec" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
echo PASS
