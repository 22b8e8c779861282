#!/usr/bin/env bash
# The Blender round trip: a scene made in Blender, exported by its glTF exporter, converted and
# captured, checked against Blender's own renders. Skipped, with a message, where Blender is not
# installed (scripts/install-deps.sh blender installs it).
set -euo pipefail
build=$(realpath "${1:?usage: run.sh BUILD_DIR}")
here=$(dirname "$(realpath "$0")")

if ! command -v blender >/dev/null; then
  echo "test-blender: skipped: Blender is not installed (scripts/install-deps.sh blender)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/blender.log"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
if blender -b --factory-startup --python-exit-code 1 --python "$here/round_trip.py" -- "$build" "$work" >"$log" 2>&1; then
  grep -E '^(ok|FAILED):|^round trip' "$log"
else
  # Blender's own lines too, for a failure that is not one of the checks.
  tail -n 60 "$log"
  echo "test-blender: the round trip failed" >&2
  exit 1
fi
