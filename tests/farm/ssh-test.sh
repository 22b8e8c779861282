#!/usr/bin/env bash
# The "GNU parallel over ssh" recipe of docs/farm.md, taken from the document, against an sshd
# that this test starts on 127.0.0.1 with keys of its own: the recipe's four machines are four
# names of that one server in an ssh configuration of the test's, so the command runs as written
# with only its paths changed. The joined parts must be a one-piece capture, picture for picture
# and sample for sample. Usage: ssh-test.sh BUILD
set -euo pipefail
TEST_NAME=test-farm-ssh
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?usage: ssh-test.sh BUILD}" && pwd)
source "$ROOT/tests/farm/farm-lib.sh"

# What every part captures (small, lossless, short), inserted before the recipe's ":::".
OPTIONS="--size 320x240 --fps 30 --lossless --from 1200 --to 1280"
# sshd refuses to start without its privilege separation folder; made (and removed) when missing.
PRIVSEP=/run/sshd

start_sshd() {
  local ssh=$WORK/ssh port
  mkdir -p "$ssh"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh/id"
  cp "$ssh/id.pub" "$ssh/authorized_keys"
  port=$(free_port)
  # StrictModes off: the keys sit under /tmp, which any user may write to.
  cat >"$ssh/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $ssh/host_key
PidFile $ssh/sshd.pid
AuthorizedKeysFile $ssh/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
CONF
  cat >"$ssh/config" <<CONF
Host render1 render2 render3 render4
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $ssh/id
  IdentitiesOnly yes
  HostKeyAlias sarvelin-farm-test
  UserKnownHostsFile $ssh/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
CONF
  echo "sarvelin-farm-test $(cat "$ssh/host_key.pub")" >"$ssh/known_hosts"
  if [ ! -d "$PRIVSEP" ]; then mkdir -m 0755 "$PRIVSEP" && MADE_PRIVSEP=1; fi
  /usr/sbin/sshd -D -e -f "$ssh/sshd_config" 2>"$ssh/sshd.log" &
  SSHD=$!
  # GNU parallel reaches the "machines" with this ssh command.
  export PARALLEL_SSH="ssh -F $ssh/config"
  wait_until 20 can_log_in ||
    fail "sshd on 127.0.0.1:$port did not let the test in: $(tail -n 1 "$ssh/sshd.log")"
}

can_log_in() { $PARALLEL_SSH render1 true 2>/dev/null; }

stop_services() {
  if [ -n "${SSHD:-}" ]; then
    kill -TERM "$SSHD" 2>/dev/null || true
    wait "$SSHD" 2>/dev/null || true
  fi
  if [ -n "${MADE_PRIVSEP:-}" ]; then rmdir "$PRIVSEP" 2>/dev/null || true; fi
}

check_recipe() {
  local farm=$WORK/farm recipe
  mkdir -p "$farm"
  recipe=$(doc_block "GNU parallel over ssh" sh 1 | with_paths "$farm" | sed "s| ::: | $OPTIONS ::: |")
  (cd "$WORK" && sh -c "$recipe") >"$WORK/recipe.log" 2>&1 ||
    fail "the document's recipe failed: $(grep -v '^frame' "$WORK/recipe.log" | tail -n 1)"
  # Each part came in through the server, none ran here.
  [ "$(grep -c 'Accepted publickey' "$WORK/ssh/sshd.log")" -ge 5 ] ||
    fail "the recipe's parts did not come in through sshd: $(grep -c 'Accepted publickey' "$WORK/ssh/sshd.log") logins"
  (cd "$BUILD/show" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ../tools/capture/sarvelin-capture \
    --size 1920x1080 $OPTIONS --video "$WORK/whole.mp4" 2>"$WORK/whole.log") ||
    fail "the one-piece capture failed: $(tail -n 1 "$WORK/whole.log")"
  same_capture "$farm/show.mp4" "$WORK/whole.mp4"
}

make_work_folder
start_sshd
check_recipe
echo "test-farm-ssh: passed"
