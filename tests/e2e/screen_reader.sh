#!/usr/bin/env bash
# The program as a screen reader sees it, through AT-SPI on a private D-Bus session bus with its
# own accessibility bus, in Chinese and in English: the main window's, the file list's and the
# player's controls are listed with their roles and names (the listing goes to
# build/accessibility-<language>.txt), and a recording is started and stopped by performing the
# buttons' actions through the bus.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
tree=$TESSIVOX_SOURCE/tests/support/atspi_tree.py

# A session bus of the test's own, and the accessibility bus launcher on it.
dbus-daemon --session --nofork --print-address=3 3>"$T/bus" >"$T/dbus.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$T/bus" ] && break; sleep 0.1; done
[ -s "$T/bus" ] || fail "dbus-daemon did not start: $(cat "$T/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$T/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$T/atspi.log" 2>&1 &
PIDS+=($!)

# One run per language: the names each control gives, and the two buttons pressed by the reader.
check_language() { # LANG record-name stop-name play-name
  local lang=$1 record=$2 stop=$3 play=$4 out
  out="$TESSIVOX_BIN/../accessibility-${lang%%.*}.txt"
  printf '[Settings]\nFileList=1\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n' >"$APP/velqoron.ini"
  start_recorder QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LANGUAGE= LC_ALL= LANG="$lang"
  /usr/bin/python3 "$tree" "$RECORDER_PID" press "push button" "$record" || fail "$lang: no $record button: $(cat "$T/atspi.log")"
  for _ in $(seq 50); do command_state | grep -q "Recording=1" && break; sleep 0.1; done
  command_state | grep -q "Recording=1" || fail "$lang: the reader's press did not record: $(command_state)"
  feed_tone 1 0.5
  /usr/bin/python3 "$tree" "$RECORDER_PID" press "push button" "$stop" || fail "$lang: no $stop button"
  for _ in $(seq 50); do command_state | grep -q "Recording=0" && break; sleep 0.1; done
  command_state | grep -q "Recording=0" || fail "$lang: the reader's press did not stop: $(command_state)"
  # Play the recording, so that the player's window is listed too.
  /usr/bin/python3 "$tree" "$RECORDER_PID" press "push button" "$play" >/dev/null || fail "$lang: no $play button"
  sleep 1
  /usr/bin/python3 "$tree" "$RECORDER_PID" tree >"$out" || fail "$lang: no tree"
  cat "$out"
  grep -q "push button: $record" "$out" || fail "$lang: the tree has no $record button"
  grep -q "slider: " "$out" || fail "$lang: the tree has no slider"
  grep -q "progress bar: " "$out" || fail "$lang: the level meter is not listed"
  grep -q "^  *table: " "$out" || fail "$lang: the file list is not listed"
  grep -q "table cell: record001.wav" "$out" || fail "$lang: the recording is not listed in the file list"
  "$APP/velqoron" --command quit >/dev/null
  wait_exit "$RECORDER_PID"
  rm -f "$HOME"/Music/record*.wav
}
check_language zh_CN.UTF-8 "录制" "停止" "播放"
check_language en_US.UTF-8 "Record" "Stop" "Play"
echo PASS
