#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build and one
# under AddressSanitizer + UndefinedBehaviorSanitizer. MERVOX_WERROR=ON in the
# environment makes compiler warnings errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in default asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" -DMERVOX_WERROR="${MERVOX_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== test ($preset)"
  ctest --preset "$preset" -j "$jobs"
done
