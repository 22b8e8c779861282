#!/usr/bin/env bash
# Installs the Debian packages sarvelin needs to build, test, make its content and play.
# Idempotent: installs only what is missing, and does nothing when everything is there.
# With the argument "fuzz" it also installs clang and its sanitizer and libFuzzer runtime.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libmpg123-dev libopenmpt-dev libvorbis-dev libmp3lame-dev
  libjpeg-dev libpng-dev zlib1g-dev libstb-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2 libassimp-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb libx11-dev libxtst-dev
  help2man dpkg-dev parallel
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
