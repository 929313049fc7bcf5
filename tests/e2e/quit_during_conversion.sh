#!/usr/bin/env bash
# A quit while the file list converts a WAV file to MP3, in both programs. The close button asks:
# Yes cancels the conversion, deletes its partial MP3 and ends the process; No leaves the
# conversion and a working window. The quit command cancels and ends without asking. No process
# ever stays behind without its window.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
export LC_ALL=C.UTF-8
MUSIC=$HOME/Music
# Ten minutes of 16-bit stereo at 44100 Hz: its conversion runs for several seconds.
sox -n -r 44100 -b 16 -c 2 "$MUSIC/long.wav" synth 600 sine 440 vol 0.3

visible_windows() { xdotool search --onlyvisible --pid "$RECORDER_PID" 2>/dev/null | wc -l; }
wait_windows() { # at-least-count what
  for _ in $(seq 100); do [ "$(visible_windows)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "$2 did not open ($(visible_windows) windows)"
}

# Shows the file list, selects its only row and chooses the convert item of its popup menu;
# returns once the MP3 file is being written.
start_conversion() {
  local mx my mw mh
  read -r mx my mw mh < <(window_geometry '^Tessivox$')
  click_main 377 279 # the button that shows the file list
  wait_windows 2 "the file list"
  # The list lies right below the main window; its grid at 16,18 under a header row of 17 px.
  xdotool mousemove --sync $((mx + 96)) $((my + mh + 18 + 17 + 8)) click 1 click 3
  wait_windows 3 "the popup menu"
  xdotool key Down Down Down Down Return # play, stop, rename, convert
  for _ in $(seq 100); do [ -s "$MUSIC/long.mp3" ] && return 0; sleep 0.1; done
  fail "the conversion did not start: $(ls -la "$MUSIC")"
}

expect_ended_without_partial_file() { # case
  wait_exit "$RECORDER_PID"
  [ ! -e "$MUSIC/long.mp3" ] || fail "$1: the partial MP3 was left behind"
  if "$APP/$PROGRAM" --command state >/dev/null 2>&1; then fail "$1: something still answers on the socket"; fi
}

for PROGRAM in velqoron velqoron-classic; do
  for way in close-yes close-no command; do
    rm -f "$APP"/velqoron.ini "$APP"/velqoron-classic.INI "$MUSIC/long.mp3"
    start_recorder QT_QPA_PLATFORM=xcb LANGUAGE=zh_CN
    start_conversion
    case $way in
    command)
      "$APP/$PROGRAM" --command quit >/dev/null || fail "$PROGRAM: quit refused"
      expect_ended_without_partial_file "$PROGRAM $way"
      ;;
    close-*)
      windows=$(visible_windows)
      click_main 381 14 # the close button
      wait_windows $((windows + 1)) "the question"
      if [ $way = close-yes ]; then
        xdotool key Return
        expect_ended_without_partial_file "$PROGRAM $way"
      else
        xdotool key Escape
        for _ in $(seq 50); do [ "$(visible_windows)" -eq "$windows" ] && break; sleep 0.1; done
        [ "$(visible_windows)" -eq "$windows" ] || fail "$PROGRAM: the question did not close"
        command_state >/dev/null || fail "$PROGRAM: no answer after No"
        size=$(stat -c %s "$MUSIC/long.mp3")
        for _ in $(seq 100); do [ "$(stat -c %s "$MUSIC/long.mp3")" -gt "$size" ] && break; sleep 0.1; done
        [ "$(stat -c %s "$MUSIC/long.mp3")" -gt "$size" ] || fail "$PROGRAM: the conversion stopped after No"
        "$APP/$PROGRAM" --command quit >/dev/null || fail "$PROGRAM: quit refused after No"
        expect_ended_without_partial_file "$PROGRAM $way"
      fi
      ;;
    esac
    echo "$PROGRAM $way: ended"
  done
done
echo PASS
