#!/usr/bin/env bash
# Runs the fuzz targets of a build directory side by side, each for the same
# fixed time, and fails when any of them finds an input that breaks its
# reader. make fuzz calls it.
#
# usage: run_fuzz.sh BUILD_DIR SECONDS CORPUS_DIR [READER...]
#
# Each target korvax_fuzz_<reader> starts from the seeds korvax_fuzz_seeds
# writes (BUILD_DIR/fuzz-seeds/<reader>), with the words of <reader>.dict
# beside this script where there is one, and from CORPUS_DIR/<reader>,
# where it keeps the inputs that reached new code, so that a later run goes
# on from there. An input that crashes, hangs or breaks an invariant is kept
# as BUILD_DIR/fuzz-crashes/<reader>-crash-<sha1> (or -timeout-, -leak-,
# -oom-); the target's output is in BUILD_DIR/fuzz-logs/<reader>.log.
# Without READERs every target runs.
set -uo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 BUILD_DIR SECONDS CORPUS_DIR [READER...]" >&2
  exit 64
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) || exit 66
seconds=$2
mkdir -p "$3" && corpus=$(cd "$3" && pwd) || exit 73
shift 3

readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for target in "$build"/korvax_fuzz_*; do
    reader=${target##*/korvax_fuzz_}
    [ "$reader" = seeds ] || readers+=("$reader")
  done
fi

for reader in "${readers[@]}"; do
  if [ ! -x "$build/korvax_fuzz_$reader" ]; then
    echo "fuzz: no target $reader (korvax_fuzz_$reader in $build)" >&2
    exit 64
  fi
done

rm -rf "$build/fuzz-seeds" "$build/fuzz-tmp"
mkdir -p "$build/fuzz-crashes" "$build/fuzz-logs" "$build/fuzz-tmp"
"$build/korvax_fuzz_seeds" "$build/fuzz-seeds" || exit 70

# The targets make their game directories under fuzz-tmp, never in the
# system's temporary directory, and each works in its own.
pids=()
for reader in "${readers[@]}"; do
  target=$build/korvax_fuzz_$reader
  mkdir -p "$corpus/$reader" "$build/fuzz-tmp/$reader"
  # The words of a format of our own, where a dictionary beside this script
  # has them.
  dict=()
  [ -f "$here/$reader.dict" ] && dict=(-dict="$here/$reader.dict")
  TMPDIR=$build/fuzz-tmp/$reader "$target" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$reader-" \
    "$corpus/$reader" "$build/fuzz-seeds/$reader" >"$build/fuzz-logs/$reader.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!readers[@]}"; do
  reader=${readers[$i]}
  log=$build/fuzz-logs/$reader.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $reader: ${runs:-?} inputs in ${seconds}s, nothing found"
  else
    failed=1
    echo "fuzz: $reader FAILED; its output is in $log:" >&2
    grep -E '^(korvax fuzz:|==[0-9]+==ERROR|SUMMARY|artifact_prefix)' "$log" >&2 || tail -n 20 "$log" >&2
  fi
done
[ "$failed" -eq 0 ] && rm -rf "$build/fuzz-tmp"
exit "$failed"
