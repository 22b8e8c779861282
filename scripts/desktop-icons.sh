#!/usr/bin/env bash
# Makes the desktop's icon from the show itself: one frame of the built-in show (the ringed planet
# at tick 500) captured headless at each size of the hicolor theme, so that every size is drawn by
# the player at that size rather than scaled.
#
#   scripts/desktop-icons.sh CAPTURE SHOW_DIR OUT_DIR
#
# CAPTURE is sarvelin-capture, SHOW_DIR the folder the built-in show's content was made in (make
# content), OUT_DIR receives NxN/apps/sarvelin.png.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 CAPTURE SHOW_DIR OUT_DIR" >&2; exit 1; }
capture=$(readlink -f "$1") show=$2 out=$(mkdir -p "$3" && cd "$3" && pwd)
tick=500

for size in 16 32 48 64 128 256; do
  frames=$out/frames-$size
  rm -rf "$frames"
  (cd "$show" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$capture" --size "${size}x${size}" --fps 20 --from $tick --to $((tick + 1)) --frames "$frames" 2> "$out/capture.log" > /dev/null) ||
    { echo "desktop-icons: the capture failed: $(tail -n 1 "$out/capture.log")" >&2; exit 1; }
  mkdir -p "$out/${size}x${size}/apps"
  mv "$frames"/frame-*.png "$out/${size}x${size}/apps/sarvelin.png"
  rm -rf "$frames" "$out/capture.log"
done
