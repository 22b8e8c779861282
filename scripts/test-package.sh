#!/usr/bin/env bash
# Checks the Debian package that `make package` made in the build folder given (default build):
# Debian's own checks pass (lintian, the desktop entry, the AppStream metadata, manual pages that
# man renders without a warning); unpacked with dpkg-deb into a temporary folder, far from the
# build tree, its player plays the built-in show and a show folder headless from another working
# folder without a word on stderr, its capture draws the frames the build tree's capture draws in
# the made content, its checker and preview find the built-in show too, no program holds a path of
# the build tree, and every program's --help and manual page list each of its options. Ends with
# the package's size.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls -t "$build"/sarvelin_*.deb 2> /dev/null | head -n 1)
fail() { echo "test-package: $*" >&2; exit 1; }
[ -n "$deb" ] || fail "no package in $build (make package makes it)"

work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server"; rm -rf "$work"' EXIT

# Debian's checks: no error and no warning from lintian (its note that it runs as root is none of
# its findings), a valid desktop entry and AppStream file.
status=0
lintian --fail-on error,warning "$deb" > "$work/lintian-run.txt" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian-run.txt" > "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian: $(cat "$work/lintian.txt")"
if [ -s "$work/lintian.txt" ]; then sed 's/^/test-package: lintian: /' "$work/lintian.txt"; else echo "test-package: lintian: no finding"; fi

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share
desktop-file-validate "$share/applications/sarvelin.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml > "$work/appstream.txt" 2>&1 ||
  fail "the AppStream metadata is not valid: $(cat "$work/appstream.txt")"
for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/sarvelin.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no $size x $size icon in the hicolor theme"
done
[ -f "$share/doc/sarvelin/copyright" ] || fail "no copyright file"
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
  [sarvelin-web]="--player --help --version"
)
for program in "${!options[@]}"; do
  [ -x "$bin/$program" ] || fail "no $program in /usr/bin"
  [ -f "$man/$program.1.gz" ] || fail "no manual page $program.1.gz in /usr/share/man/man1"
  if grep -qF "$source/" "$bin/$program"; then fail "$program names a path of the build tree"; fi
  help=$("$bin/$program" --help)
  page=$(zcat "$man/$program.1.gz" | sed 's/\\-/-/g')
  # The page as man shows it on an 80-column terminal: no warning from the formatter, no line
  # wider than the terminal (a table that does not fit comes out garbled).
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man/$program.1.gz" 2> "$work/man-warnings.txt" | col -b)
  [ ! -s "$work/man-warnings.txt" ] || fail "man warns about the page of $program: $(head -n 3 "$work/man-warnings.txt")"
  wide=$(awk 'length > 80' <<< "$shown" | head -n 1)
  [ -z "$wide" ] || fail "the manual page of $program has a line wider than 80 columns: $wide"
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

# The built-in show from another folder, as on a server: no display, no desktop session, no video
# driver named. Its last two seconds play without a word on stderr, ending at the exit tick.
quiet_run() { env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@"; }
status=0
quiet_run timeout 300 "$bin/sarvelin" --window --size 160x120 --from 14060 > /dev/null 2> errors.txt || status=$?
[ "$status" -eq 1 ] || fail "the built-in show ended with status $status, not 1 at the exit tick: $(cat errors.txt)"
[ ! -s errors.txt ] || fail "the player said on the built-in show: $(cat errors.txt)"

# Its capture from here draws what the build tree's capture draws in the made content.
quiet_run "$bin/sarvelin-capture" --size 320x240 --from 2000 --to 2001 --frames packaged > /dev/null 2> errors.txt ||
  fail "the capture of the built-in show failed: $(tail -n 1 errors.txt)"
grep -v "frames/s" errors.txt > said.txt || true
[ ! -s said.txt ] || fail "the capture said: $(cat said.txt)"
(cd "$build/show" && quiet_run "$build/tools/capture/sarvelin-capture" --size 320x240 --from 2000 --to 2001 \
  --frames "$work/elsewhere/built" > /dev/null 2>&1) || fail "the build tree's capture failed"
diff -r packaged built > /dev/null || fail "the packaged capture's frames differ from the build tree's"

"$bin/sarvelin-check" > checked.txt 2>&1 || fail "the checker found errors in the built-in show: $(cat checked.txt)"
printf 'seek 2000\nshot preview.png\nquit\n' > actions.txt
quiet_run timeout 300 "$bin/sarvelin-preview" --size 160x120 --actions actions.txt > /dev/null 2> errors.txt ||
  fail "the preview of the built-in show failed: $(cat errors.txt)"
[ -f preview.png ] || fail "the preview of the built-in show took no shot"

# A web page of the show folder, written by the packaged sarvelin-web beside the packaged browser
# player, served from 127.0.0.1 and opened in headless Chromium: its still at a tick is the
# packaged capture's frame at that tick.
[ -f "$share/sarvelin/web/sarvelin.wasm" ] || fail "no browser player in /usr/share/sarvelin/web"
"$bin/sarvelin-web" ../show page > /dev/null 2> errors.txt || fail "sarvelin-web: $(cat errors.txt)"
tick=$((exit_tick / 3))
quiet_run "$bin/sarvelin-capture" --show ../show --size 320x240 --from $tick --to $((tick + 1)) --frames page/reference \
  > /dev/null 2>&1 || fail "the capture of the show folder failed"
"$source/tests/web/node-modules.sh" "$build/web-check/node"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory page "$port" > server.log 2>&1 &
server=$!
SARVELIN_NODE_MODULES=$build/web-check/node/node_modules node "$source/tests/web/packaged-page.mjs" \
  "http://127.0.0.1:$port" "http://127.0.0.1:$port/reference/frame-000000.png" $tick 320x240 ||
  fail "the page sarvelin-web wrote does not play the show"

# A folder without show.txt and an unknown option: one line, status 1.
for arguments in "--show ." "--frobnicate"; do
  status=0
  "$bin/sarvelin" $arguments > /dev/null 2> errors.txt || status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l < errors.txt)" -eq 1 ] || fail "sarvelin $arguments: status $status, $(cat errors.txt)"
done

installed=$(du -sk "$work/root" | cut -f1)
show=$(du -sk "$share/sarvelin/show" | cut -f1)
echo "test-package: $(basename "$deb") is $(( $(stat -c %s "$deb") / 1024 )) KB, ${installed} KB installed" \
  "(the built-in show ${show} KB)"
echo "test-package: $(basename "$deb") installs ${!options[*]} with their manual pages, plays the built-in show and a show folder from anywhere and writes a web page that plays"
