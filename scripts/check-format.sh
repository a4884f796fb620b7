#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as .clang-format
# says, with clang-format 14 (other versions format some constructs otherwise).
# Lists the files that are not; exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$format" ]] || ! "$format" --version | grep -q 'version 14\.'; then
  echo "check-format: clang-format 14 is needed (package clang-format)" >&2
  exit 2
fi
bad=()
while IFS= read -r -d '' file; do
  "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files -z -- '*.cc' '*.h')
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted (clang-format -i FILE): %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: all files formatted"
