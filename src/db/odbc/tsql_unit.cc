// The SQL Server side of OdbcSession: what a new session checks, a unit of
// work's transaction on the server, and the second try of a pooled session
// whose link the server dropped.
#include <sqlext.h>

#include <string>
#include <utility>

#include "db/busy_timeout.h"
#include "db/odbc/odbc_backend.h"
#include "db/odbc/odbc_statement.h"
#include "mervox/text.h"

namespace mervox::db::odbc {
namespace {

std::string WaitMs() { return std::to_string(BusyTimeoutMs()); }

// Once per new session: lock waits end as the embedded engine's busy wait
// does; é must read back as it was sent, else the driver converts text with
// another character set and would store it corrupted; and the server names
// itself, its database and the login (errors hide these too; a unit of work
// joins another spelling of a string that reaches the same).
std::string SessionSetup() {
  return "SET LOCK_TIMEOUT " + WaitMs() +
         "\r\n"
         "SELECT NCHAR(233) AS probe, CONVERT(nvarchar(128), SERVERPROPERTY('ServerName')) AS "
         "server_name, DB_NAME() AS database_name, SUSER_SNAME() AS login_name";
}

// The start of a unit. With autocommit off the driver runs in implicit
// transactions; BEGIN TRANSACTION then opens two levels and its COMMIT leaves
// the one that the unit commits, open from now on. The application lock
// belongs to that transaction: units (the writers) run one at a time on a
// database, each waiting for another as on the embedded engine, and no two
// saves can deadlock; the server ends it with the transaction, so the lock
// also tells later that the transaction is still the unit's own.
std::string BeginUnit() {
  return "BEGIN TRANSACTION\r\n"
         "DECLARE @mervox_lock int\r\n"
         "EXEC @mervox_lock = sp_getapplock @Resource = N'mervox unit of work', @LockMode = "
         "N'Exclusive', @LockOwner = N'Transaction', @LockTimeout = " +
         WaitMs() +
         "\r\n"
         "COMMIT TRANSACTION\r\n"
         "SELECT @mervox_lock AS lock_status, @@TRANCOUNT AS tran_count";
}

// Whether the transaction open now is the unit's: its lock held, one level,
// committable.
constexpr char kUnitCheck[] =
    "SELECT APPLOCK_MODE(N'public', N'mervox unit of work', N'Transaction') AS lock_mode, "
    "@@TRANCOUNT AS tran_count, XACT_STATE() AS xact_state";

std::string TextOf(const Variant& v) { return v.IsNull() ? std::string() : CStr(v); }

// A number the server answered; -999 for anything else.
int64_t NumberOf(const Variant& v) {
  if (v.IsNull()) return -999;
  try {
    return static_cast<int64_t>(CDbl(v));
  } catch (const AutomationError&) {
    return -999;
  }
}

// The single row of a check; empty when the server answered otherwise.
std::vector<Variant> OneRow(Statement& st, const std::string& sql, size_t columns) {
  st.ExecDirect(sql);
  ResultRows rows = st.ReadAllResults(/*first_only=*/true);
  if (rows.rows.size() != 1 || rows.rows[0].size() != columns) return {};
  return std::move(rows.rows[0]);
}

}  // namespace

void OdbcSession::SetUpTsql() {
  Statement st(dbc_, dialect_, redactor_);
  std::vector<Variant> row = OneRow(st, SessionSetup(), 4);
  if (row.empty()) {
    throw OdbcError(kDbErrOpen, "The server gave no answer to the session's check of text.");
  }
  for (size_t i = 1; i < row.size(); ++i) redactor_.Hide(TextOf(row[i]));
  const std::string probe = TextOf(row[0]);
  if (probe != "\u00e9") {
    throw OdbcError(kDbErrOpen,
                    redactor_.Apply("The ODBC data source does not pass text as UTF-8: the "
                                    "server's \"\u00e9\" (NCHAR(233)) read back as \"" +
                                    probe +
                                    "\", so text would be stored corrupted. Give ClientCharset "
                                    "= UTF-8 in its data source (or ClientCharset=UTF-8 in the "
                                    "connection string; for FreeTDS also client charset = "
                                    "UTF-8 in freetds.conf)."));
  }
  identity_ = "tsql:" + TextOf(row[1]) + "\n" + TextOf(row[2]) + "\n" + text::LCase(TextOf(row[3]));
}

void OdbcSession::RunTsql(const std::function<void()>& request, bool controls_transaction) {
  const bool first_since_idle = std::exchange(idle_, false);
  const bool in_unit = manual_commit_ && !unit_ended_;
  try {
    request();
  } catch (const DbError& e) {
    if (in_unit) {
      bool stands = false;
      try {
        stands = TsqlUnitStands();
      } catch (const DbError&) {
      }
      if (!stands) TsqlUnitEnded();
      throw;
    }
    // A request that may have run on the server is never sent twice: only the
    // first of a session that lay in the pool, outside a transaction.
    if (!first_since_idle || manual_commit_ || (e.sqlstate() != "08S01" && Alive())) throw;
    Reconnect();
    request();
    return;
  }
  if (in_unit && controls_transaction) {
    bool stands = false;
    try {
      stands = TsqlUnitStands();
    } catch (const DbError&) {
    }
    if (!stands) TsqlUnitEnded();
  }
}

void OdbcSession::BeginTsqlUnit() {
  if (manual_commit_) RollbackWrite();  // what the server left of an ended unit
  SetAutocommit(false);
  try {
    Statement st(dbc_, dialect_, redactor_);
    std::vector<Variant> row = OneRow(st, BeginUnit(), 2);
    const int64_t status = row.empty() ? -999 : NumberOf(row[0]);
    if (status == -1) {
      throw OdbcError(kDbErrStatement,
                      "The database is busy: another connection kept it locked for longer than " +
                          BusyTimeoutText(BusyTimeoutMs()) +
                          " (another unit of work held its lock).");
    }
    if (status < 0) {
      throw OdbcError(kDbErrStatement,
                      "The server refused the unit of work its lock "
                      "(sp_getapplock answered " +
                          std::to_string(status) + ").");
    }
    if (NumberOf(row[1]) != 1) {
      throw OdbcError(kDbErrStatement,
                      "The driver keeps no transaction open with autocommit off (@@TRANCOUNT " +
                          TextOf(row[1]) + "), so no unit of work can begin.");
    }
  } catch (...) {
    RollbackWrite();
    throw;
  }
}

bool OdbcSession::TsqlUnitStands() {
  Statement st(dbc_, dialect_, redactor_);
  std::vector<Variant> row = OneRow(st, kUnitCheck, 3);
  return !row.empty() && TextOf(row[0]) == "Exclusive" && NumberOf(row[1]) == 1 &&
         NumberOf(row[2]) == 1;
}

void OdbcSession::TsqlUnitEnded() {
  unit_ended_ = true;
  // Autocommit stays off: what runs until the unit begins again is contained.
  SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
}

void OdbcSession::CommitTsqlUnit() {
  bool stands = false;
  try {
    stands = !unit_ended_ && TsqlUnitStands();
  } catch (...) {
    RollbackWrite();
    throw;
  }
  if (!stands) {
    RollbackWrite();
    throw OdbcError(kDbErrStatement,
                    "The server ended the transaction of the unit of work before its commit; "
                    "what the unit still held was rolled back.");
  }
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT))) {
    DbError error = DiagnosticError(kDbErrStatement, SQL_HANDLE_DBC, dbc_, redactor_);
    RollbackWrite();
    throw error;
  }
  SetAutocommit(true);
}

void OdbcSession::Reconnect() {
  if (connected_) SQLDisconnect(dbc_);
  connected_ = false;
  manual_commit_ = false;
  unit_ended_ = false;
  tainted_ = false;
  Connect();
}

}  // namespace mervox::db::odbc
