#!/usr/bin/env bash
# Installs what building, running and testing the recorder needs on Debian 12; with the argument
# "fuzz", also what scripts/fuzz.sh needs (clang and its libFuzzer).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang-format ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev
  libpulse-dev libsoxr-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libx11-dev libmp3lame-dev libtag1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  lame vorbis-tools flac
  pulseaudio pulseaudio-utils xvfb xdotool x11-utils ffmpeg sox imagemagick jq fonts-wqy-microhei
  librsvg2-bin desktop-file-utils appstream dpkg-dev file man-db libxml2-utils twm lintian
  dbus-daemon at-spi2-core python3-gi python3-dbus gir1.2-atspi-2.0
)
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-dev); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
