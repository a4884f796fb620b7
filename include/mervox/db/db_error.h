// DbError: the one error type of the database layer, an AutomationError with
// the number a page sees under ADO, plus where it came from: the backend's name,
// the backend's own code and, where the backend has one, the SQLSTATE. No
// message ever carries a connection string or a password. Copyable; no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/error.h"

namespace mervox::db {

// Error numbers of the database layer, as ADO reports them to a page.
constexpr int32_t kDbErrStatement = -2147217900;  // the engine rejected a statement
constexpr int32_t kDbErrOpen = -2147467259;       // the connection could not be opened
constexpr int32_t kDbErrNoCurrentRecord = 3021;   // BOF or EOF: no current record
constexpr int32_t kDbErrItemNotFound = 3265;      // no field of that name or ordinal
constexpr int32_t kDbErrClosed = 3709;            // the connection is not open

// The engines a connection string can name.
enum class BackendKind {
  kSqlite,  // the embedded engine, in process ("Driver=SQLite3")
  kOdbc,    // anything else, through the ODBC driver manager
};

// "sqlite" or "odbc".
std::string_view BackendName(BackendKind kind);

class DbError : public AutomationError {
 public:
  // An error of the layer itself (closed connection, no current record, ...).
  DbError(int32_t number, std::string description)
      : AutomationError(number, std::move(description), "Database") {}
  // An error a backend reported: its own code and, when it has one, the SQLSTATE.
  DbError(int32_t number, std::string description, BackendKind backend, int engine_code,
          std::string sqlstate = "")
      : AutomationError(number, std::move(description), "Database"),
        backend_(BackendName(backend)),
        engine_code_(engine_code),
        sqlstate_(std::move(sqlstate)) {}

  // "sqlite", "odbc", or "" for an error of the layer itself.
  const std::string& backend() const { return backend_; }
  // The backend's own code (SQLite's extended result code, the ODBC native
  // error, errno for a file the embedded engine could not create); 0 for none.
  int engine_code() const { return engine_code_; }
  // The five-character SQLSTATE, "" when the backend gives none (SQLite).
  const std::string& sqlstate() const { return sqlstate_; }

 private:
  std::string backend_;
  int engine_code_ = 0;
  std::string sqlstate_;
};

}  // namespace mervox::db
