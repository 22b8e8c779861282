#!/usr/bin/env bash
# Runs fuzz targets one after the other, each for a number of seconds, from the seed corpora that
# the build wrote. Every target runs in the build's world folder (the show's content), keeps what
# it learns in its own corpus folder, and writes any crashing, hanging or memory-hungry input
# under findings/. Exit status 1 when any target found something.
#
#   fuzz/run.sh BUILD_FOLDER SECONDS [TARGET...]     (no TARGET: all of them)
#
# FUZZ_TIMEOUT (default 10) is the seconds one input may take; raise it on a machine so busy that
# a process can wait that long for the processor.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(object scene keys-scene script keymap image wav mp3 ogg command-line convert)
fi

fuzz="$build/fuzz"
status=0
export LSAN_OPTIONS="suppressions=$source_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "${targets[@]}"; do
  dict="$source_dir/dict/${target}.dict"
  [ "$target" = keys-scene ] && dict="$source_dir/dict/scene.dict"
  corpus="$fuzz/corpus/$target"
  findings="$fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for $seconds s"
  # One input may take 10 s and the process 2 GB; an input that needs more is a finding.
  if ! (cd "$fuzz/world" && "$fuzz/fuzz-$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 -dict="$dict" \
        -artifact_prefix="$findings/" "$corpus" "$fuzz/seeds/$target" \
        >"$fuzz/$target.log" 2>&1); then
    echo "fuzz: $target found a problem; its input is in $findings (log: $fuzz/$target.log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$fuzz/$target.log" | head -5
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "$fuzz/$target.log" | tail -3
done
exit $status
