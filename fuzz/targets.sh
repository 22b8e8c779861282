# What fuzz/run.sh and fuzz/merge.sh share: which targets there are, and where each one's
# dictionary, kept corpus and seeds are. A target is any fuzz-* program the build made (fuzz-seeds
# aside), so a new target needs only its line in fuzz/CMakeLists.txt; its dictionary
# (fuzz/dict/<target>.dict) and seeds are optional.

fuzz_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The longest input a run makes and a kept corpus holds (longer ones are cut to it). Every format
# under fuzzing shows its structure in far fewer bytes; longer inputs only make each run slower:
# inputs of 100 KB that had grown into a campaign's corpus made the scene targets three times
# slower.
fuzz_max_len=${FUZZ_MAX_LEN:-16384}

# The targets built in the build folder $1, one a line.
fuzz_targets() {
  local program
  for program in "$1"/fuzz/fuzz-*; do
    [ -x "$program" ] && [ "$program" != "$1/fuzz/fuzz-seeds" ] && echo "${program##*/fuzz-}"
  done
}

# The -dict option of target $1, or nothing. The keys-only scene reader and the converter's scene
# reader share the scene's words.
fuzz_dict_option() {
  local name=$1
  [ "$name" = keys-scene ] || [ "$name" = convert-scene ] && name=scene
  [ -f "$fuzz_source_dir/dict/$name.dict" ] && echo "-dict=$fuzz_source_dir/dict/$name.dict"
}

# The folders target $2 reads its first inputs from: the kept corpus and the seeds of build $1.
fuzz_seed_folders() {
  local folder
  for folder in "$fuzz_source_dir/corpus/$2" "$1/fuzz/seeds/$2"; do
    [ -d "$folder" ] && echo "$folder"
  done
}
