#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its tools need. Safe to run again:
# it only calls apt when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3 clang-format clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev nlohmann-json3-dev libicu-dev libcurl4-openssl-dev libpugixml-dev
  libhunspell-dev hunspell hunspell-en-us hunspell-el
  fonts-dejavu-core
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdg-utils xdg-user-dirs
  appstream desktop-file-utils
  libgl1-mesa-dri time
  libsystemd-dev dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
