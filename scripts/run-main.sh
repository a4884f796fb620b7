#!/usr/bin/env bash
# Builds the library and the host, creates the embedded demo database and runs
# the main job on it through `mervox host`. The SQLite extension is built too, for
# sites that reach SQLite through its ODBC driver.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target mervox_host mervox_sqlite
exec scripts/main-job.sh build
