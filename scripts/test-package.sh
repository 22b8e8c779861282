#!/usr/bin/env bash
# Checks the Debian package that `make package` made in the build folder given (default build):
# unpacked with dpkg-deb into a temporary folder, far from the build tree, its player plays a show
# folder headless from another working folder, its checker checks that folder, no program holds a
# path of the build tree, and every program's --help and manual page list each of its options.
set -euo pipefail

build=${1:-build}
source=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls -t "$build"/sarvelin_*.deb 2> /dev/null | head -n 1)
fail() { echo "test-package: $*" >&2; exit 1; }
[ -n "$deb" ] || fail "no package in $build (make package makes it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin
man=$work/root/usr/share/man/man1
[ -f "$work/root/usr/share/doc/sarvelin/README.md" ] || fail "no README in /usr/share/doc/sarvelin"

# Each program and the options its --help and manual page must list.
declare -A options=(
  [sarvelin]="--show --script --size --window --full-screen --from --help --version"
  [sarvelin-capture]="--show --script --size --fps --from --to --frames --video --audio --sheet --sheet-every --preset --crf --lossless --part --resume --help --version"
  [sarvelin-check]="--show --script --timeline --width --help --version"
  [sarvelin-preview]="--show --script --scene --size --from --full-screen --watch --actions --timeline --bpm --beat-offset --help --version"
  [sarvelin-showmaker]="--force --no-music --tour --help --version"
  [sarvelin-convert]="--quiet --lwob --animation --view --fit --help --version"
  [sarvelin-font]="--chars --outline --colour --help --version"
  [sarvelin-join]="--audio --help --version"
)
for program in "${!options[@]}"; do
  [ -x "$bin/$program" ] || fail "no $program in /usr/bin"
  [ -f "$man/$program.1.gz" ] || fail "no manual page $program.1.gz in /usr/share/man/man1"
  if grep -qF "$source/" "$bin/$program"; then fail "$program names a path of the build tree"; fi
  help=$("$bin/$program" --help)
  page=$(zcat "$man/$program.1.gz" | sed 's/\\-/-/g')
  for option in ${options[$program]}; do
    grep -qe "$option\b" <<< "$help" || fail "$program --help does not list $option"
  done
  # Every option --help names, the ones added later included, is on the manual page.
  for option in $(grep -oE '(^| )--[a-z-]+' <<< "$help" | sort -u); do
    grep -qe "$option\b" <<< "$page" || fail "the manual page of $program does not list $option"
  done
  "$bin/$program" --version | grep -q "^$program [0-9]" || fail "$program --version says no version"
done

# A show folder made by the packaged content maker (the tour, its script renamed show.txt),
# played for its last two seconds from another working folder, headless. The show ends at its
# exit tick with status 1 and not a word; the frame statistics show that frames were drawn.
"$bin/sarvelin-showmaker" --tour "$work/show" > /dev/null
mv "$work/show/tour.txt" "$work/show/show.txt"
exit_tick=$(tr -d '\r' < "$work/show/show.txt" | awk '$1 == "exit" { print $2 }' | tail -n 1)
[ -n "$exit_tick" ] || fail "the tour has no exit tick"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SARVELIN_FRAME_STATS=1 timeout 300 \
  "$bin/sarvelin" --show ../show --size 160x120 --window --from $((exit_tick - 40)) \
  > played.txt 2> errors.txt || status=$?
[ "$status" -eq 1 ] || fail "the player ended with status $status, not 1 at the exit tick: $(cat errors.txt)"
[ ! -s errors.txt ] || fail "the player said: $(cat errors.txt)"
grep -q "frames" played.txt || fail "the player drew no frame"

status=0
"$bin/sarvelin-check" ../show > checked.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the checker found errors in the show: $(cat checked.txt)"

# A folder without show.txt and an unknown option: one line, status 1.
for arguments in "--show ." "--frobnicate"; do
  status=0
  "$bin/sarvelin" $arguments > /dev/null 2> errors.txt || status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l < errors.txt)" -eq 1 ] || fail "sarvelin $arguments: status $status, $(cat errors.txt)"
done

echo "test-package: $(basename "$deb") installs ${!options[*]} with their manual pages and plays a show folder"
