// The ODBC backend: one connection through the unixODBC driver manager. The
// connection string goes to the driver manager unchanged; the data source's
// DBMS (SQLGetInfo SQL_DBMS_NAME) picks the dialect:
// - SQL Server gets the library's statements as they stand, batches and all,
//   and procedures as {? = call name(?, ...)}. At the open the session checks
//   that text passes as UTF-8 and sets the embedded engine's 5 second lock
//   wait; a unit of work takes an application lock (writers one at a time, as
//   on the embedded engine) and checks before it commits that the server has
//   not ended its transaction (tsql_unit.cc);
// - SQLite (through the SQLite ODBC driver, with our extension loaded, see
//   db/sqlite_dialect/extension.h) gets what the embedded engine gets: the dialect,
//   the functions of ours, procedures from table mervox_procedure, the same
//   5 second busy wait, durable commits (synchronous FULL) and WAL mode; its
//   statements run as sqlite_statements.h says (SELECTs kept prepared);
// - any other DBMS is refused at the open.
// A unit of work is autocommit off and SQLEndTran. Belongs to one thread.
// Sessions are reused through the thread's pool (session_pool.h); a pooled
// session to a server that dropped it is opened again for its first request.
#pragma once

#include <sql.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/backend.h"
#include "db/odbc/odbc_error.h"
#include "db/odbc/odbc_statement.h"
#include "db/odbc/odbc_values.h"
#include "db/odbc/sqlite_statements.h"
#include "db/sqlite_dialect/session_hooks.h"

namespace mervox::db::odbc {

// How long opening a connection may take, as ADO's default.
constexpr int kLoginTimeoutSeconds = 15;

class OdbcSession : public Backend {
 public:
  // Connects; raises DbError (kDbErrOpen) with the driver's SQLSTATE and
  // messages, never the connection string, user or password.
  static std::unique_ptr<OdbcSession> Open(const std::string& connection_string);
  ~OdbcSession() override;
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  Recordset Execute(const std::string& sql, std::string* adapted) override;
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params,
                                std::string* adapted) override;
  // Autocommit off; on SQLite the write lock is taken at once, waiting up to
  // the busy timeout, and getdate() is fixed for the unit.
  void BeginWrite() override;
  // SQLEndTran commit, then autocommit on; a refused commit rolls back and raises.
  void CommitWrite() override;
  void RollbackWrite() noexcept override;
  bool InTransaction() const override;
  std::string Describe() const override;
  // SQL Server: the server, database and login the server names for itself;
  // SQLite: the file's device and inode. "" when unknown.
  std::string ServerIdentity() const override { return identity_; }

  Dialect dialect() const { return dialect_; }

  // Brings the session back to the state of a new one for its next user:
  // rolls back an open transaction, autocommit on, per-batch state forgotten.
  // False when that cannot be vouched for (a statement changed session
  // settings, temp objects or the transaction on its own, or the rollback
  // failed); such a session must be closed, not reused.
  bool ResetForReuse();
  // Whether the driver still holds the connection (a server may drop it and
  // the driver know it only once a call failed) and, on SQLite, the file it
  // opened still has its name (not deleted or replaced).
  bool Alive() const;

 private:
  OdbcSession() = default;
  // SQLDriverConnect and the setup of the dialect; raises DbError (kDbErrOpen).
  void Connect();
  void SetUpSqlite(sqlite::SessionHooks* hooks);
  [[noreturn]] void FailConnection(int32_t number, std::string_view context);
  void SetAutocommit(bool on);
  // SQLite: the engine's busy handler. The driver's statements wait as the
  // driver does (its Timeout, once); statements of ours on the engine itself
  // (OnEngine) as the embedded engine does, up to BusyTimeoutMs().
  static int WaitWhileBusy(void* self, int attempts);
  int OnEngine(const std::function<int()>& statement);

  // T-SQL (tsql_unit.cc). The check of text and the lock wait at the open.
  void SetUpTsql();
  // Runs a request on the server. In a unit, after a failure or a batch of
  // the page's own that controls transactions (controls_transaction), asks
  // whether the unit's transaction still stands. Outside one, the first
  // request of a pooled session whose link turns out lost opens the session
  // again and runs once more.
  void RunTsql(const std::function<void()>& request, bool controls_transaction);
  void BeginTsqlUnit();
  void CommitTsqlUnit();
  // Whether the unit's transaction is still the one it began (its lock held,
  // one level, committable); raises DbError when the server cannot be asked.
  bool TsqlUnitStands();
  // Notes that the unit's transaction no longer stands and rolls back what
  // the server left (a doomed transaction, one that a later statement began).
  void TsqlUnitEnded();
  void Reconnect();

  Recordset ExecuteSqlite(const std::string& sql, std::string* adapted);
  ProcedureResult CallSqliteProcedure(const std::string& name, const std::vector<Parameter>& params,
                                      std::string* adapted);
  ProcedureResult CallTsqlProcedure(const std::string& name, const std::vector<Parameter>& params);
  // Raises DbError for a failure of the SQLite engine that the hooks report.
  void CheckEngine(int rc);

  std::string connection_string_;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  Redactor redactor_;
  Dialect dialect_ = Dialect::kTsql;
  sqlite::SessionHooks* hooks_ = nullptr;         // SQLite: owned by the driver's connection
  std::unique_ptr<SqliteStatements> statements_;  // SQLite: how statements run
  bool manual_commit_ = false;                    // autocommit is off: a unit's transaction
  bool unit_ended_ = false;                       // T-SQL: the server ended the unit's transaction
  bool tainted_ = false;                          // a T-SQL batch changed session state
  bool idle_ = false;                             // pooled since its last request
  bool on_engine_ = false;                        // SQLite: a statement of ours runs
  std::optional<std::chrono::steady_clock::time_point> busy_since_;
  std::chrono::milliseconds busy_limit_{0};
  std::string identity_;
  std::string description_;
};

}  // namespace mervox::db::odbc
