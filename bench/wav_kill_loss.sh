#!/usr/bin/env bash
# The largest share of a WAV recording that its header leaves out after kill -9: the recorder
# records a tone and is killed at several moments; for each file the bytes after the data length
# the header gives are counted. Run from a build tree: TESSIVOX_BIN=build/bin bash bench/wav_kill_loss.sh
source "$(dirname "$0")/../tests/support/e2e-lib.sh"
start_pulse
start_x
install_copy
worst=0
for seconds in 0.5 1.3 2.7 3.9 5.4; do
  start_wav_recording
  feed_tone "$seconds" 0.5
  sleep 0.3
  kill -9 "$RECORDER_PID"
  wait_exit "$RECORDER_PID"
  size=$(stat -c %s "$WAV")
  data=$(od -An -t u4 -j 40 -N 4 "$WAV" | tr -d ' ')
  left=$((size - 44 - data))
  echo "killed after ${seconds} s: $((size - 44)) data bytes, header covers $data, $left bytes ($(echo "scale=2; $left / 176400" | bc) s) left out"
  [ "$left" -gt "$worst" ] && worst=$left
  rm -f "$WAV"
done
echo "largest loss: $worst bytes ($(echo "scale=2; $worst / 176400" | bc) s)"
