#!/usr/bin/env bash
# Whole-process comparison: converting a 10-minute 16-bit 44100 Hz stereo WAV to MP3 with the
# list's conversion engine (decoder, feeder and lame behind a pipe) against lame run alone on the
# same file with the same options (-b 128 -m s). The runs alternate and each side keeps its best
# wall time of three, so a busy machine penalises both alike; CPU time is shown beside it.
#
#     bash bench/convert_vs_lame.sh [build-folder]
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
tool="$build/bench/bench_convert_file"
[ -x "$tool" ] || { echo "build the target bench_convert_file first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -y -f lavfi -i "anoisesrc=c=pink:a=0.2:d=600" -f lavfi -i "sine=f=440:d=600" \
  -filter_complex "[0][1]amix=inputs=2,aformat=sample_fmts=s16:sample_rates=44100:channel_layouts=stereo" \
  "$work/ten.wav"

# Wall and CPU (user + system, child processes included) seconds of a command: "wall cpu".
measure() {
  local TIMEFORMAT='%R %U %S' times
  times=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$times"
}

best_lame="" best_conv=""
better() { # keeps the run with the shorter wall time
  if [ -z "$1" ] || awk -v a="$2" -v b="$1" 'BEGIN { exit !(a + 0 < b + 0) }'; then echo "$2"; else echo "$1"; fi
}
for _ in 1 2 3; do
  best_lame=$(better "$best_lame" "$(measure lame --quiet -b 128 -m s "$work/ten.wav" "$work/lame.mp3")")
  best_conv=$(better "$best_conv" "$(measure "$tool" "$work/ten.wav" "$work/conv.mp3")")
done
read -r lame_wall lame_cpu <<<"$best_lame"
read -r conv_wall conv_cpu <<<"$best_conv"
awk -v lw="$lame_wall" -v lc="$lame_cpu" -v cw="$conv_wall" -v cc="$conv_cpu" 'BEGIN {
  printf "lame alone:  %.2f s wall, %.2f s CPU\n", lw, lc
  printf "conversion:  %.2f s wall, %.2f s CPU\n", cw, cc
  printf "ratio:       %.3f wall, %.3f CPU\n", cw / lw, cc / lc }'
cmp -s <(ffmpeg -v error -i "$work/lame.mp3" -f s16le -) <(ffmpeg -v error -i "$work/conv.mp3" -f s16le -) &&
  echo "both MP3 files decode to the same samples" || echo "the two MP3 files decode differently"
