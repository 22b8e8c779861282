#!/usr/bin/env bash
# Makes the show's web page in a folder: the player built for WebAssembly (sarvelin.js and .wasm),
# the page's own files, and a show packed beside them (show.data, loaded by show.js) together with
# the faces the player finds fonts in.
#
#   scripts/web-page.sh PLAYER_DIR SHOW_DIR OUT_DIR [SCRIPT]
#
# SHOW_DIR becomes the player's working folder; SCRIPT, a file in it, is played instead of the
# built-in show. Prints the download sizes, gzip-compressed as a server sends them.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 PLAYER_DIR SHOW_DIR OUT_DIR [SCRIPT]" >&2
  exit 1
fi
player=$1 show=$2 out=$3 script=${4:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
faces=/usr/share/fonts/truetype/liberation2

[ -d "$show" ] || { echo "web-page: no show folder $show" >&2; exit 1; }
[ -z "$script" ] || [ -f "$show/$script" ] || { echo "web-page: no script $script in $show" >&2; exit 1; }
[ -f "$faces/LiberationSans-Regular.ttf" ] || { echo "web-page: the Liberation faces are missing ($faces)" >&2; exit 1; }

mkdir -p "$out"
cp "$player/sarvelin.js" "$player/sarvelin.wasm" "$out/"
cp "$source_dir"/app/web/page/index.html "$source_dir"/app/web/page/page.css "$source_dir"/app/web/page/page.js "$out/"

# The packer keeps the folders' names: it is run from a scratch folder that holds links to them.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
ln -s "$(cd "$show" && pwd)" "$staging/show"
ln -s "$faces" "$staging/fonts"
(cd "$staging" && NODE_PATH=/usr/share/nodejs /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py \
  "$staging/show.data" --preload show@/ fonts@/fonts --js-output="$staging/show.js" 2>&1 >/dev/null | { grep -v "^Remember to build the main file with" >&2 || true; })
cp "$staging/show.data" "$out/show.data"
{
  cat "$staging/show.js"
  printf '\nwindow.sarvelinScript = %s;\n' "\"$script\""
} >"$out/show.js"

size() { gzip -9c "$1" | wc -c; }
echo "web-page: $out: sarvelin.wasm $(size "$out/sarvelin.wasm") bytes, sarvelin.js $(size "$out/sarvelin.js") bytes," \
  "show.data $(size "$out/show.data") bytes (gzip -9)"
