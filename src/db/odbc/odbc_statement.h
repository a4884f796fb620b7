// One ODBC statement handle of a session: runs a text, walks its results and
// reads their rows. Raises DbError (redacted) for anything the driver refuses,
// also when a call succeeds "with information" that holds a failure (SQL
// Server runs the rest of a batch after a refused statement and tells of it
// so). Belongs to the session's thread; freed with the object.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "db/odbc/odbc_error.h"
#include "db/odbc/odbc_values.h"

namespace mervox::db::odbc {

// SQL Server's error for a lock wait past SET LOCK_TIMEOUT.
constexpr int kLockTimeoutError = 1222;

// The rows of one result.
struct ResultRows {
  bool has_columns = false;
  std::vector<std::string> names;
  std::vector<std::vector<Variant>> rows;
  std::vector<Column> columns;  // as the driver described them (when kept)
};

class Statement {
 public:
  Statement(SQLHDBC dbc, Dialect dialect, const Redactor& redactor);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT handle() const { return stmt_; }

  // Runs sql with the parameters bound so far. A statement that touched no
  // rows is no failure.
  void ExecDirect(const std::string& sql);
  // Prepares sql for Execute, which runs it with the parameters bound so far
  // (as ExecDirect does), as often as asked.
  void Prepare(const std::string& sql);
  void Execute();
  // Closes the current result and forgets the bound parameters, so that the
  // handle can run a statement again. Never raises.
  void Close() noexcept;
  // Whether the current result has columns; then reads its rows when keep.
  // columns, when given, are those of the result as described before.
  ResultRows ReadResult(bool keep, const std::vector<Column>* columns = nullptr);
  // Moves to the next result of a batch; false when there is none. Raises
  // when the statement that gives the next result failed.
  bool NextResult();

  // Every result in order: the first one with columns (first_only) or the
  // last one with columns. columns, when given, are those of the first result.
  ResultRows ReadAllResults(bool first_only, const std::vector<Column>* columns = nullptr);

  // Raises the DbError of the statement's diagnostics.
  [[noreturn]] void Fail();

 private:
  // Raises error, a lock or query timeout in the embedded engine's words.
  [[noreturn]] void Raise(DbError error);
  // Raises for an error, or for information whose records hold a failure.
  void Check(SQLRETURN rc);

  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  Dialect dialect_;
  const Redactor& redactor_;
};

}  // namespace mervox::db::odbc
