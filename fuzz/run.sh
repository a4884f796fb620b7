#!/bin/sh
# Runs every fuzz target in turn: fuzz/run.sh [BUILD_DIR] [SECONDS]
# Each grows a working corpus in BUILD_DIR/fuzz/corpus/<target>, seeded from
# fuzz/corpus/<target>; crashes land in BUILD_DIR/fuzz/artifacts/<target>/.
# SECONDS 0 only replays every seed once, as CI does.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-fuzz}" && pwd)
seconds=${2:-60}
status=0
for source in "$here"/*_fuzz.cc; do
  target=$(basename "$source" _fuzz.cc)
  artifacts="$build/fuzz/artifacts/$target"
  mkdir -p "$artifacts"
  if [ "$seconds" = 0 ]; then
    echo "== fuzz_$target: replaying the seeds"
    "$build/fuzz/fuzz_$target" -runs=0 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$artifacts/" "$here/corpus/$target" || status=1
    continue
  fi
  corpus="$build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$here/corpus/$target" || status=1
done
exit $status
