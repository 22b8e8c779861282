#!/usr/bin/env bash
# Folds what fuzz campaigns learnt into the corpora kept in the tree: for each target, libFuzzer's
# -merge=1 keeps the smallest set of inputs, out of the kept corpus, the build's campaign corpus
# and the build's seeds, that reaches every feature any of them reaches, and that set replaces
# fuzz/corpus/<target>. Review the change with git status and commit it.
#
#   fuzz/merge.sh BUILD_FOLDER [TARGET...]     (no TARGET: every fuzz-* program built)
#
# The kept corpora stay small: no input longer than FUZZ_MAX_INPUT bytes (default 65536; longer
# ones are cut to that), and no target's corpus over FUZZ_MAX_CORPUS bytes (default 524288): a
# merge that would pass it is refused, and the kept corpus stays as it was.
set -uo pipefail

build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/targets.sh
source "$source_dir/targets.sh"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(fuzz_targets "$build")
max_input=${FUZZ_MAX_INPUT:-65536}
max_corpus=${FUZZ_MAX_CORPUS:-524288}

fuzz="$build/fuzz"
status=0
for target in "${targets[@]}"; do
  kept="$source_dir/corpus/$target"
  merged=$(mktemp -d)
  mkdir -p "$kept" "$fuzz/corpus/$target"
  if ! (cd "$fuzz/world" && "$fuzz/fuzz-$target" -merge=1 -max_len="$max_input" -timeout="${FUZZ_TIMEOUT:-10}" \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 "$merged" "$kept" "$fuzz/corpus/$target" \
        $(fuzz_seed_folders "$build" "$target" | grep -vxF "$kept") >"$fuzz/$target.merge.log" 2>&1); then
    echo "fuzz-merge: $target: the merge failed (log: $fuzz/$target.merge.log)"
    status=1
  else
    bytes=$(find "$merged" -type f -printf '%s\n' | awk '{total += $1} END {print total + 0}')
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
