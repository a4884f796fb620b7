#include "db/odbc/odbc_backend.h"

#include <dlfcn.h>
#include <odbcinst.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "db/busy_timeout.h"
#include "db/odbc/odbc_statement.h"
#include "db/odbc/sql_text.h"
#include "db/sqlite_dialect/adapt_cache.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/error_text.h"
#include "db/sqlite_dialect/extension.h"
#include "db/sqlite_dialect/procedure_text.h"
#include "mervox/env.h"
#include "mervox/text.h"

namespace mervox::db::odbc {
namespace {

std::string Info(SQLHDBC dbc, SQLUSMALLINT what) {
  char buf[256] = {0};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, what, buf, sizeof buf, &length))) return "";
  return text::MakeValidUtf8(buf);
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  return text::InStr(text::UCase(haystack), text::UCase(needle)) > 0;
}

// The SQL of the DBMS a driver reports, when the library can speak it. Of the
// T-SQL servers only SQL Server: the classes and the unit of work use what
// only it has (SCOPE_IDENTITY, application locks, XACT_STATE).
std::optional<Dialect> DialectOf(const std::string& dbms) {
  if (text::EqualsNoCase(dbms, "SQLite")) return Dialect::kSqlite;
  if (ContainsNoCase(dbms, "SQL Server")) return Dialect::kTsql;
  return std::nullopt;
}

// The SQLite ODBC driver loads the driver manager's configuration library
// itself to read a data source, and unloads it again after the connect, which
// drops that library's cached configuration without freeing it. Held loaded
// for the life of the process, the cache stays in use instead.
void KeepConfigurationLibraryLoaded() {
  static const bool done = [] {
    for (const char* name : {"libodbcinst.so.2", "libodbcinst.so"}) {
      if (dlopen(name, RTLD_LAZY | RTLD_NODELETE)) return true;
    }
    return false;
  }();
  (void)done;
}

// Whether the SQLite driver traces the connection (its TraceFile attribute, in
// the string or in the data source), which takes the engine's trace hook.
bool DriverTraces(const std::string& connection_string) {
  std::string dsn;
  for (const auto& [key, value] : ConnectionAttributes(connection_string)) {
    if (text::EqualsNoCase(key, "TraceFile") && !text::Trim(value).empty()) return true;
    if (text::EqualsNoCase(key, "DSN")) dsn = text::Trim(value);
  }
  if (dsn.empty()) return false;
  char buf[1024] = {0};
  SQLGetPrivateProfileString(dsn.c_str(), "TraceFile", "", buf, sizeof buf, "odbc.ini");
  return !text::Trim(buf).empty();
}

}  // namespace

std::unique_ptr<OdbcSession> OdbcSession::Open(const std::string& connection_string) {
  KeepConfigurationLibraryLoaded();
  std::unique_ptr<OdbcSession> s(new OdbcSession());
  s->connection_string_ = connection_string;
  s->redactor_ = Redactor(connection_string);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &s->env_))) {
    s->env_ = SQL_NULL_HENV;
    throw OdbcError(kDbErrOpen, "The ODBC driver manager could not be started.");
  }
  SQLSetEnvAttr(s->env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, s->env_, &s->dbc_))) {
    s->dbc_ = SQL_NULL_HDBC;
    throw DiagnosticError(kDbErrOpen, SQL_HANDLE_ENV, s->env_, s->redactor_,
                          "The ODBC connection could not be opened: ");
  }
  s->Connect();
  return s;
}

void OdbcSession::Connect() {
  SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kLoginTimeoutSeconds)), 0);
  sqlite::TakeLoadedHooks();  // none of another connect may count for this one
  // No completed string is asked back: it would hold the password too.
  SQLRETURN rc = SQLDriverConnect(
      dbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection_string_.c_str())),
      static_cast<SQLSMALLINT>(connection_string_.size()), nullptr, 0, nullptr,
      SQL_DRIVER_NOPROMPT);
  sqlite::SessionHooks* hooks = sqlite::TakeLoadedHooks();
  if (!SQL_SUCCEEDED(rc)) FailConnection(kDbErrOpen, "The ODBC connection could not be opened: ");
  connected_ = true;
  // What the driver names of the data source (also what a DSN keeps in
  // odbc.ini) is hidden in every error text too.
  for (SQLUSMALLINT what : {SQL_SERVER_NAME, SQL_DATABASE_NAME, SQL_USER_NAME}) {
    redactor_.Hide(Info(dbc_, what));
  }

  std::string dbms = Info(dbc_, SQL_DBMS_NAME);
  std::string driver = Info(dbc_, SQL_DRIVER_NAME);
  description_ = "odbc (driver " + driver + " " + Info(dbc_, SQL_DRIVER_VER) + ", " + dbms + " " +
                 Info(dbc_, SQL_DBMS_VER);
  std::optional<Dialect> dialect = DialectOf(dbms);
  if (!dialect) {
    throw OdbcError(kDbErrOpen, redactor_.Apply("The ODBC data source is a \"" + dbms +
                                                "\" database; the classes speak the SQL of "
                                                "SQL Server, or of SQLite through its driver."));
  }
  dialect_ = *dialect;
  description_ += dialect_ == Dialect::kSqlite ? ", SQLite dialect)" : ", T-SQL)";
  if (dialect_ == Dialect::kSqlite) {
    SetUpSqlite(hooks);
  } else {
    SetUpTsql();
  }
}

