#!/usr/bin/env bash
# Installs the Debian packages sarvelin needs to build, test, make its content and play.
# Idempotent: installs only what is missing, and does nothing when everything is there.
# With the argument "fuzz" it also installs clang and its sanitizer and libFuzzer runtime.
# With the argument "blender" it also installs Blender, for the round trip of content made in it.
# With the argument "package" it also installs Debian's checks of a package, a desktop entry and
# AppStream metadata (lintian, desktop-file-utils, appstream), the manual page reader and file.
# With the argument "web" it also installs emscripten, Chromium and node for the browser build and
# its tests, and adds the source lines of the machine's Debian mirror that its libraries come from.
# With the argument "farm" it also installs what the capture farm's tests run: Slurm and munge, the
# OpenSSH server, ffmpeg (to compare frames and samples) and the Kubernetes Python models.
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
  assimp-testmodels   # models of many formats, real LightWave files among them, for the converter's tests
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = blender ]; then
  packages+=(blender python3-numpy)   # the glTF exporter needs numpy
fi
if [ "${1:-}" = farm ]; then
  packages+=(slurm-wlm munge openssh-server openssh-client ffmpeg python3 python3-yaml python3-kubernetes)
fi
if [ "${1:-}" = package ]; then
  packages+=(lintian desktop-file-utils appstream man-db bsdextrautils file)
fi
if [ "${1:-}" = web ]; then
  packages+=(emscripten chromium nodejs dpkg-dev python3 gzip)
  # Debian's npm; a node of another origin brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The web libraries are built from Debian's source packages: deb-src beside every deb entry.
sources_list=/etc/apt/sources.list.d/debian.sources
source_lines=/etc/apt/sources.list.d/sarvelin-src.sources
if [ "${1:-}" = web ] && [ -f "$sources_list" ] && [ ! -f "$source_lines" ]; then
  echo "install-deps: adding the source lines of $sources_list"
  sed 's/^Types: deb$/Types: deb-src/' "$sources_list" | $SUDO tee "$source_lines" >/dev/null
  $SUDO apt-get update -qq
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
