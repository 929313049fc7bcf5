# Shared set-up of the end-to-end tests: a private PulseAudio with a pipe source, a private X
# server, and the recorder started from a copy of the built program folder. Sourced by each test.
set -euo pipefail

T=$(mktemp -d /tmp/tessivox-e2e.XXXXXX)
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/cfg HOME=$T/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME/Music"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
PIDS=()

cleanup() {
  set +e
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
  [ -n "${FIFO_FD_OPEN:-}" ] && exec 9>&-
  sleep 0.2
  rm -rf "$T"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_pulse() { # [rate]
  bash "$TESSIVOX_SOURCE/scripts/private-session.sh" pulse "$T/pa.log" "${1:-44100}" Test_Pipe_Source "$T/src.fifo" ||
    fail "pulseaudio did not start: $(tail -c 2000 "$T/pa.log")"
  # Keep the FIFO open for writing so that the source never sees an end of file.
  exec 9<>"$T/src.fifo"
  FIFO_FD_OPEN=1
}

start_x() {
  # Xvfb takes the first free display and writes its number once it accepts connections, so
  # parallel tests never share a server. A second server's number must not be taken for the
  # first one's, still in the file until the new server's start empties it.
  rm -f "$T/display"
  bash "$TESSIVOX_SOURCE/scripts/private-session.sh" x 1024x768x24 3>"$T/display" >"$T/xvfb.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
  [ -s "$T/display" ] || fail "Xvfb did not start: $(cat "$T/xvfb.log")"
  export DISPLAY=":$(head -n1 "$T/display")"
}

# Copies the built program folder, so the test also shows that the program is relocatable.
install_copy() {
  APP=$T/app
  mkdir -p "$APP"
  cp -r "$TESSIVOX_BIN"/. "$APP"/
}

# A window manager, for the tests that minimise a window (without one, a request to minimise is
# ignored): twm, drawing no title bars, keeping windows where they ask to be and using the X
# server's built-in font (it ends without a font). It is ready once it has taken over the windows
# already shown.
start_window_manager() { # title-pattern of a window that is shown
  local id
  id=$(xdotool search --onlyvisible --name "$1" | head -n1)
  [ -n "$id" ] || fail "no visible window titled $1"
  local font
  for font in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do echo "$font \"fixed\""; done >"$HOME/.twmrc"
  printf 'NoTitle\nRandomPlacement\nUsePPosition "on"\n' >>"$HOME/.twmrc"
  LC_ALL=C twm >"$T/twm.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    xwininfo -children -id "$id" | grep -q '^  Parent window id: .*(the root window)' || return 0
    sleep 0.1
  done
  fail "twm did not take over the window: $(cat "$T/twm.log")"
}

# The program under test; a test of the earlier edition sets PROGRAM=velqoron-classic first.
PROGRAM=${PROGRAM:-velqoron}

start_recorder() { # extra environment in "$@"
  env "$@" "$APP/$PROGRAM" >"$T/velqoron.log" 2>&1 &
  RECORDER_PID=$!
  PIDS+=($RECORDER_PID)
  for _ in $(seq 150); do
    "$APP/$PROGRAM" --command state >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$T/velqoron.log" >&2
  fail "the recorder did not answer on its command socket"
}

command_state() { "$APP/$PROGRAM" --command state; }

wait_exit() { # pid
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "process $1 did not end"
}

# The position and size of the first visible window whose title matches the pattern, as
# "X Y WIDTH HEIGHT" (no window manager runs, so these are the client area's own).
window_geometry() { # title-pattern
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no visible window titled $1"
  xdotool getwindowgeometry --shell "$id" | awk -F= '
    $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
    END { print x, y, w, h }'
}

# Clicks the left button at a point of the main window's client area.
click_main() { # x y
  local x y w h
  read -r x y w h < <(window_geometry '^Tessivox$')
  xdotool mousemove --sync $((x + $1)) $((y + $2)) click 1
}

# Writes seconds of a 16-bit stereo tone (or silence with amplitude 0) into the pipe source.
feed_tone() { # seconds amplitude(0..1)
  sox -n -t raw -r 44100 -e signed -b 16 -c 2 - synth "$1" sine 440 vol "$2" >&9
}

# Starts the copied recorder with WAV as its format and begins a recording; WAV names the file.
start_wav_recording() {
  printf '[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
  start_recorder QT_QPA_PLATFORM=xcb
  "$APP/velqoron" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
  WAV=$(command_state | sed -n 's/.* File=//p')
  case "$WAV" in *.wav) ;; *) fail "not recording a WAV file: $(command_state)" ;; esac
}

# A completed WAV file: its RIFF and data length fields match its size. Prints the data length.
wav_data_length() { # file
  local size riff data
  size=$(stat -c %s "$1")
  riff=$(od -An -t u4 -j 4 -N 4 "$1" | tr -d ' ')
  data=$(od -An -t u4 -j 40 -N 4 "$1" | tr -d ' ')
  [ "$riff" -eq $((size - 8)) ] || fail "RIFF length $riff for a file of $size bytes"
  [ "$data" -eq $((size - 44)) ] || fail "data length $data for a file of $size bytes"
  echo "$data"
}

# Writes a raw 16-bit stereo 44.1 kHz file into the pipe source at the pace of real time, in
# whole frames, so that the recorder drains it as it would a microphone.
feed_paced() { # file
  python3 - "$1" <<'PY'
import os, sys, time
data = open(sys.argv[1], "rb").read()
chunk, rate = 4096, 44100 * 4
start = time.monotonic()
for at in range(0, len(data), chunk):
    due = start + at / rate
    wait = due - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    os.write(9, data[at:at + chunk])
PY
}

# Waits until the recording's time reaches the given text (as "Elapsed=0:00:03.0" shows it).
wait_elapsed() { # text seconds-to-wait
  for _ in $(seq $((${2:-30} * 10))); do command_state | grep -q "Elapsed=$1 " && return 0; sleep 0.1; done
  fail "the recording's time did not reach $1: $(command_state)"
}

# Decodes a recording to raw 16-bit stereo 44.1 kHz on standard output.
decode_raw() { # file
  ffmpeg -v error -i "$1" -f s16le -acodec pcm_s16le -ar 44100 -ac 2 -
}