void OdbcSession::SetUpSqlite(sqlite::SessionHooks* hooks) {
  if (!hooks) {
    throw OdbcError(kDbErrOpen,
                    "The ODBC data source is an SQLite database without the "
                    "functions of ours: add LoadExt=" +
                        sqlite::ExtensionModulePath() +
                        " to its connection string or data source.");
  }
  hooks_ = hooks;
  sqlite3* db = hooks->db();
  // WAL mode as on the embedded engine (it stays with the file; a database
  // that cannot switch keeps its mode). It is also the first read of the
  // file: one that is no database fails the open, as on the embedded engine.
  sqlite3_busy_handler(db, &OdbcSession::WaitWhileBusy, this);
  if (OnEngine([&] { return hooks->ExecInternal("PRAGMA journal_mode=WAL"); }) != SQLITE_OK) {
    int code = sqlite3_extended_errcode(db);
    if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) {
      throw OdbcError(kDbErrOpen, redactor_.Apply(sqlite::ErrorText(code, sqlite3_errmsg(db), db)),
                      code);
    }
  }
  // A commit is on the disk when it returns, as on the embedded engine,
  // whatever the driver's SyncPragma says.
  CheckEngine(OnEngine([&] { return hooks->ExecInternal("PRAGMA synchronous=FULL"); }));
  hooks->ClearTaint();  // the driver's own setup, the same for every connection
  statements_ =
      std::make_unique<SqliteStatements>(dbc_, redactor_, hooks, !DriverTraces(connection_string_));
  struct stat st;
  const char* file = sqlite3_db_filename(db, "main");
  if (file && *file && stat(file, &st) == 0) {
    identity_ = "sqlite-file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
}

int OdbcSession::WaitWhileBusy(void* self, int attempts) {
  auto* s = static_cast<OdbcSession*>(self);
  // The driver waits for its own statements, as long as its Timeout says,
  // and runs them again itself: a wait here too would double it.
  if (!s->on_engine_) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (!s->busy_since_) {
    s->busy_since_ = now;
    s->busy_limit_ = std::chrono::milliseconds(BusyTimeoutMs());
  }
  if (now - *s->busy_since_ >= s->busy_limit_) return 0;
  // Short steps, varied a little per process, as the embedded engine waits.
  static thread_local uint32_t jitter = static_cast<uint32_t>(getpid()) * 2654435761u;
  jitter = jitter * 1664525u + 1013904223u;
  const int step_us = std::min(100 << std::min(attempts, 5), 2000) + static_cast<int>(jitter % 250);
  std::this_thread::sleep_for(std::chrono::microseconds(step_us));
  return 1;
}

int OdbcSession::OnEngine(const std::function<int()>& statement) {
  on_engine_ = true;
  busy_since_.reset();
  const int rc = statement();
  on_engine_ = false;
  return rc;
}

OdbcSession::~OdbcSession() {
  if (connected_) {
    RollbackWrite();
    statements_.reset();
    if (hooks_) hooks_->FinalizeKept();  // the driver's connection closes only without them
    SQLDisconnect(dbc_);                 // frees the hooks with the driver's connection
  }
  hooks_ = nullptr;
  if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void OdbcSession::FailConnection(int32_t number, std::string_view context) {
  throw DiagnosticError(number, SQL_HANDLE_DBC, dbc_, redactor_, context);
}

void OdbcSession::CheckEngine(int rc) {
  if (rc == SQLITE_OK) return;
  sqlite3* db = hooks_->db();
  int code = sqlite3_extended_errcode(db);
  throw OdbcError(kDbErrStatement, redactor_.Apply(sqlite::ErrorText(code, sqlite3_errmsg(db), db)),
                  code);
}

std::string OdbcSession::Describe() const { return description_; }

void OdbcSession::SetAutocommit(bool on) {
  SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                                       on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                   SQL_IS_UINTEGER);
  if (!SQL_SUCCEEDED(rc)) FailConnection(kDbErrStatement, "");
  manual_commit_ = !on;
}

