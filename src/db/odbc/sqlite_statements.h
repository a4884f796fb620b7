// SqliteStatements: how an ODBC session on SQLite runs the adapted statements,
// keeping per session what the driver would otherwise do again at every run:
// - a read-only SELECT sent again stays prepared on a statement handle of its
//   own (SQLPrepare once, SQLExecute at each run), with its columns as the driver
//   described them and the engine's names; its text is read for parameters
//   once. The driver types a column without a declared type by its value in
//   the first row, but only in the run after a prepare: in a kept SELECT such
//   a column takes the type the driver gives a value of the class that the
//   engine hands over in the first row of each run (watched through the
//   engine's trace hook; while the driver traces the connection itself,
//   TraceFile, such a SELECT is prepared for each run instead);
// - any other statement runs with SQLExecDirect on a spare handle, reused
//   instead of allocated anew;
// - the engine's column names are read from the statement the driver prepared,
//   so that a statement is parsed once. Only where a parameter marker stands in
//   a column's name (the engine names "@ref" what the driver got as "?") is the
//   named text prepared again for its names.
// A kept SELECT that the engine had to prepare again (the schema changed) and
// whose columns changed since is dropped and run afresh: a read-only statement,
// so running it twice changes nothing. Bounded (least recently used first);
// belongs to the session's thread.
#pragma once

#include <sql.h>

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/odbc/odbc_error.h"
#include "db/odbc/odbc_statement.h"
#include "db/odbc/sql_text.h"
#include "db/sqlite_dialect/session_hooks.h"
#include "mervox/db/connection.h"

namespace mervox::db::odbc {

class SqliteStatements {
 public:
  // At most this many texts are remembered, each kept SELECT with its handle.
  static constexpr size_t kEntries = 128;
  // At most this many spare handles wait for a statement.
  static constexpr size_t kSpares = 4;

  // dbc, redactor and hooks (of the same connection) must outlive this.
  // watch_rows: whether the engine's trace hook is free for watching the first
  // row of a run (the driver does not trace).
  SqliteStatements(SQLHDBC dbc, const Redactor& redactor, sqlite::SessionHooks* hooks,
                   bool watch_rows);
  ~SqliteStatements();
  SqliteStatements(const SqliteStatements&) = delete;
  SqliteStatements& operator=(const SqliteStatements&) = delete;

  // Runs one adapted statement to its end with the params whose names it uses
  // bound as markers (names: the declared ones, none outside a procedure).
  // Returns its first result with columns, named as the engine names them
  // when used (the caller keeps it). Raises DbError.
  ResultRows Run(const std::string& statement, const std::vector<std::string>& names,
                 const std::vector<Parameter>& params, bool used);

  // Frees every handle (before the connection closes).
  void Clear() noexcept;

 private:
  struct Entry {
    PositionalStatement positional;
    int runs = 0;                       // how often it ran afresh since it was kept
    std::unique_ptr<Statement> handle;  // a kept SELECT's, prepared
    std::vector<Column> columns;        // a kept SELECT's, as described
    std::vector<std::string> names;     // a kept SELECT's, the engine's
    std::vector<std::string> declared;  // a kept SELECT's names and declared types
    std::vector<int> undeclared;        // a kept SELECT's columns without a declared type
    sqlite3_stmt* engine = nullptr;     // the driver's statement of the handle
    int reprepared = 0;                 // how often the engine prepared it again
  };
  using Lru = std::list<std::pair<std::string, Entry>>;

  // The entry of statement with names, made (its text read) when new.
  Entry& Find(const std::string& statement, const std::vector<std::string>& names);
  // Runs a kept SELECT; nothing when its handle had to be dropped (the
  // engine's statement is gone or its columns changed): run it afresh.
  std::optional<ResultRows> RunKept(Entry& e, const std::vector<Parameter>& params);
  // Runs on a spare handle; at the second run (a text sent once is never
  // kept) keeps the handle when e is a SELECT that can stay prepared.
  ResultRows RunFresh(Entry& e, const std::string& statement, const std::vector<Parameter>& params,
                      bool used);
  // Binds the params that e's markers stand for, in their order.
  static void Bind(const Entry& e, const std::vector<Parameter>& params, ParameterBuffers* buffers);
  // Whether the engine statement of a kept e is gone, or was prepared again
  // with other columns than those kept.
  bool Stale(Entry& e);
  // Whether the driver's statement can stay prepared.
  bool Keepable(sqlite3_stmt* engine);
  // The columns of a run of kept e whose first row held values of classes
  // (SQLITE_INTEGER ... SQLITE_NULL) in its undeclared columns.
  std::vector<Column> ColumnsOfRun(const Entry& e, const std::vector<int>& classes) const;
  // The engine's trace hook while a kept SELECT with undeclared columns runs:
  // notes the classes of the first row's values.
  static int OnTrace(unsigned type, void* self, void* stmt, void* unused);
  void Drop(Entry& e) noexcept;

  // The statement the driver prepared from text and still holds (the newest
  // of that text), or null.
  sqlite3_stmt* EngineStatement(const std::string& text) const;
  // The engine's names for the columns of statement, which the driver ran as
  // text: read from engine where the texts name them alike, else from
  // statement prepared again; empty when unknown.
  std::vector<std::string> EngineNames(sqlite3_stmt* engine, const std::string& statement,
                                       const std::string& text);

  std::unique_ptr<Statement> TakeSpare();
  void GiveSpare(std::unique_ptr<Statement> st) noexcept;

  SQLHDBC dbc_;
  const Redactor& redactor_;
  sqlite::SessionHooks* hooks_;
  Lru lru_;  // most recently used first
  std::unordered_map<std::string, Lru::iterator> by_key_;
  std::vector<std::unique_ptr<Statement>> spares_;
  bool watch_rows_;
  // How the driver describes a column without a declared type by the class of
  // its first value (index: the SQLITE_* class), learned once from the driver.
  std::vector<Column> guesses_;
  bool guesses_learned_ = false;
  // The run being watched.
  sqlite3_stmt* watched_ = nullptr;
  const std::vector<int>* watched_columns_ = nullptr;
  std::vector<int> first_row_;  // classes of the undeclared columns
  bool row_seen_ = false;
};

}  // namespace mervox::db::odbc
