/*
 * Runs SQL text on one ODBC statement handle and gathers the rows of its results. Return codes of
 * running, fetching and moving on pass through Check, which lets warnings go and sends failures to
 * Raise, where the dialect decides the wording. ReadAllResults alternates ReadResult and
 * NextResult until the batch is drained, so a failure in a late statement still surfaces. The
 * redactor is held by reference and must outlive the statement.
 */
#include "db/odbc/odbc_statement.h"

#include <sqlext.h>
#include <sqlite3.h>

#include <optional>
#include <string_view>

#include "db/busy_timeout.h"

namespace mervox::db::odbc {
namespace {

// The SQLite driver words an engine error "[SQLite]message (code)"; the
// engine's own words are what the embedded backend reports.
std::string EngineWords(const std::string& message, int code) {
  constexpr std::string_view kTag = "[SQLite]";
  const std::string suffix = " (" + std::to_string(code) + ")";
  // With code 5, "[SQLite]database is locked (5)" becomes "database is locked". Tag and suffix
  // cannot overlap, so the length below never wraps.
  if (message.rfind(kTag, 0) != 0 || !message.ends_with(suffix)) return message;
  return message.substr(kTag.size(), message.size() - kTag.size() - suffix.size());
}

}  // namespace

Statement::Statement(SQLHDBC dbc, Dialect dialect, const Redactor& redactor)
    : dialect_(dialect), redactor_(redactor) {
  // A refused allocation leaves its diagnostics on the connection, hence dbc here and not stmt_.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_))) {
    stmt_ = SQL_NULL_HSTMT;
    throw DiagnosticError(kDbErrStatement, SQL_HANDLE_DBC, dbc, redactor,
                          "The driver could not prepare a statement: ");
  }
}

Statement::~Statement() {
  if (stmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

void Statement::Fail() {
  Raise(DiagnosticError(kDbErrStatement, SQL_HANDLE_STMT, stmt_, redactor_));
}

void Statement::Raise(DbError error) {
  // Busy past the timeout, said as the embedded engine says it.
  if (dialect_ == Dialect::kTsql) {
    if (error.engine_code() == kLockTimeoutError) {
      throw OdbcError(kDbErrStatement,
                      "The database is busy: another connection kept it locked for longer than " +
                          BusyTimeoutText(BusyTimeoutMs()) + " (" + error.description() + ").",
                      error.engine_code(), error.sqlstate());
    }
    // Tested after the lock timeout, so an error that carries both keeps the lock wording.
    if (error.sqlstate() == "HYT00") {
      throw OdbcError(kDbErrStatement,
                      "The database is busy: the server did not answer within the driver's "
                      "query timeout (" +
                          error.description() + ").",
                      error.engine_code(), error.sqlstate());
    }
    throw error;
  }
  std::string words = EngineWords(error.description(), error.engine_code());
  // The low byte is the primary result code: the extended code 517 (2 * 256 + 5) also counts as
  // busy, 5.
  if ((error.engine_code() & 0xFF) == SQLITE_BUSY) {
    words =
        "The database is busy: another connection kept it locked for longer than the data "
        "source's Timeout (" +
        words + ").";
  }
  throw OdbcError(kDbErrStatement, std::move(words), error.engine_code(), error.sqlstate());
}

void Statement::Check(SQLRETURN rc) {
  // SQL_NO_DATA passes silently, so fetching and moving on must test for it before they call this.
  if (rc == SQL_SUCCESS || rc == SQL_NO_DATA) return;
  if (rc != SQL_SUCCESS_WITH_INFO) Fail();
  if (std::optional<DbError> failed = FailureInInfo(SQL_HANDLE_STMT, stmt_, redactor_)) {
    Raise(std::move(*failed));
  }
}

void Statement::ExecDirect(const std::string& sql) {
  Check(SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                      static_cast<SQLINTEGER>(sql.size())));
}

void Statement::Prepare(const std::string& sql) {
  Check(SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                   static_cast<SQLINTEGER>(sql.size())));
}

void Statement::Execute() { Check(SQLExecute(stmt_)); }

void Statement::Close() noexcept {
  // SQL_CLOSE keeps a prepared text, but the reset drops its bindings: bind again before the next
  // Execute.
  SQLFreeStmt(stmt_, SQL_CLOSE);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
}

ResultRows Statement::ReadResult(bool keep, const std::vector<Column>* known) {
  ResultRows out;
  out.columns = known ? *known : DescribeColumns(stmt_, redactor_);
  const std::vector<Column>& columns = out.columns;
  if (columns.empty()) return out;
  out.has_columns = true;
  // has_columns is already set, while names and rows stay empty and the cursor unread.
  if (!keep) return out;
  out.names.reserve(columns.size());
  for (const Column& c : columns) out.names.push_back(c.name);
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) break;
    Check(rc);
    std::vector<Variant> row;
    row.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      row.push_back(
          ReadValue(stmt_, static_cast<SQLUSMALLINT>(i + 1), columns[i], dialect_, redactor_));
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

bool Statement::NextResult() {
  SQLRETURN rc = SQLMoreResults(stmt_);
  if (rc == SQL_NO_DATA) return false;
  Check(rc);
  return true;
}

ResultRows Statement::ReadAllResults(bool first_only, const std::vector<Column>* columns) {
  ResultRows kept;
  do {
    // For an UPDATE, SELECT a, SELECT b batch, first_only keeps a and skips b's rows; otherwise b
    // replaces a.
    bool want = !first_only || !kept.has_columns;
    ResultRows result = ReadResult(want, columns);
    // The known columns describe the first result only; later ones are described afresh.
    columns = nullptr;
    if (result.has_columns && want) kept = std::move(result);
  } while (NextResult());
  return kept;
}

}  // namespace mervox::db::odbc
