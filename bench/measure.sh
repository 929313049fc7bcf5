#!/usr/bin/env bash
# Whole-process cost of the recorder beside command-line tools, in one run on one machine:
#   CPU (% of one core) while monitoring, recording WAV and recording MP3 (program + its lame),
#   and recording to WAV the mix of two sources (a second pipe source paced the same way),
#   against parecord to WAV and `parecord --raw | lame -r` reading the same source; context
#   switches per second; start to window mapped against a bare Qt Widgets window;
#   `velqoron --command state` as a whole process; resident memory after start and while
#   recording.
# The input is a 440 Hz tone paced in real time into a private PulseAudio pipe source; the
# display is a private Xvfb. CPU comes from /proc (scheduler run time of every thread); each
# figure is the median of the repeats.
# Each reader runs alone, in alternating stretches (recorder, then its baseline) within each
# repeat: when two clients read one source at once, the server wakes them one after the other
# and the one that connected first is charged for waking the idle CPU (on these machines 1.3 %
# against 6-10 % of a core for the same reader), which would measure the order, not the program.
#
# The CPU stretches run once for each size of the pieces the input arrives in (-P): 10 ms pieces
# wake every reader 100 times a second, 100 ms pieces are what a server delivers when it can
# batch; the recorder recording WAV is also measured with its window minimised (a window manager,
# twm, is started for that stretch only).
#
# Usage: bench/measure.sh [-d SECONDS] [-r REPEATS] [-s STARTS] [-c CALLS] [-P "MS MS"] [-b BUILD_DIR] [-p BIN_DIR]
#   -d  length of each measured stretch (default 60)
#   -r  repeats of the CPU stretches (default 3)
#   -s  timed starts of each program (default 5)
#   -c  timed `--command state` calls (default 20)
#   -P  the sizes of the input's pieces in milliseconds (default "10 100")
#   -b  build folder holding bin/ and bench/ (default: build beside this script's folder)
#   -p  program folder to measure (default: BUILD_DIR/bin), e.g. an older build's, while the
#       helpers still come from BUILD_DIR/bench
set -euo pipefail

SECONDS_PER_RUN=60
REPEATS=3
STARTS=5
CALLS=20
PIECES="10 100"
BUILD=$(cd "$(dirname "$0")/.." && pwd)/build
PROGRAM_DIR=""
while getopts "d:r:s:c:P:b:p:h" opt; do
  case $opt in
    d) SECONDS_PER_RUN=$OPTARG ;;
    r) REPEATS=$OPTARG ;;
    s) STARTS=$OPTARG ;;
    c) CALLS=$OPTARG ;;
    P) PIECES=$OPTARG ;;
    b) BUILD=$(cd "$OPTARG" && pwd) ;;
    p) PROGRAM_DIR=$(cd "$OPTARG" && pwd) ;;
    *) awk 'NR > 1 && /^#/ {sub(/^# ?/, ""); print; next} NR > 1 {exit}' "$0"; exit 2 ;;
  esac
done
PROGRAM_DIR=${PROGRAM_DIR:-$BUILD/bin}

BENCH=$BUILD/bench
for tool in pulseaudio pactl parecord lame Xvfb; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
for f in "$PROGRAM_DIR/velqoron" "$BENCH/bench_pace_fifo" "$BENCH/bench_time_to_map" "$BENCH/bench_hello_window"; do
  [ -x "$f" ] || { echo "not built: $f" >&2; exit 1; }
done

T=$(mktemp -d /tmp/tessivox-measure.XXXXXX)
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/cfg HOME=$T/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME/Music" "$T/res"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
XVFB="" PACER="" RECORDER="" PAREC="" LAME="" WM=""