void OdbcSession::BeginWrite() {
  if (dialect_ == Dialect::kTsql) {
    RunTsql([this] { BeginTsqlUnit(); }, /*controls_transaction=*/false);
    return;
  }
  SetAutocommit(false);
  // The driver begins a deferred transaction at its next statement; a write
  // that changes nothing takes the write lock now, as BEGIN IMMEDIATE does.
  try {
    statements_->Run("DELETE FROM mervox_procedure WHERE 0 = 1", {}, {}, /*used=*/false);
    // After the engine itself ended a transaction (a trigger's RAISE(ROLLBACK))
    // the driver still believes one is open and begins none: the unit's later
    // statements would each commit at once. Begin it on the engine directly.
    if (sqlite3_get_autocommit(hooks_->db())) {
      CheckEngine(OnEngine([this] { return hooks_->ExecInternal("BEGIN IMMEDIATE"); }));
    }
  } catch (...) {
    RollbackWrite();
    throw;
  }
  hooks_->batch().now = CurrentClock().Now();
}

void OdbcSession::CommitWrite() {
  if (dialect_ == Dialect::kTsql) {
    CommitTsqlUnit();
    return;
  }
  hooks_->batch().now.reset();
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT))) {
    DbError error = DiagnosticError(kDbErrStatement, SQL_HANDLE_DBC, dbc_, redactor_);
    RollbackWrite();
    throw error;
  }
  // A transaction the driver does not know of (begun above) ends here.
  if (!sqlite3_get_autocommit(hooks_->db())) {
    const int rc = OnEngine([this] { return hooks_->ExecInternal("COMMIT"); });
    try {
      CheckEngine(rc);
    } catch (...) {
      RollbackWrite();
      throw;
    }
  }
  SetAutocommit(true);
}

void OdbcSession::RollbackWrite() noexcept {
  if (hooks_) hooks_->batch().now.reset();
  if (manual_commit_) {
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)),
                      SQL_IS_UINTEGER);
    manual_commit_ = false;
  }
  unit_ended_ = false;
  // A transaction the driver does not know of (a batch's own BEGIN).
  if (hooks_ && !sqlite3_get_autocommit(hooks_->db())) {
    OnEngine([this] { return hooks_->ExecInternal("ROLLBACK"); });
  }
}

bool OdbcSession::InTransaction() const {
  if (hooks_) return !sqlite3_get_autocommit(hooks_->db());
  return manual_commit_ && !unit_ended_;
}

bool OdbcSession::ResetForReuse() {
  if (tainted_ || (hooks_ && hooks_->tainted())) return false;
  RollbackWrite();
  if (manual_commit_ || (hooks_ && !sqlite3_get_autocommit(hooks_->db()))) return false;
  if (hooks_) hooks_->Reset();
  idle_ = true;
  return true;
}

bool OdbcSession::Alive() const {
  if (hooks_) {
    // SQLite: the file it opened must still carry its name; a session on a
    // deleted or replaced file would answer from the old one.
    int moved = 1;
    return sqlite3_file_control(hooks_->db(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
               SQLITE_OK &&
           moved == 0;
  }
  SQLUINTEGER dead = SQL_CD_FALSE;
  if (!SQL_SUCCEEDED(
          SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead, nullptr))) {
    return true;  // a driver that cannot tell: the next statement will
  }
  return dead != SQL_CD_TRUE;
}

Recordset OdbcSession::Execute(const std::string& sql, std::string* adapted) {
  RefuseNul(sql, BackendKind::kOdbc, 0);
  if (dialect_ == Dialect::kSqlite) return ExecuteSqlite(sql, adapted);
  if (LeavesSessionState(sql)) tainted_ = true;
  Recordset result;
  RunTsql(
      [&] {
        Statement st(dbc_, dialect_, redactor_);
        st.ExecDirect(sql);
        ResultRows rows = st.ReadAllResults(/*first_only=*/true);
        result =
            rows.has_columns ? Recordset(std::move(rows.names), std::move(rows.rows)) : Recordset();
      },
      ControlsTransaction(sql));
  return result;
}

Recordset OdbcSession::ExecuteSqlite(const std::string& sql, std::string* adapted) {
  hooks_->batch().identity.reset();
  std::shared_ptr<const sqlite::CachedBatch> cached = sqlite::AdaptCached(sql);
  const sqlite::AdaptedBatch& batch = cached->batch;
  *adapted = cached->joined;
  if (!batch.refused.empty()) throw OdbcError(kDbErrStatement, batch.refused);
  if (batch.uses_catalogue) CheckEngine(OnEngine([this] { return hooks_->EnsureCatalogue(); }));
  Recordset first;
  bool have_first = false;
  for (const std::string& statement : batch.statements) {
    ResultRows rows = statements_->Run(statement, {}, {}, /*used=*/!have_first);
    if (!have_first && rows.has_columns) {
      first = Recordset(std::move(rows.names), std::move(rows.rows));
      have_first = true;
    }
  }
  return first;
}

}  // namespace mervox::db::odbc
