#!/usr/bin/env bash
# Runs fuzz targets one after the other, each for a number of seconds. Each target starts from the
# corpus kept in the tree (fuzz/corpus/<target>) and the seeds the build wrote, runs in the build's
# world folder (small stand-ins for the files a scene names), keeps what it learns in the build's
# own corpus folder (fold that into the kept corpus with fuzz/merge.sh), and writes any crashing,
# hanging or memory-hungry input under findings/. At the end, a table of each target's executions
# a second and coverage. Exit status 1 when any target found something.
#
#   fuzz/run.sh BUILD_FOLDER SECONDS [TARGET...]     (no TARGET: every fuzz-* program built)
#
# FUZZ_TIMEOUT (default 10) is the seconds one input may take; raise it on a machine so busy that
# a process can wait that long for the processor. FUZZ_MAX_LEN (default 16384) is the longest
# input a run makes.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/targets.sh
source "$source_dir/targets.sh"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(fuzz_targets "$build")

fuzz="$build/fuzz"
status=0
summary=()
export LSAN_OPTIONS="suppressions=$source_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A quarantine of 16 MB instead of 256: memory freed by one input is handed out again while it is
# still mapped, instead of the allocator touching fresh pages for every input, which made the
# targets that allocate much per input several times slower. Freed memory is still held back long
# enough to catch a use after free within an input.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for target in "${targets[@]}"; do
  corpus="$fuzz/corpus/$target"
  findings="$fuzz/findings/$target"
  log="$fuzz/$target.log"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $target for $seconds s"
  # One input may take 10 s and the process 2 GB; an input that needs more is a finding. New
  # inputs go to the first corpus folder only: the kept corpus and the seeds are read, not changed.
  result=ok
  if ! (cd "$fuzz/world" && "$fuzz/fuzz-$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len="$fuzz_max_len" -print_final_stats=1 \
        $(fuzz_dict_option "$target") \
        -artifact_prefix="$findings/" "$corpus" $(fuzz_seed_folders "$build" "$target") \
        >"$log" 2>&1); then
    echo "fuzz: $target found a problem; its input is in $findings (log: $log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5
    result=FOUND
    status=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 | awk '{print $2, $4}')
  summary+=("$(printf '%-14s %10s %9s %7s %7s  %s' "$target" "${executions:--}" "${rate:--}" \
    ${coverage:--  -} "$result")")
done

echo
printf '%-14s %10s %9s %7s %7s  %s\n' target executions "execs/s" cov features result
printf '%s\n' "${summary[@]}"
exit $status
