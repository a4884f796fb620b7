#!/usr/bin/env bash
# Checks once, against a site's own SQL Server, what the tests of this
# repository can only check against a server played by a test driver: run it
# with the connection string the site's pages use (a DSN or the string that
# OleDB.fAssembleString builds), after `mervox` is built:
#
#   scripts/check-sql-server.sh 'DSN=site;uid=web;pwd=...' [path/to/mervox]
#
# It only reads: nothing is written to the site's tables. Each check prints
# "ok" or "FAILED" with what it saw; the exit code is the number of failures.
# Errors of the server show with the names of the connection string and of the
# data source replaced by ***, as every error of the library does.
set -uo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 CONNECTION_STRING [MERVOX]" >&2
  exit 64
fi
cs=$1
here=$(cd "$(dirname "$0")/.." && pwd)
mervox=${2:-$here/build/mervox}
if [[ ! -x "$mervox" ]]; then
  echo "check-sql-server: $mervox is not built (cmake --preset default && cmake --build --preset default)" >&2
  exit 64
fi
crlf=$'\r\n'
failures=0

# check NAME EXPECTED_EXIT PATTERN SQL: runs general.GetSqlValue; the exit code
# must be EXPECTED_EXIT and its output (answer and error) must hold PATTERN.
check() {
  local name=$1 want_exit=$2 pattern=$3 sql=$4 out rc
  out=$("$mervox" call --verbose general.GetSqlValue "$sql" "$cs" 2>&1)
  rc=$?
  if [[ $rc -eq $want_exit && "$out" == *"$pattern"* ]]; then
    echo "ok      $name"
  else
    echo "FAILED  $name (exit $rc, wanted $want_exit with \"$pattern\"):"
    sed 's/^/          /' <<<"$out"
    failures=$((failures + 1))
  fi
}

# The open: the driver, the T-SQL dialect, and text that passes as UTF-8 (the
# session reads NCHAR(233) back; with another client character set the open is
# refused and names ClientCharset).
check "open, T-SQL, text as UTF-8" 0 ", T-SQL)" "SELECT 1"
# Characters outside Latin-1 survive a round trip.
check "text round trip" 0 "Zoë ∑ Dvořák" "SELECT N'Zoë ∑ Dvořák'"
# Lock waits end after 5 seconds, as on the embedded engine.
check "lock wait of 5 seconds" 0 "5000" "SELECT @@LOCK_TIMEOUT"
# A statement refused inside a batch fails the batch, though the server ran on.
check "error after the first statement" 1 "mervox check: refused" \
  "SELECT 1 AS a${crlf}RAISERROR('mervox check: refused', 16, 1)${crlf}SELECT 2 AS b"
# Messages of severity 10 or less (PRINT) are no error.
check "PRINT is no error" 0 "3" "PRINT 'mervox check'${crlf}SELECT 3 AS c"
# What a unit of work needs: an application lock owned by a transaction (the
# writers run one at a time), APPLOCK_MODE and XACT_STATE for the login.
check "the unit of work's lock" 0 "0|NoLock|0" \
  "BEGIN TRANSACTION${crlf}DECLARE @r int${crlf}EXEC @r = sp_getapplock @Resource = N'mervox check', @LockMode = N'Exclusive', @LockOwner = N'Transaction', @LockTimeout = 5000${crlf}COMMIT TRANSACTION${crlf}SELECT CONVERT(varchar(9), @r) + '|' + APPLOCK_MODE(N'public', N'mervox check', N'Transaction') + '|' + CONVERT(varchar(9), XACT_STATE())"
# The server's own name for the database is hidden when an error echoes it.
check "names hidden in errors" 1 "database ***" \
  "DECLARE @d nvarchar(128) = DB_NAME()${crlf}RAISERROR(N'mervox check: database %s', 16, 1, @d)"

cat <<'EOF'
By hand, once: run `mervox host --verbose` with two requests that read a
table, restart the SQL Server service (or KILL the session) between them: the
second answers, from a session opened again.
EOF
exit "$failures"
