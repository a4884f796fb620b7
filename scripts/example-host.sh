# The start shared by the scripts that run an example host script on a fresh
# demo database and show what it did. Sourced, not run:
#
#   source "$(dirname "$0")/example-host.sh" NAME SCRIPT.jsonl BUILD_DIR
#
# Sets repo, build, host (the built `mervox`), script, out ($build/NAME,
# emptied, with site/forms/ in it; the current directory from here on, where
# the script finds demo.db) and scratch (removed on exit); runs the script
# into answers.jsonl and stops when a request failed. Then
#   answer_to_file ID JSON_PATH FILE   writes a value of an answer raw (CR LF kept)
#   answer_text ID JSON_PATH           prints it
example_name=$1
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${3:-build}" && pwd)
host="$build/mervox"
script="$repo/examples/$2"
out="$build/$example_name"

[[ -x "$host" ]] || { echo "$example_name: $host is not built" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/site/forms"
cd "$out"  # the script names its database relative to here: demo.db

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$host" init-db demo.db >/dev/null
"$host" host <"$script" >answers.jsonl
if grep -q '"ok":false' answers.jsonl; then
  echo "$example_name: a request failed:" >&2
  grep '"ok":false' answers.jsonl >&2
  exit 1
fi

# The answer line of a request id, as a file for sqlite3's JSON functions.
answer() {
  grep -F "{\"id\":\"$1\"," answers.jsonl >"$scratch/answer.json" ||
    { echo "$example_name: no answer for \"$1\"" >&2; exit 1; }
}
answer_to_file() {
  answer "$1"
  sqlite3 -batch :memory: \
    "SELECT writefile('$3', json_extract(CAST(readfile('$scratch/answer.json') AS TEXT), '$2'));" \
    >/dev/null
}
answer_text() {
  answer_to_file "$1" "$2" "$scratch/value.txt"
  cat "$scratch/value.txt"
}