cleanup() {
  set +e
  # Only the processes this script started and that still run.
  for p in $RECORDER $PAREC $LAME $PACER $WM $XVFB; do kill "$p" 2>/dev/null; done
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
  exec 9>&- 2>/dev/null
  sleep 0.3
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
trap 'echo "measure.sh: a command failed on line $LINENO" >&2' ERR
note() { echo "... $*" >&2; }

# ---- private sound server, display and paced input ----------------------------------------

rm -f "$T/src.fifo"
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=file:"$T/pa.log" \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=testsink sink_properties=device.description=Test_Sink" \
  -L "module-pipe-source source_name=testsrc file=$T/src.fifo format=s16le rate=44100 channels=2 source_properties=device.description=Test_Pipe_Source" \
  -L "module-pipe-source source_name=testsrc2 file=$T/src2.fifo format=s16le rate=44100 channels=2 source_properties=device.description=Second_Pipe_Source"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-source testsrc
exec 9<>"$T/src.fifo" # the source never sees an end of file, even between feeders
exec 7<>"$T/src2.fifo"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$T/display" >"$T/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
[ -s "$T/display" ] || fail "Xvfb did not start: $(cat "$T/xvfb.log")"
DISPLAY=":$(head -n1 "$T/display")"
export DISPLAY

# Paces both sources in pieces of $1 ms until stop_pacers.
start_pacers() {
  "$BENCH/bench_pace_fifo" "$T/src.fifo" 100000 "$1" &
  PACER=$!
  "$BENCH/bench_pace_fifo" "$T/src2.fifo" 100000 "$1" &
  PACER="$PACER $!"
}
stop_pacers() {
  # shellcheck disable=SC2086
  kill $PACER 2>/dev/null || true
  # shellcheck disable=SC2086
  wait $PACER 2>/dev/null || true
  PACER=""
}

# The program from a copy of its folder: its settings file lives beside it.
APP=$T/app
mkdir -p "$APP"
cp -r "$PROGRAM_DIR/." "$APP/"
export QT_QPA_PLATFORM=xcb

settings() { # wav | mix | mp3
  if [ "$1" = wav ]; then
    printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
  elif [ "$1" = mix ]; then
    printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Recording Source]\nSource=testsrc\nMixed With=testsrc2\n' \
      >"$APP/velqoron.ini"
  else
    printf '[WAV Settings]\nWav=0\n[MP3 Settings]\nMP3=1\nBitRate=128\n' >"$APP/velqoron.ini"
  fi
}

# ---- /proc readings ----------------------------------------------------------------------

