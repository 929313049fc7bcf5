#!/usr/bin/env bash
# A recording whose program ends without a stop still becomes a complete file:
#   kill -9 of the recorder: the encoder takes the end of its input and completes its file with
#     everything it was given (an encoder that died of a broken stderr pipe lost its last second
#     and, for OGG, its end of stream);
#   the X server goes away: the program completes the file and exits without a crash (the WMA
#     writer once ran after FFmpeg had been unloaded at exit).
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
install_copy

# Seconds of audio that decode from a file.
decoded_seconds() { # file
  local bytes
  bytes=$(ffmpeg -v error -i "$1" -f s16le -ac 1 -ar 8000 - | wc -c)
  awk -v b="$bytes" 'BEGIN { printf "%.2f", b / 16000 }'
}

# Whether the file's own header or end says it is complete.
check_complete() { # format file
  local info
  case "$1" in
    OGG)
      info=$(ogginfo "$2" 2>&1) || true
      ! grep -qi "warning\|error" <<<"$info" || fail "OGG: $2 is not complete: $info" ;;
    FLAC)
      [ "$(metaflac --show-total-samples "$2")" -ge 97020 ] || fail "FLAC: header of $2 says $(metaflac --show-total-samples "$2") samples" ;;
    WMA)
      info=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$2")
      awk -v s="$info" 'BEGIN { exit !(s >= 2.2) }' || fail "WMA: header of $2 says $info s" ;;
  esac
}

settings_for() { # format
  local f
  printf '[WAV Settings]\nWav=%d\n' "$([ "$1" = WAV ] && echo 1 || echo 0)"
  for f in MP3 WMA OGG FLAC; do
    printf '[%s Settings]\n%s=%d\n' "$f" "$f" "$([ "$1" = "$f" ] && echo 1 || echo 0)"
  done
}

#        ending  format
cases=("kill-9 OGG" "kill-9 MP3" "kill-9 FLAC"
       "lose-x WMA" "lose-x OGG" "lose-x MP3" "lose-x FLAC")
for c in "${cases[@]}"; do
  read -r ending format <<<"$c"
  start_x
  XVFB_PID=${PIDS[-1]}
  settings_for "$format" >"$APP/velqoron.ini"
  start_recorder QT_QPA_PLATFORM=xcb
  "$APP/velqoron" --command record | grep -q "Recording=1" || fail "$c: record refused: $(command_state)"
  FILE=$(command_state | sed -n 's/.* File=//p')
  feed_tone 2.5 0.5
  for _ in $(seq 150); do command_state | grep -q "Elapsed=0:00:02.5" && break; sleep 0.1; done
  command_state | grep -q "Elapsed=0:00:02.5" || fail "$c: the recording did not reach 2.5 s: $(command_state)"
  ENCODER=$(pgrep -f -- "$FILE" | grep -vx "$RECORDER_PID" | head -n1) || true
  if [ "$ending" = kill-9 ]; then
    [ -n "$ENCODER" ] || fail "$c: no encoder writes $FILE"
    kill -9 "$RECORDER_PID"
  else
    kill -9 "$XVFB_PID"
  fi
  status=0
  wait "$RECORDER_PID" || status=$?
  [ "$ending" = kill-9 ] || [ "$status" -lt 128 ] || fail "$c: the recorder ended by signal $((status - 128))"
  [ -z "$ENCODER" ] || wait_exit "$ENCODER"
  seconds=$(decoded_seconds "$FILE")
  awk -v s="$seconds" 'BEGIN { exit !(s >= 2.2) }' || fail "$c: $FILE holds $seconds s of 2.5 s"
  check_complete "$format" "$FILE"
done
echo PASS
