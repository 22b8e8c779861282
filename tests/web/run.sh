#!/usr/bin/env bash
# The web page's tests: headless Chromium (Debian's, WebGL 2 through SwiftShader) on the page of
# build-web served from 127.0.0.1, driven by puppeteer-core (installed into the build folder from
# the committed package-lock.json).
#
#   tests/web/run.sh NATIVE_BUILD WEB_BUILD
#
# The still frames are compared with the capture tool's frames at the same ticks and size; two
# more pages pack a show of their own, one of them with a file missing. With WEB_BENCH=1 the whole show is also played
# once for the frame rates of its sections.
set -euo pipefail

native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$web/test
mkdir -p "$work"

# puppeteer-core, once per lock file.
modules=$work/node
"$here/node-modules.sh" "$modules"

# Shows of their own, each packed as a page as `make web SHOW=DIR` packs it (sarvelin-web): the tour, and the
# tour with one of its files gone.
tour=$work/tour-show
rm -rf "$tour"
"$native/tools/showmaker/sarvelin-showmaker" --tour "$tour" >/dev/null
mv "$tour/tour.txt" "$tour/show.txt"
"$source_dir/scripts/web-page.sh" "$native/tools/web/sarvelin-web" "$web/player/app" "$tour" "$web/tour" >/dev/null
broken=$work/broken-show
rm -rf "$broken"
cp -r "$tour" "$broken"
missing=$(cd "$broken" && find data -type f | sort | head -1)
rm "$broken/$missing"
"$source_dir/scripts/web-page.sh" "$native/tools/web/sarvelin-web" "$web/player/app" "$broken" "$web/broken" >/dev/null

# The server, on a free port of 127.0.0.1, gone when the tests end.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server' EXIT

SARVELIN_NODE_MODULES=$modules/node_modules SARVELIN_PAGE=http://127.0.0.1:$port SARVELIN_CAPTURE=$native/tools/capture/sarvelin-capture \
  SARVELIN_SHOW_DIR=$native/show SARVELIN_WORK=$work SARVELIN_MISSING_FILE=$missing \
  node --test "$here/page.test.mjs"
