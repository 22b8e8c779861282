#!/usr/bin/env bash
# Builds the C libraries the web player links, for WebAssembly with emscripten, from Debian's own
# source packages at pinned versions, into a prefix kept outside the clone and between builds.
#
#   scripts/web-libs.sh prefix   prints the prefix (named after the versions and the recipe below)
#   scripts/web-libs.sh build    builds what is missing there; does nothing when all is built
#   scripts/web-libs.sh build LIBRARY...   builds those (Debian source package names) only
#
# Each library is built once, static and -O2, and marked done with a stamp file that holds the
# fingerprint of its build function: a library whose recipe below changes is built again, the
# others are kept; an interrupted build starts that library again. WEB_LIBS_JOBS (default 2) is the number of processors used. The sources come through `apt-get source`, which needs deb-src
# lines for the machine's mirror (`scripts/install-deps.sh web` adds them).
set -euo pipefail

# Debian source package, version and the stamp each build leaves. libopenmpt stays: shows play
# tracker modules, the built-in one too.
libraries=(
  "zlib 1:1.2.13.dfsg-1"
  "libpng1.6 1.6.39-2+deb12u5"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "mpg123 1.31.2-1+deb12u1"
  "libsdl2 2.26.5+dfsg-1"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "libjpeg-turbo 1:2.1.5-2"
  "libopenmpt 0.6.9-1"
)
# Raised only when every library must be built again into a new prefix (a change of compiler
# flags, say); a change to one library's build function rebuilds that library alone.
recipe=1

cache_root=${SARVELIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sarvelin}
key=$(printf '%s\n' "${libraries[@]}" "recipe $recipe" | sha256sum | cut -c1-12)
prefix=$cache_root/web-libs-$key
jobs=${WEB_LIBS_JOBS:-2}

case "${1:-}" in
  prefix) echo "$prefix"; exit 0 ;;
  build) ;;
  *) echo "usage: $0 prefix|build [LIBRARY...]" >&2; exit 1 ;;
esac
shift

emscripten_root=$(dirname "$(readlink -f "$(command -v emcc)")")
[ -f "$emscripten_root/cmake/Modules/Platform/Emscripten.cmake" ] ||
  emscripten_root=/usr/share/emscripten
toolchain=$emscripten_root/cmake/Modules/Platform/Emscripten.cmake

# The Debian emscripten package needs these: acorn from Debian's node modules, node without its
# experimental fetch, and pkg-config and CMake looking only at the wasm prefix.
export NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
# emcc runs under the system's Python, not whatever wrapper comes first on the PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=
export CFLAGS="-O2" CXXFLAGS="-O2"

sources=$cache_root/web-sources
mkdir -p "$prefix" "$sources"

log() { echo "web-libs: $*" >&2; }

