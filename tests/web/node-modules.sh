#!/usr/bin/env bash
# puppeteer-core for the browser tests, installed into DIR from the committed package-lock.json,
# once per lock file (again when the lock file changes).
#
#   tests/web/node-modules.sh DIR      installs when needed; DIR/node_modules holds it
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
modules=$1
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json"; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
