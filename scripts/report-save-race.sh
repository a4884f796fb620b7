#!/usr/bin/env bash
# Several `mervox host` processes loading and saving the demo report at the
# same time, as a site's worker processes do when visitors save one report.
# Prints the failed answers, the report_parameter rows that no page instance
# points at (orphans), the cross-references whose row is missing (dangling),
# the engine's integrity check and the time taken.
#
#   scripts/report-save-race.sh BUILD_DIR [PROCESSES] [ROUNDS]
#
# BUILD_DIR holds the built `mervox`; each process runs ROUNDS rounds of
# LoadReport + SaveReport on report 1 (default 12 processes x 300 rounds).
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
mervox="$build/mervox"
processes=${2:-12}
rounds=${3:-300}
[[ -x $mervox ]] || { echo "report-save-race: no mervox in ${1:-build}" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "report-save-race: sqlite3 is needed" >&2; exit 2; }
# The stock shell with the library's functions and collation (the extension beside it).
sql() { sqlite3 -cmd ".load $build/mervox_sqlite" "$@"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
db="$scratch/race.db"
"$mervox" init-db "$db" >/dev/null
cs="Driver=SQLite3;Database=$db"

for ((p = 1; p <= processes; ++p)); do
  {
    printf '{"op":"create","name":"r","progid":"mervox170100.Report"}\n'
    for ((r = 1; r <= rounds; ++r)); do
      printf '{"id":"load","op":"call","object":"r","member":"LoadReport","args":[1,"worker %d","%s"]}\n' \
        "$p" "$cs"
      printf '{"id":"save","op":"call","object":"r","member":"SaveReport"}\n'
    done
  } >"$scratch/script$p.jsonl"
done

start=$(date +%s.%N)
for ((p = 1; p <= processes; ++p)); do
  "$mervox" host <"$scratch/script$p.jsonl" >"$scratch/answers$p.jsonl" &
done
wait
end=$(date +%s.%N)

failed=$(cat "$scratch"/answers*.jsonl | grep -c '"ok":false' || true)
orphans=$(sql "$db" "SELECT count(*) FROM report_parameter p WHERE NOT EXISTS
  (SELECT 1 FROM report_page_parameter x WHERE x.report_parameter_ref = p.report_parameter_ref)")
dangling=$(sql "$db" "SELECT count(*) FROM report_page_parameter x WHERE NOT EXISTS
  (SELECT 1 FROM report_parameter p WHERE p.report_parameter_ref = x.report_parameter_ref)")
rows=$(sql "$db" "SELECT count(*) FROM report_parameter")
integrity=$(sql "$db" "PRAGMA integrity_check" 2>&1 | head -3 | tr '\n' ' ')
printf 'processes %d x rounds %d: %d failed answers, %d orphans, %d dangling, %d report_parameter rows, integrity %s, %.1f s\n' \
  "$processes" "$rounds" "$failed" "$orphans" "$dangling" "$rows" "$integrity" \
  "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
