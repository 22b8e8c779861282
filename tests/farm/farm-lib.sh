# Shared by the capture farm's tests (sourced): the recipes taken from docs/farm.md, a temporary
# folder removed at the end whatever happens, one-line failures, and frame and sample comparisons.
# The sourcing script sets ROOT (the source tree) and BUILD (the build folder, absolute) first.

# The recipes name sarvelin's build as /srv/sarvelin/build and the shared folder as /shared/farm;
# the document says these are the paths to change, and they are all a test changes in a recipe.
DOC_BUILD=/srv/sarvelin/build
DOC_SHARED=/shared/farm

# One line on stderr naming what failed, then status 1 (the EXIT trap cleans up).
fail() {
  echo "${TEST_NAME:-farm-test}: $*" >&2
  exit 1
}

# A folder of the test's own; on_exit runs the script's stop_services (if any) and removes it, also
# after a failed check, Ctrl+C or SIGTERM.
make_work_folder() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/sarvelin-${TEST_NAME}.XXXXXX")
  trap on_exit EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

on_exit() {
  local status=$?
  trap - EXIT INT TERM
  if declare -F stop_services >/dev/null; then stop_services; fi
  if [ -n "${WORK:-}" ]; then
    leave_no_process || status=1
    rm -rf "$WORK"
  fi
  exit "$status"
}

# The processes whose command line or environment names the test's folder: the services it
# started, their helpers and the jobs they ran.
processes_of_test() {
  local p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "$$" ] || [ "${p#/proc/}" = "$BASHPID" ] && continue
    grep -qsF "$WORK" "$p/cmdline" "$p/environ" && echo "${p#/proc/}"
  done
  return 0
}

# Gives what the test started a few seconds to end; ends what is still there by its id and says so.
leave_no_process() {
  local left
  for _ in $(seq 25); do
    left=$(processes_of_test)
    [ -z "$left" ] && return 0
    sleep 0.2
  done
  kill -KILL $left 2>/dev/null || true
  echo "$TEST_NAME: processes left running, now ended: $(echo $left)" >&2
  return 1
}

# The N-th fenced block (1 first) of the given language under the "## HEADING" of docs/farm.md.
doc_block() {
  local heading=$1 language=$2 nth=$3 text
  text=$(awk -v heading="## $heading" -v fence="\`\`\`$language" -v nth="$nth" '
    /^## / { inside = ($0 == heading) }
    inside && !open && $0 == fence { open = 1; ++seen; next }
    open && /^```$/ { open = 0; next }
    open && seen == nth { print }
  ' "$ROOT/docs/farm.md")
  [ -n "$text" ] || fail "docs/farm.md has no block $nth of $language under \"## $heading\""
  printf '%s\n' "$text"
}

# A recipe's text with the document's two paths changed: the build to BUILD, the shared folder to
# $1. Fails when the recipe no longer names the build, so a reworded recipe is not silently skipped.
with_paths() {
  local shared=$1 text
  text=$(cat)
  case $text in *"$DOC_BUILD"*) ;; *) fail "a recipe of docs/farm.md no longer names $DOC_BUILD" ;; esac
  text=${text//"$DOC_BUILD"/"$BUILD"}
  printf '%s\n' "${text//"$DOC_SHARED"/"$shared"}"
}

# A TCP port free on the loopback address now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to $1 seconds for the command after it to succeed; status 1 if it never does.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# The same, failing with the message $2.
wait_for() {
  local seconds=$1 message=$2
  shift 2
  wait_until "$seconds" "$@" || fail "$message (waited ${seconds} s)"
}

# Seconds since $1 (a time from date +%s.%N), to a tenth.
seconds_since() {
  awk -v now="$(date +%s.%N)" -v then="$1" 'BEGIN { printf "%.1f", now - then }'
}

# The MD5 of every decoded picture of a video, one a line, in order.
frame_hashes() {
  ffmpeg -v error -nostdin -i "$1" -map 0:v -f framemd5 - | awk -F', *' '!/^#/ { print $6 }'
}

# The MD5 of every encoded packet of a video's sound, one a line, in order. Packets, not decoded
# samples: a one-piece capture's fragmented MP4 does not mark the encoder's priming samples, which
# a decoder then plays, while the joined MP4 marks them to be skipped; the same packets decode to
# the same samples.
sound_hashes() {
  ffmpeg -v error -nostdin -i "$1" -map 0:a -c copy -f framemd5 - | awk -F', *' '!/^#/ { print $6 }'
}

# The joined video decodes to exactly the pictures and the sound of the one-piece capture.
same_capture() {
  local joined=$1 whole=$2 a b
  a=$(frame_hashes "$joined") b=$(frame_hashes "$whole")
  [ -n "$b" ] || fail "$whole has no pictures"
  [ "$a" = "$b" ] || fail "$joined: $(wc -l <<<"$a") pictures differ from the one-piece capture's $(wc -l <<<"$b")"
  a=$(sound_hashes "$joined") b=$(sound_hashes "$whole")
  [ -n "$b" ] || fail "$whole has no sound"
  [ "$a" = "$b" ] || fail "$joined: its sound differs from the one-piece capture's"
}

# A value of a part's manifest: "written 12" gives 12, "frames 0 99" gives "0 99".
manifest_value() {
  awk -v key="$2" '$1 == key { $1 = ""; print substr($0, 2); exit }' "$1"
}

# A part that a signal stopped, checked from its manifest NAME.manifest: fewer frames written than
# its range, the video decoding whole to exactly those frames, the WAV file's header closed on
# the samples it holds.
stopped_part_is_whole() {
  local manifest=$1 range written video sound pictures
  range=$(manifest_value "$manifest" frames) written=$(manifest_value "$manifest" written)
  video=$(dirname "$manifest")/$(manifest_value "$manifest" video)
  sound=$(dirname "$manifest")/$(manifest_value "$manifest" sound)
  [ -n "$written" ] || fail "$manifest is missing or says nothing of the frames written"
  [ "$written" -gt 0 ] && [ "$written" -lt $((${range#* } - ${range% *} + 1)) ] ||
    fail "$manifest: $written frames written of frames $range: not a part stopped while drawing"
  pictures=$(ffmpeg -v error -nostdin -xerror -i "$video" -map 0:v -f framemd5 - | grep -vc '^#') ||
    fail "$video does not decode to its end"
  [ "$pictures" -eq "$written" ] || fail "$video has $pictures pictures, its manifest says $written"
  python3 - "$sound" <<'PY' || fail "$sound is not a finished WAV file"
import os, sys, wave
with wave.open(sys.argv[1]) as w:
    data = w.getnframes() * w.getnchannels() * w.getsampwidth()
sys.exit(0 if data > 0 and os.path.getsize(sys.argv[1]) >= data + 44 else 1)
PY
}

# The join of a run's parts refuses them with exactly one line that contains $1.
join_refuses() {
  local expected=$1 status=0 said
  shift
  said=$("$@" 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "the join took a stopped part (status $status)"
  [ "$(wc -l <<<"$said")" -eq 1 ] && [[ $said == *"$expected"* ]] ||
    fail "the join refused the stopped part with \"$said\", not one line saying \"$expected\""
}
