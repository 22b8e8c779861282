#!/usr/bin/env bash
# Makes the show's web page in a folder with sarvelin-web, from the player built for WebAssembly in
# the web build (sarvelin.js and .wasm) and the page's own files in the source tree: the same
# packing the installed sarvelin-web does, so that the page tests check it.
#
#   scripts/web-page.sh SARVELIN_WEB PLAYER_DIR SHOW_DIR OUT_DIR
#
# SHOW_DIR holds show.txt, or the built-in show's files (data/). Prints the download sizes,
# gzip-compressed as a server sends them.
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 SARVELIN_WEB PLAYER_DIR SHOW_DIR OUT_DIR" >&2
  exit 1
fi
tool=$1 player=$2 show=$3 out=$4
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# The player and its page side by side, as the package installs them.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp "$player/sarvelin.js" "$player/sarvelin.wasm" "$source_dir"/app/web/page/{index.html,page.css,page.js} "$staging/"
"$tool" --player "$staging" "$show" "$out" > /dev/null

size() { gzip -9c "$1" | wc -c; }
echo "web-page: $out: sarvelin.wasm $(size "$out/sarvelin.wasm") bytes, sarvelin.js $(size "$out/sarvelin.js") bytes," \
  "show.data $(size "$out/show.data") bytes (gzip -9)"
