#!/usr/bin/env bash
# A recording split every 0.1 MB, and a WAV recording at a lowered size limit, through the real
# program and the pipe source at the pace of real time. The parts follow each other with no
# sample lost or repeated: concatenated, WAV and FLAC parts hold exactly the fed samples; MP3
# and Ogg Vorbis, whose headers state their exact length, decode to exactly as many samples; WMA
# to as many within one encoder frame (2048 samples) per part. The MP3 and Ogg Vorbis cases run
# beside two busy processes, so that each part's encoder is slow to finish its file and slow to
# write the first bytes of the next, while the file list looks at the folder.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy

# Noise, so that no encoder makes the parts much smaller than the input.
make_input() { # seconds
  sox -n -t raw -r 44100 -e signed -b 16 -c 2 "$T/fed.raw" synth "$1" whitenoise vol 0.5
}

# Records the fed input with the settings given and prints the parts, oldest first.
record_parts() { # seconds settings [environment]
  rm -f "$HOME/Music"/record*
  printf '[Folder]\nName=%s\n%b' "$HOME/Music" "$2" >"$APP/velqoron.ini"
  start_recorder QT_QPA_PLATFORM=xcb ${3:-}
  "$APP/velqoron" --command record | grep -q "Recording=1 Paused=0" || fail "record refused: $(command_state)"
  make_input "$1"
  feed_paced "$T/fed.raw"
  wait_elapsed "$(printf '0:00:%02d.0' "$1")"
  "$APP/velqoron" --command stop >/dev/null
  # Quitting waits for every part's encoder to complete its file.
  "$APP/velqoron" --command quit >/dev/null || true
  wait_exit "$RECORDER_PID"
  ls "$HOME/Music"/record* | sort
}

decoded_frames() { decode_raw "$1" | wc -c | awk '{ print $1 / 4 }'; }

check_exact() { # name settings seconds [environment]
  local parts
  parts=$(record_parts "$3" "$2" "${4:-}")
  [ "$(echo "$parts" | wc -l)" -ge 3 ] || fail "$1: expected at least three parts, got: $parts"
  for p in $parts; do decode_raw "$p"; done >"$T/joined.raw"
  cmp -s "$T/joined.raw" "$T/fed.raw" ||
    fail "$1: the parts ($(echo $parts)) hold $(stat -c %s "$T/joined.raw") bytes, not the $(stat -c %s "$T/fed.raw") fed"
}

check_length() { # name settings seconds slack-per-part
  local parts total=0 fed
  parts=$(record_parts "$3" "$2")
  [ "$(echo "$parts" | wc -l)" -ge 2 ] || fail "$1: expected at least two parts, got: $parts"
  local each=""
  for p in $parts; do
    local n
    n=$(decoded_frames "$p")
    total=$((total + n))
    each="$each $(basename "$p"):$(stat -c %s "$p")B:$n"
  done
  fed=$(($(stat -c %s "$T/fed.raw") / 4))
  local slack=$(($4 * $(echo "$parts" | wc -l)))
  [ $((total - fed)) -le "$slack" ] && [ $((fed - total)) -le "$slack" ] ||
    fail "$1: the parts decode to $total frames, $fed were fed (slack $slack);$each; $(tail -c 1500 "$T/velqoron.log")"
  echo "$1: $(echo "$parts" | wc -l) parts, $total frames decoded for $fed fed"
}

split='[Recording]\nSplit MB=0.1\n'
check_exact WAV "[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n$split" 3
check_exact FLAC "[FLAC Settings]\nFLAC=1\n[MP3 Settings]\nMP3=0\n$split" 3
check_exact "WAV at its limit" "[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n" 3 VELQORON_TEST_WAV_LIMIT=176400
[ "$(ls "$HOME/Music"/record* | wc -l)" -eq 3 ] || fail "a 1 s limit gave $(ls "$HOME/Music") for 3 s"

busy=()
for _ in 1 2; do
  (while :; do :; done) &
  busy+=($!)
  PIDS+=($!)
done
check_length MP3 "[MP3 Settings]\nMP3=1\nBitRate=320\n$split" 8 0
check_length OGG "[OGG Settings]\nOGG=1\nOggRate=320\n[MP3 Settings]\nMP3=0\n$split" 8 0
kill "${busy[@]}"
check_length WMA "[WMA Settings]\nWMA=1\nWMARate=192\n[MP3 Settings]\nMP3=0\n$split" 8 2048
echo PASS
