#!/usr/bin/env bash
# Folds what fuzz campaigns learnt into the corpora kept in the tree: for each target, libFuzzer's
# -merge=1 keeps the smallest set of inputs, out of the kept corpus, the build's campaign corpus
# and the build's seeds, that reaches every feature any of them reaches, and that set replaces
# fuzz/corpus/<target>. Review the change with git status and commit it.
#
#   fuzz/merge.sh BUILD_FOLDER [TARGET...]     (no TARGET: every fuzz-* program built)
#
# The kept corpora stay small: no input longer than FUZZ_MAX_LEN bytes (default 16384, as in the
# runs; longer ones are cut to that), and no target's corpus over FUZZ_MAX_CORPUS bytes (default
# 524288). A merge that would pass the cap is made again keeping only the inputs that reach new
# code (edges, without their hit counts); when even that passes it, the kept corpus stays as it was.
set -uo pipefail

build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/targets.sh
source "$source_dir/targets.sh"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(fuzz_targets "$build")
max_corpus=${FUZZ_MAX_CORPUS:-524288}

fuzz="$build/fuzz"

# merge TARGET FOLDER [OPTION...]: the merged corpus of TARGET into the empty FOLDER.
merge() {
  local target=$1 into=$2
  shift 2
  (cd "$fuzz/world" && "$fuzz/fuzz-$target" -merge=1 -max_len="$fuzz_max_len" -timeout="${FUZZ_TIMEOUT:-10}" \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 "$@" "$into" "$source_dir/corpus/$target" "$fuzz/corpus/$target" \
    $(fuzz_seed_folders "$build" "$target" | grep -vxF "$source_dir/corpus/$target")) >"$fuzz/$target.merge.log" 2>&1
}

bytes_in() {
  find "$1" -type f -printf '%s\n' | awk '{total += $1} END {print total + 0}'
}

status=0
for target in "${targets[@]}"; do
  kept="$source_dir/corpus/$target"
  merged=$(mktemp -d)
  mkdir -p "$kept" "$fuzz/corpus/$target"
  merged_ok=true
  if ! merge "$target" "$merged"; then
    merged_ok=false
  elif [ "$(bytes_in "$merged")" -gt "$max_corpus" ]; then
    find "$merged" -type f -delete
    merge "$target" "$merged" -use_counters=0 || merged_ok=false
  fi
  if ! $merged_ok; then
    echo "fuzz-merge: $target: the merge failed (log: $fuzz/$target.merge.log)"
    status=1
  else
    bytes=$(bytes_in "$merged")
    files=$(find "$merged" -type f | wc -l)
    if [ "$bytes" -gt "$max_corpus" ]; then
      echo "fuzz-merge: $target: $files inputs of $bytes bytes would pass the cap of $max_corpus; kept as it was"
      status=1
    else
      find "$kept" -type f -delete
      cp "$merged"/* "$kept"/ 2>/dev/null
      echo "fuzz-merge: $target: $files inputs, $bytes bytes"
    fi
  fi
  rm -rf "$merged"
done
exit $status
