#!/usr/bin/env bash
# Threshold mode with a pre-roll of one second, through the real program and the pipe source at
# the pace of real time: three seconds of silence, then a two-second tone. The file begins one
# second before the tone and holds exactly the bytes fed from there on.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Threshold]\nValue=1\nLevel=50\nMode=1\nRelease=1\n[Recording]\nPre-roll=1\n' \
  >"$APP/velqoron.ini"
start_recorder QT_QPA_PLATFORM=xcb
"$APP/velqoron" --command record | grep -q "Recording=1 Paused=1" || fail "threshold mode not waiting: $(command_state)"
WAV=$(command_state | sed -n 's/.* File=//p')

sox -n -t raw -r 44100 -e signed -b 16 -c 2 "$T/silence.raw" trim 0 3
sox -n -t raw -r 44100 -e signed -b 16 -c 2 "$T/tone.raw" synth 2 sine 440 vol 0.8
cat "$T/silence.raw" "$T/tone.raw" >"$T/fed.raw"
feed_paced "$T/fed.raw"
wait_elapsed 0:00:03.0
"$APP/velqoron" --command stop >/dev/null

data=$(wav_data_length "$WAV")
[ "$data" -eq $((3 * 176400)) ] || fail "data length $data, expected three seconds (529200 bytes)"
tail -c +$((2 * 176400 + 1)) "$T/fed.raw" >"$T/expected.raw"
tail -c +45 "$WAV" | cmp -s - "$T/expected.raw" || fail "the file's samples are not those fed from 2.0 s on"
echo PASS