# Unpacks a source package into $sources/NAME-VERSION (once) and prints that folder.
unpack() {
  local name=$1 version=$2 folder=$sources/$1-${2//:/_}
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder" "$folder.download"
    mkdir -p "$folder.download"
    # apt exits 100 when a signature file is missing on the mirror; the tarball and diff arrive.
    (cd "$folder.download" && apt-get source --download-only -qq "$name=$version" >&2) || true
    local dsc
    dsc=$(ls "$folder.download"/*.dsc 2>/dev/null | head -1)
    [ -n "$dsc" ] || { echo "web-libs: could not download the sources of $name $version" >&2; exit 1; }
    (cd "$folder.download" && dpkg-source --no-check -x "$(basename "$dsc")" src >&2)
    mv "$folder.download/src" "$folder"
    rm -rf "$folder.download"
    touch "$folder/.unpacked"
  fi
  echo "$folder"
}

# Configure checks only compile (a WebAssembly link costs seconds each); the libraries are static.
cmake_build() {
  local source=$1 build=$2; shift 2
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@" >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

build_zlib() {  # its CMake wants a file the Debian tarball lacks; its configure works
  (cd "$1" && emconfigure ./configure --static --prefix="$prefix" >&2 &&
    emmake make -j "$jobs" libz.a >&2 && emmake make install >&2)
}

build_libpng1.6() {
  cmake_build "$1" "$1/wasm" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_libogg() { cmake_build "$1" "$1/wasm" -DINSTALL_DOCS=OFF; }

build_libvorbis() { cmake_build "$1" "$1/wasm" -DOGG_ROOT="$prefix"; }

build_mpg123() {  # its CMake port asks for CheckTypeSize before it includes it
  sed -i '0,/^project(/s//include(CheckTypeSize)\nproject(/' "$1/ports/cmake/CMakeLists.txt"
  cmake_build "$1/ports/cmake" "$1/wasm" -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF \
    -DNO_MOREINFO=ON -DCHECK_MODULES=OFF
}

# SDL2 is built without its configure step, whose hundreds of checks take far longer under
# emscripten than the build: its source ships the configuration for emscripten
# (SDL_config_emscripten.h, which SDL_config.h picks), and the folders of the drivers it names are
# compiled, one compiler run per folder. Without the browser's threads that configuration turns
# SDL's threads off, which is the generic thread folder's work.
build_libsdl2() {
  local source=$1 objects=$1/wasm
  local sdl_folders=(
    . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual libm
    loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
    render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
    timer/unix video video/emscripten video/yuv2rgb
  )
  rm -rf "$objects"
  for folder in "${sdl_folders[@]}"; do
    mkdir -p "$objects/$folder"
    (cd "$objects/$folder" && emcc -O2 -I"$source/include" -c "$source/src/$folder"/*.c >&2)
  done
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/SDL2"
  rm -f "$prefix/lib/libSDL2.a"
  emar rcs "$prefix/lib/libSDL2.a" $(find "$objects" -name '*.o' | sort)
  cp "$source"/include/*.h "$prefix/include/SDL2/"
  cat >"$prefix/lib/pkgconfig/sdl2.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: sdl2
Description: Simple DirectMedia Layer, built for WebAssembly
Version: 2.26.5
Libs: -L\${libdir} -lSDL2
Cflags: -I\${includedir}/SDL2 -I\${includedir}
PC
}

build_freetype() {
  cmake_build "$1" "$1/wasm" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_libjpeg-turbo() {
  cmake_build "$1" "$1/wasm" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
}

# Built with exceptions: a malformed module then fails its load instead of ending the page.
build_libopenmpt() {
  (cd "$1" && CXXFLAGS="-O2 -fexceptions" LDFLAGS="-fexceptions" \
    emconfigure ./configure --host=wasm32-unknown-linux --prefix="$prefix" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
      --without-portaudio --without-portaudiocpp --without-sndfile --without-flac \
      --without-pulseaudio --without-zlib >&2 &&
    emmake make -j "$jobs" >&2 && emmake make install >&2)
}

# What a library's build depends on in this script: its version and its build function.
fingerprint() {
  { printf '%s\n' "${libraries[@]}" | grep "^$1 "; declare -f "build_$1" cmake_build; } | sha256sum | cut -c1-16
}

# Builds the libraries in the order given, each once: a library another worker is building is
# waited for, then skipped.
build_all() {
  for entry in "$@"; do
    read -r name version <<<"$entry"
    stamp=$prefix/.built-$name
    exec {lock}>"$prefix/.lock-$name"
    flock "$lock"
    if [ "$(cat "$stamp" 2>/dev/null)" != "$(fingerprint "$name")" ]; then
      log "building $name $version"
      started=$(date +%s)
      folder=$(unpack "$name" "$version")
      "build_$name" "$folder"
      fingerprint "$name" >"$stamp"
      log "built $name in $(( $(date +%s) - started )) s"
    fi
    exec {lock}>&-
  done
}

# Most of the time goes to configure checks, one compiler run at a time; with two jobs, two
# workers build one library each, from both ends of the list.
if [ $# -gt 0 ]; then
  chosen=()
  for entry in "${libraries[@]}"; do
    for name in "$@"; do [ "${entry%% *}" = "$name" ] && chosen+=("$entry"); done
  done
  build_all "${chosen[@]}"
elif [ "$jobs" -ge 2 ]; then
  reversed=()
  for ((i = ${#libraries[@]} - 1; i >= 0; i--)); do reversed+=("${libraries[i]}"); done
  jobs=1
  build_all "${libraries[@]}" &
  first=$!
  build_all "${reversed[@]}"
  wait "$first"
else
  build_all "${libraries[@]}"
fi
