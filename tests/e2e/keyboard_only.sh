#!/usr/bin/env bash
# The whole program from the keyboard alone, as someone who cannot use a mouse runs it: Tab to
# Record and Space, Tab to Stop and Space, Tab to the file list's button, the recording chosen in
# the list with the arrows and played with Enter, the player closed with Escape, and the program
# closed from the popup menu. No button is clicked: a window manager that gives the focus to the
# window under the pointer stands in for the user's Alt+Tab.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
printf '[Settings]\nFileList=0\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
start_recorder QT_QPA_PLATFORM=xcb
start_window_manager '^Tessivox$'

wait_state() { # pattern what
  for _ in $(seq 100); do command_state | grep -q "$1" && return 0; sleep 0.1; done
  fail "$2: $(command_state)"
}
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
focus() { # window
  xdotool mousemove --window "$1" 3 3 || fail "could not point at window $1"
  xdotool windowfocus --sync "$1" || fail "could not give the focus to window $1"
  sleep 0.3 # the window takes its focus event before the first key
}
playing() { pactl list short sink-inputs | grep -q .; }

main=$(visible_windows '^Tessivox$' | head -n1)
[ -n "$main" ] || fail "no main window"
focus "$main"
# The window's first activation focuses Record without a focus mark; Tab and Shift+Tab come back
# to it from the keyboard.
xdotool key Tab shift+Tab space
wait_state "Recording=1" "Space on Record did not start a recording"
feed_tone 1 0.5
wait_state "Elapsed=0:00:01" "the tone was not recorded"
xdotool key Tab Tab space # Pause, Stop
wait_state "Recording=0" "Space on Stop did not stop"
file=$(command_state | sed -n 's/.* File=//p')
[ "$(basename "$file")" = record001.wav ] || fail "unexpected recording: $(command_state)"

xdotool key Tab Tab space # Play, the file list's button
for _ in $(seq 50); do [ "$(visible_windows '^Tessivox$' | wc -l)" -ge 2 ] && break; sleep 0.1; done
list=$(visible_windows '^Tessivox$' | grep -vx "$main" | head -n1)
[ -n "$list" ] || fail "Space on the file list's button showed no list"
focus "$list"
xdotool key Home Return
for _ in $(seq 100); do playing && break; sleep 0.1; done
playing || fail "Enter on the recording did not play it"
player=$(visible_windows '^(播放器|Player)$' | head -n1)
[ -n "$player" ] || fail "no player window"
focus "$player"
xdotool key Escape
for _ in $(seq 100); do playing || break; sleep 0.1; done
! playing || fail "Escape did not close the player"

# Back in the main window: the Menu key opens the popup menu; Up goes round to its last item,
# the recording options, Up again past the separator to Exit, and Enter chooses it.
focus "$main"
xdotool key Menu
sleep 0.5
xdotool key Up Up Return
wait_exit "$RECORDER_PID"
[ -s "$file" ] || fail "the recording is gone"
echo PASS
