#!/usr/bin/env bash
# Pictures of the running program, made under a private X server and a private PulseAudio that
# hears a test tone. Run it again whenever the look changes.
#
#   scripts/screenshots.sh            docs/main-window-recording.png and docs/file-list.png,
#                                     in English, for the README
#   scripts/screenshots.sh --all DIR  the main window, its popup menu and every dialog in
#                                     English (DIR/en) and in Chinese (DIR/zh)
#
# Needs the built program (bash scripts/build.sh) and Xvfb, pulseaudio, sox, xdotool and
# ImageMagick's import (bash scripts/deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TESSIVOX_BIN:-$root/build/bin}"
[ -x "$bin/velqoron" ] || { echo "build the program first: bash scripts/build.sh" >&2; exit 1; }

T=$(mktemp -d /tmp/tessivox-shots.XXXXXX)
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/cfg HOME=$T/home
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$T/rec"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY LANGUAGE LC_ALL LC_MESSAGES
PIDS=()
cleanup() {
  set +e
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null
  sleep 0.3
  rm -rf "$T"
}
trap cleanup EXIT

# The recording source is the monitor of a null output that plays a chord in real time, so the
# level meters, the wave and the spectrum move as with a microphone.
bash "$root/scripts/private-session.sh" null-pulse "$T/pa.log"
sox -n -t raw -r 44100 -e signed -b 16 -c 2 - synth 3600 sine 220 sine 440 sine 660 remix 1,2 1,3 vol 0.5 2>/dev/null |
  pacat --playback -d tessivox_sink --format=s16le --rate=44100 --channels=2 &
PIDS+=($!)
bash "$root/scripts/private-session.sh" x 1024x768x24 3>"$T/display" >"$T/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$T/display")"

# A copy of the program folder with its own settings: WAV into $T/rec, the file list open.
app=$T/app
mkdir -p "$app"
cp -r "$bin"/. "$app"/
rm -f "$app"/*.ini
printf '[Folder]\nName=%s\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[Settings]\nFileList=1\n' "$T/rec" >"$app/velqoron.ini"

# Three short recordings for the file list.
for n in 1 2 3; do
  sox -n -r 44100 -b 16 -c 2 "$T/rec/record00$n.wav" synth "$((n * 7))" sine "$((300 * n))" vol 0.3
done

say() { echo "screenshots: $*" >&2; }

visible_windows() { xdotool search --onlyvisible --pid "$RECORDER" 2>/dev/null | sort || true; }

start() { # LANG
  env LANG="$1" QT_QPA_PLATFORM=xcb "$app/velqoron" >>"$T/velqoron.log" 2>&1 &
  RECORDER=$!
  PIDS+=($RECORDER)
  for _ in $(seq 100); do "$app/velqoron" --command state >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1.5
  MAIN=$(tessivox_windows | head -n1)
}

stop() {
  kill -TERM "$RECORDER" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$RECORDER" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$RECORDER" 2>/dev/null || true
  wait "$RECORDER" 2>/dev/null || true
}

capture() { # WINDOW FILE
  sleep 0.7
  import -window "$1" "$2"
  say "$2"
}

# Runs an action and captures the window it opens.
capture_new() { # FILE ACTION...
  local file=$1 before new
  shift
  before=$(visible_windows)
  "$@"
  for _ in $(seq 50); do
    new=$(comm -13 <(echo "$before") <(visible_windows) | head -n1)
    [ -n "$new" ] && break
    sleep 0.1
  done
  [ -n "$new" ] || { say "no window opened for $file"; return 0; }
  capture "$new" "$file"
}

# The windows titled Tessivox from the top down: the main window, then the file list under it.
tessivox_windows() {
  for w in $(xdotool search --onlyvisible --name '^Tessivox$' 2>/dev/null); do
    echo "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Position: [0-9]*,\([0-9]*\).*/\1/p') $w"
  done | sort -n | cut -d' ' -f2
}
file_list() { tessivox_windows | sed -n 2p; }
click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }
menu_item() { # DOWNS: opens the popup menu and picks the entry so many steps down
  click "$MAIN" 200 150 3
  sleep 0.5
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
select_first_file() { click "$(file_list)" 60 42; }

readme_shots() {
  mkdir -p "$root/docs"
  start en_US.UTF-8
  "$app/velqoron" --command record >/dev/null
  sleep 3
  capture "$MAIN" "$root/docs/main-window-recording.png"
  "$app/velqoron" --command stop >/dev/null
  sleep 1
  capture "$(file_list)" "$root/docs/file-list.png"
  stop
}

all_shots() { # DIR LANG
  local dir=$1 lang=$2
  mkdir -p "$dir"
  start "$lang"
  capture "$MAIN" "$dir/01-main-window.png"
  "$app/velqoron" --command record >/dev/null
  sleep 3
  capture "$MAIN" "$dir/02-main-window-recording.png"
  "$app/velqoron" --command stop >/dev/null
  sleep 1
  capture "$(file_list)" "$dir/03-file-list.png"
  capture_new "$dir/04-popup-menu.png" click "$MAIN" 200 150 3
  stop
  start "$lang"
  capture_new "$dir/05-file-list-menu.png" click "$(file_list)" 60 42 3
  stop
  start "$lang"
  capture_new "$dir/06-format-settings.png" click "$MAIN" 38 11
  stop
  start "$lang"
  capture_new "$dir/07-recording-mode.png" menu_item 4
  stop
  start "$lang"
  capture_new "$dir/08-sound-boost.png" click "$MAIN" 12 276
  stop
  start "$lang"
  capture_new "$dir/09-about.png" click "$MAIN" 324 11
  stop
  start "$lang"
  capture_new "$dir/10-output-folder.png" click "$MAIN" 11 11
  stop
  start "$lang"
  select_first_file
  capture_new "$dir/11-player.png" click "$MAIN" 334 272
  stop
  start "$lang"
  select_first_file
  capture_new "$dir/12-tag-editor.png" click "$(file_list)" 370 274
  stop
  start "$lang"
  select_first_file
  capture_new "$dir/13-rename.png" menu_file_list 3
  stop
}

# The file list's menu: the entry so many steps down.
menu_file_list() {
  click "$(file_list)" 60 42 3
  sleep 0.5
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

if [ "${1:-}" = "--all" ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 [--all DIR]" >&2; exit 2; }
  mkdir -p "$2"
  out="$(cd "$2" && pwd)"
  all_shots "$out/en" en_US.UTF-8
  all_shots "$out/zh" zh_CN.UTF-8
else
  readme_shots
fi
