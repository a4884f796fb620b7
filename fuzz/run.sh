#!/bin/sh
# Runs every fuzz target in turn: fuzz/run.sh [BUILD_DIR] [SECONDS]
# Each grows a working corpus in BUILD_DIR/fuzz/corpus/<target>, seeded from
# fuzz/corpus/<target>; crashes land in BUILD_DIR/fuzz/artifacts/<target>/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-fuzz}" && pwd)
seconds=${2:-60}
status=0
for target in dialect connection_string host variant_text ini_document version_reader; do
  corpus="$build/fuzz/corpus/$target"
  artifacts="$build/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$here/corpus/$target" || status=1
done
exit $status
