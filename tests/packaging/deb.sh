#!/usr/bin/env bash
# cpack builds a .deb from the build tree with computed library dependencies and the encoders as
# dependencies; unpacked into a temporary root, it holds the installed layout and its program
# starts, answers on its command socket and keeps its settings in the configuration home.
source "$(dirname "$0")/../support/e2e-lib.sh"
source "$(dirname "$0")/../support/packaging-lib.sh"
build_deb
deb=$DEB

depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
# FFmpeg is loaded at run time: its libraries are named by hand, in the versions the build found.
ffmpeg_majors=$(for lib in avformat avutil swresample; do
  echo "lib$lib$(pkg-config --modversion "lib$lib" | cut -d. -f1)"
done)
for d in lame vorbis-tools flac libc6 libstdc++6 libqt6core6 libqt6widgets6 libpulse0 libsoxr0 libx11-6 libtag1v5 $ffmpeg_majors; do
  grep -qxF "$d" <<<"$names" || fail "Depends lacks $d: $depends"
done
avcodec=libavcodec$(pkg-config --modversion libavcodec | cut -d. -f1)
grep -qE "(^|\| )$avcodec( |$)" <<<"$names" || fail "Depends lacks $avcodec: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = velqoron ] || fail "package name: $(dpkg-deb -f "$deb" Package)"

dpkg-deb -x "$deb" "$T/root"
# FFmpeg is loaded when first needed: no packaged program or library brings it in at start.
while read -r elf; do
  if ldd "$elf" | grep -qE "lib(av|swresample)"; then fail "$elf loads FFmpeg at start"; fi
done < <(find "$T/root/usr" -type f \( -perm -u+x -o -name "*.so*" \) -exec sh -c 'file "$1" | grep -q ELF' _ {} \; -print)
check_installed_layout "$T/root/usr"
check_appstream_tree "$T/root"
file "$T/root/usr/bin/velqoron" | grep -q ", stripped" || fail "the packaged program is not stripped"

APP=$T/root/usr/bin
# The program file answers --command without Qt; the recorder is its library.
if ldd "$APP/velqoron" | grep -q libQt; then fail "the program file loads Qt at start"; fi
"$APP/velqoron" --command state >/dev/null 2>&1 && fail "--command state answered with no recorder running"
start_pulse
start_x
start_recorder QT_QPA_PLATFORM=xcb
command_state | grep -q "Recording=0 Paused=0 CaptureOpen=1" || fail "unexpected state: $(command_state)"
"$APP/velqoron" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
# The installed program's folder is not the user's: its settings go to the configuration home.
[ -f "$XDG_CONFIG_HOME/velqoron/velqoron.ini" ] || fail "no settings under $XDG_CONFIG_HOME/velqoron"
[ -e "$APP/velqoron.ini" ] && fail "settings written beside the packaged program"
echo PASS
