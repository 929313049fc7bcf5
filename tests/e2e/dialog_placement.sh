#!/usr/bin/env bash
# The format and boost dialogs and the About box open centred on the main window, also after the
# main window has moved; the recording mode window opens at the main window's left edge, right below it. No
# window manager runs, so every window lands exactly where the program puts it.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
# The windows are found by their Chinese titles: the recorder runs in Chinese whatever the locale,
# and xdotool matches the titles in a UTF-8 locale that every machine has.
export LC_ALL=C.UTF-8
start_recorder QT_QPA_PLATFORM=xcb LANGUAGE=zh_CN

# Opens a modal dialog with a click, checks that its centre is the main window's centre (within a
# pixel: odd sizes have half-pixel centres) and closes it with its OK button.
expect_centred() { # x y title-pattern
  local mx my mw mh dx dy dw dh
  read -r mx my mw mh < <(window_geometry '^Tessivox$')
  click_main "$1" "$2"
  read -r dx dy dw dh < <(window_geometry "$3")
  local off_x=$((2 * dx + dw - 2 * mx - mw)) off_y=$((2 * dy + dh - 2 * my - mh))
  [ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 2 ] ||
    fail "$3 at $dx,$dy ${dw}x$dh is not centred on the main window at $mx,$my ${mw}x$mh"
  xdotool key Return
  for _ in $(seq 50); do xdotool search --onlyvisible --name "$3" >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "$3 did not close"
}

boost_button=(15 279) format_button=(41 14) about_button=(327 14)
expect_centred "${boost_button[@]}" '^声音加速$'
expect_centred "${format_button[@]}" '^格式设置'
expect_centred "${about_button[@]}" '^关于 Tessivox$'
# The main window moves; each dialog follows it on its next opening.
xdotool windowmove --sync "$(xdotool search --onlyvisible --name '^Tessivox$' | head -n1)" 40 30
expect_centred "${boost_button[@]}" '^声音加速$'
expect_centred "${format_button[@]}" '^格式设置'
expect_centred "${about_button[@]}" '^关于 Tessivox$'

# The recording mode window, from the popup menu (its fifth visible item): the keys go in once
# the menu is shown.
visible_windows() { xdotool search --onlyvisible --pid "$RECORDER_PID" 2>/dev/null | wc -l; }
read -r mx my mw mh < <(window_geometry '^Tessivox$')
before=$(visible_windows)
xdotool mousemove --sync $((mx + 200)) $((my + 100)) click 3
for _ in $(seq 50); do [ "$(visible_windows)" -gt "$before" ] && break; sleep 0.1; done
[ "$(visible_windows)" -gt "$before" ] || fail "the popup menu did not open"
xdotool key Down Down Down Down Return
read -r dx dy dw dh < <(window_geometry '^录制模式$')
[ "$dx" -eq "$mx" ] && [ "$dy" -eq $((my + 300)) ] ||
  fail "the recording mode window is at $dx,$dy, not below the main window at $mx,$my"

"$APP/velqoron" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
echo PASS