# Nanoseconds on a CPU of every thread of the given processes.
cpu_ns() {
  local sum=0 run rest f
  for p in "$@"; do
    for f in /proc/"$p"/task/*/schedstat; do
      read -r run rest <"$f" 2>/dev/null || continue
      sum=$((sum + run))
    done
  done
  echo "$sum"
}

# Voluntary and involuntary context switches of every thread of the given processes.
switches() {
  local sum=0 f
  for p in "$@"; do
    for f in /proc/"$p"/task/*/status; do
      sum=$((sum + $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$f" 2>/dev/null || echo 0)))
    done
  done
  echo "$sum"
}

# Nanoseconds on a CPU of each thread of one process, summed by thread name: "name ns" lines.
thread_ns() {
  local f run rest
  for f in /proc/"$1"/task/*; do
    read -r run rest <"$f/schedstat" 2>/dev/null || continue
    echo "$(tr -c 'A-Za-z0-9\n' _ <"$f/comm") $run"
  done | awk '{s[$1] += $2} END {for (n in s) print n, s[n]}'
}

rss_kb() { awk '/^VmRSS:/ {print $2}' /proc/"$1"/status; }
children() { # the processes whose parent is $1
  local f
  for f in /proc/[0-9]*/stat; do
    # A process may end between the listing and the reading: that is not a failure.
    awk -v parent="$1" '{sub(/^.*\) /, ""); if ($2 == parent) print FILENAME}' "$f" 2>/dev/null || true
  done | sed 's|/proc/\([0-9]*\)/stat|\1|'
}
TAG="" # the prefix of the figures recorded now: the piece size's, during the CPU stretches
record() { echo "$2" >>"$T/res/$TAG$1"; } # figure value

# Measures groups of processes over the same stretch; arguments are pairs of a name and a
# "pid pid ..." string. Records <name>_cpu (% of a core) and <name>_csw (switches per second).
measure_groups() {
  local -a names=() pids=() cpu0=() csw0=()
  while [ $# -ge 2 ]; do names+=("$1"); pids+=("$2"); shift 2; done
  local i t0 t1 secs
  # shellcheck disable=SC2086
  for i in "${!names[@]}"; do cpu0[i]=$(cpu_ns ${pids[i]}); csw0[i]=$(switches ${pids[i]}); done
  # The first group's first process thread by thread: for the recorder, where its time goes.
  local threads0
  threads0=$(thread_ns "${pids[0]%% *}")
  t0=$(date +%s%N)
  sleep "$SECONDS_PER_RUN"
  t1=$(date +%s%N)
  secs=$(awk -v d=$((t1 - t0)) 'BEGIN {print d / 1e9}')
  local name ns
  while read -r name ns; do
    record "${names[0]}_thread_$name" "$(awk -v n="$ns" -v n0="$(echo "$threads0" | awk -v t="$name" '$1 == t {print $2}')" \
      -v s="$secs" 'BEGIN {printf "%.3f", (n - n0) / 1e7 / s}')"
  done < <(thread_ns "${pids[0]%% *}")
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    record "${names[i]}_cpu" "$(awk -v c=$(($(cpu_ns ${pids[i]}) - cpu0[i])) -v s="$secs" 'BEGIN {printf "%.3f", c / 1e7 / s}')"
    # shellcheck disable=SC2086
    record "${names[i]}_csw" "$(awk -v c=$(($(switches ${pids[i]}) - csw0[i])) -v s="$secs" 'BEGIN {printf "%.1f", c / s}')"
  done
}

# ---- the recorder's life cycle -------------------------------------------------------------

start_recorder() {
  "$APP/velqoron" >>"$T/velqoron.log" 2>&1 &
  RECORDER=$!
  for _ in $(seq 150); do
    "$APP/velqoron" --command state >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$T/velqoron.log" >&2
  fail "the recorder did not answer on its command socket"
}

stop_recorder() {
  kill -TERM "$RECORDER"
  for _ in $(seq 100); do
    if ! kill -0 "$RECORDER" 2>/dev/null; then
      wait "$RECORDER" 2>/dev/null || true
      RECORDER=""
      return 0
    fi
    sleep 0.1
  done
  fail "the recorder did not end"
}

command_ok() { "$APP/velqoron" --command "$1" | grep -q "$2" || fail "$1: $("$APP/velqoron" --command state)"; }

start_parecord_wav() {
  parecord --device=testsrc --file-format=wav "$T/base-$1.wav" &
  PAREC=$!
}

start_parecord_lame() {
  rm -f "$T/raw.fifo"
  mkfifo "$T/raw.fifo"
  lame --quiet -r -s 44.1 --bitwidth 16 -b 128 -m s - "$T/base-$1.mp3" <"$T/raw.fifo" 2>>"$T/lame.log" &
  LAME=$!
  parecord --raw --device=testsrc --format=s16le --rate=44100 --channels=2 >"$T/raw.fifo" &
  PAREC=$!
}

stop_pid() { kill -INT "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; PAREC=""; }

# ---- CPU, context switches and memory while running ------------------------------------------

# The recorder's window minimised through a window manager started for the purpose; stopped again
# with stop_window_manager.
minimise_recorder() {
  local id
  id=$(xdotool search --onlyvisible --name '^Tessivox$' | head -n1)
  [ -n "$id" ] || fail "no recorder window to minimise"
  for font in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do echo "$font \"fixed\""; done >"$HOME/.twmrc"
  printf 'NoTitle\nUsePPosition "on"\n' >>"$HOME/.twmrc"
  LC_ALL=C twm >"$T/twm.log" 2>&1 &
  WM=$!
  for _ in $(seq 100); do
    xwininfo -children -id "$id" | grep -q '^  Parent window id: .*(the root window)' || break
    sleep 0.1
  done
  xdotool windowminimize --sync "$id" || fail "the window was not minimised: $(cat "$T/twm.log")"
}
stop_window_manager() { kill "$WM" 2>/dev/null || true; wait "$WM" 2>/dev/null || true; WM=""; }

for PIECE in $PIECES; do
TAG="p${PIECE}_"
start_pacers "$PIECE"
for rep in $(seq "$REPEATS"); do
  note "$PIECE ms pieces, repeat $rep of $REPEATS: recorder monitoring, recording WAV (shown, minimised); parecord to WAV (${SECONDS_PER_RUN} s each)"
  settings wav
  start_recorder
  sleep 3 # past the start-up work
  record rss_start_kb "$(rss_kb "$RECORDER")"
  measure_groups monitor "$RECORDER"
  command_ok record "Recording=1"
  sleep 1
  measure_groups wav "$RECORDER"
  record rss_wav_kb "$(rss_kb "$RECORDER")"
  minimise_recorder
  sleep 1
  measure_groups wav_minimised "$RECORDER"
  command_ok stop "Recording=0"
  stop_recorder
  stop_window_manager

  start_parecord_wav "$rep"
  sleep 1
  measure_groups parecord_wav "$PAREC"
  stop_pid "$PAREC"

  note "repeat $rep of $REPEATS: recorder recording the mix of two sources to WAV (${SECONDS_PER_RUN} s)"
  settings mix
  start_recorder
  sleep 2
  # The answers may be held up by a notice of the mix; the state says whether it records.
  "$APP/velqoron" --command record >/dev/null || true
  sleep 1
  command_ok state "Recording=1"
  measure_groups mix_wav "$RECORDER"
  "$APP/velqoron" --command stop >/dev/null || true
  sleep 1
  command_ok state "Recording=0"
  stop_recorder

  note "repeat $rep of $REPEATS: recorder to MP3; parecord | lame (${SECONDS_PER_RUN} s each)"
  settings mp3
  start_recorder
  sleep 2
  command_ok record "Recording=1"
  sleep 1
  ENCODER=$(children "$RECORDER" | sed -n 1p)
  [ -n "$ENCODER" ] || fail "no encoder process under the recorder"
  measure_groups mp3_program "$RECORDER" mp3_lame "$ENCODER"
  record rss_mp3_kb "$(rss_kb "$RECORDER")"

  if [ "$rep" -eq "$REPEATS" ]; then
    TAG=""
    note "--command state as a whole process, $CALLS calls"
    for _ in $(seq "$CALLS"); do
      # Wall time, and the client's own CPU time (user + system) from the shell's timing.
      TIMEFORMAT='%R %U %S'
      times=$({ time "$APP/velqoron" --command state >/dev/null; } 2>&1)
      record command_state_ms "$(echo "$times" | awk '{printf "%.1f", $1 * 1000}')"
      record command_state_cpu_ms "$(echo "$times" | awk '{printf "%.1f", ($2 + $3) * 1000}')"
    done
    TAG="p${PIECE}_"
  fi
  command_ok stop "Recording=0"
  stop_recorder

  start_parecord_lame "$rep"
  sleep 1
  measure_groups parecord_pipe_parecord "$PAREC" parecord_pipe_lame "$LAME"
  stop_pid "$PAREC"
  wait "$LAME" 2>/dev/null || true
  LAME=""
done
stop_pacers
done
TAG=""
start_pacers 10 # the starts below read the source as before

# ---- start to window mapped, memory after start ---------------------------------------------

settings wav
note "start to window mapped: $STARTS starts each, after one untimed start"
for prog in recorder hello; do
  if [ $prog = recorder ]; then cmd=("$APP/velqoron"); else cmd=("$BENCH/bench_hello_window"); fi
  "$BENCH/bench_time_to_map" -- "${cmd[@]}" >/dev/null 2>>"$T/velqoron.log" || fail "$prog: no window"
  for _ in $(seq "$STARTS"); do
    out=$("$BENCH/bench_time_to_map" --rss-after 2 -- "${cmd[@]}" 2>>"$T/velqoron.log") || fail "$prog: no window"
    record "${prog}_map_ms" "$(echo "$out" | awk '/^map_ms/ {print $2}')"
    record "${prog}_map_cpu_ms" "$(echo "$out" | awk '/^map_cpu_ms/ {print $2}')"
    record "${prog}_map_rss_kb" "$(echo "$out" | awk '/^rss_kb/ {print $2}')"
  done
done

# ---- report -----------------------------------------------------------------------------------

median() { sort -g "$T/res/$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.1fx", a / b; else print "-"}'; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

rmap=$(median recorder_map_ms); hmap=$(median hello_map_ms)
rmapc=$(median recorder_map_cpu_ms); hmapc=$(median hello_map_cpu_ms)

echo
echo "Tessivox beside command-line tools, each alone in turn: ${SECONDS_PER_RUN} s stretches, medians of $REPEATS (starts: $STARTS, calls: $CALLS)"
printf '%-44s %-22s %-30s %s\n' "figure" "tessivox" "same run" "ratio"
for PIECE in $PIECES; do
  P="p${PIECE}_"
  mon=$(median "${P}monitor_cpu"); wav=$(median "${P}wav_cpu"); wavmin=$(median "${P}wav_minimised_cpu")
  pwav=$(median "${P}parecord_wav_cpu"); mix=$(median "${P}mix_wav_cpu")
  mp3p=$(median "${P}mp3_program_cpu"); mp3l=$(median "${P}mp3_lame_cpu")
  pipep=$(median "${P}parecord_pipe_parecord_cpu"); pipel=$(median "${P}parecord_pipe_lame_cpu")
  mp3=$(awk -v a="$mp3p" -v b="$mp3l" 'BEGIN {printf "%.3f", a + b}')
  pipe=$(awk -v a="$pipep" -v b="$pipel" 'BEGIN {printf "%.3f", a + b}')
  echo "-- input in $PIECE ms pieces"
  printf '%-44s %-22s %-30s %s\n' "CPU % of a core, monitoring" "$mon" "parecord to WAV $pwav" "$(ratio "$mon" "$pwav")"
  printf '%-44s %-22s %-30s %s\n' "CPU % of a core, recording WAV" "$wav" "parecord to WAV $pwav" "$(ratio "$wav" "$pwav")"
  printf '%-44s %-22s %-30s %s\n' "  recording WAV beside monitoring" "$wav" "monitoring $mon" "$(ratio "$wav" "$mon")"
  printf '%-44s %-22s %-30s %s\n' "CPU % of a core, recording WAV, minimised" "$wavmin" "parecord to WAV $pwav" \
    "$(ratio "$wavmin" "$pwav")"
  printf '%-44s %-22s %-30s %s\n' "CPU % of a core, recording the mix to WAV" "$mix" "one source to WAV $wav" "$(ratio "$mix" "$wav")"
  printf '%-44s %-22s %-30s %s\n' "CPU % of a core, recording MP3 128" "$mp3 ($mp3p + $mp3l)" \
    "parecord|lame $pipe ($pipep + $pipel)" "$(ratio "$mp3" "$pipe")"
  for group in monitor wav wav_minimised mix_wav mp3_program; do
    printf '%-44s %s\n' "  $group, by thread (% of a core)" "$(for f in "$T/res/${P}${group}_thread_"*; do
      [ -e "$f" ] || continue
      n=${f##*_thread_}
      v=$(median "${P}${group}_thread_$n")
      awk -v v="$v" 'BEGIN {exit !(v >= 0.05)}' && printf '%s %s  ' "$n" "$v"
    done)"
  done
  printf '%-44s %-22s %-30s %s\n' "context switches/s, monitoring" "$(median "${P}monitor_csw")" \
    "parecord $(median "${P}parecord_wav_csw")" "$(ratio "$(median "${P}monitor_csw")" "$(median "${P}parecord_wav_csw")")"
  printf '%-44s %-22s %-30s %s\n' "context switches/s, recording WAV" "$(median "${P}wav_csw")" \
    "parecord $(median "${P}parecord_wav_csw")" "$(ratio "$(median "${P}wav_csw")" "$(median "${P}parecord_wav_csw")")"
done
P="p${PIECES%% *}_"
echo "--"
printf '%-44s %-22s %-30s %s\n' "start to window mapped, warm (ms)" "$rmap" "hello window $hmap" "$(ratio "$rmap" "$hmap")"
printf '%-44s %-22s %-30s %s\n' "  its CPU time until then (ms)" "$rmapc" "hello window $hmapc" "$(ratio "$rmapc" "$hmapc")"
printf '%-44s %-22s %-30s %s\n' "velqoron --command state, whole process (ms)" "$(median command_state_ms)" "" ""
printf '%-44s %-22s %-30s %s\n' "  its CPU time (ms, 10 ms steps)" "$(median command_state_cpu_ms)" "" ""
printf '%-44s %-22s %-30s %s\n' "resident MB, 2 s after window mapped" "$(mb "$(median recorder_map_rss_kb)")" \
  "hello window $(mb "$(median hello_map_rss_kb)")" \
  "$(ratio "$(median recorder_map_rss_kb)" "$(median hello_map_rss_kb)")"
printf '%-44s %-22s %-30s %s\n' "resident MB, 3 s after start (monitoring)" "$(mb "$(median "${P}rss_start_kb")")" "" ""
printf '%-44s %-22s %-30s %s\n' "resident MB, recording WAV" "$(mb "$(median "${P}rss_wav_kb")")" "" ""
printf '%-44s %-22s %-30s %s\n' "resident MB, recording MP3 (program only)" "$(mb "$(median "${P}rss_mp3_kb")")" "" ""
