#!/usr/bin/env bash
# Installs every Debian package Auralith needs to build, run, test and benchmark.
# This is the only place the package list lives. Does nothing when all are present.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # test and benchmark frameworks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt Widgets (Core, Gui, Widgets, Network, Test)
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core libfontconfig-dev
  # sound server and its client library
  libpulse-dev pulseaudio pulseaudio-utils
  # codecs and converters
  libmp3lame-dev libshine-dev libmpg123-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libsoxr-dev
  # CD access, writing and lookup, device monitoring
  libcdio-dev libcdio-paranoia-dev libcdio-utils libburn-dev libcddb2-dev libdiscid-dev libudev-dev
  # effect DSP (sox effect handlers, loudness, the clean-up tools' STFT)
  libsox-dev libebur128-dev libfftw3-dev
  # update verification and the test servers' certificates
  libssl-dev openssl
  # install checks (desktop entry, AppStream metainfo) and the Debian package
  desktop-file-utils appstream dpkg-dev
  # peer tools used by interoperability tests and benchmarks
  sox ffmpeg mpg123 lame id3v2
  # display for screenshots and smoke tests
  xvfb xauth x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
