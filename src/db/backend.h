// The seam between Connection and an engine. Each backend (sqlite/, odbc/) has
// the same small file set and implements this interface for one open session.
// A backend belongs to the thread of its Connection.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mervox/db/connection.h"

namespace mervox::db {

class Backend {
 public:
  virtual ~Backend() = default;

  // Runs a batch as the library sent it. *adapted receives the text the engine
  // ran ("" when the engine takes the text unchanged). Raises DbError.
  virtual Recordset Execute(const std::string& sql, std::string* adapted) = 0;

  // Calls a stored procedure with positional typed parameters. Raises DbError.
  virtual ProcedureResult CallProcedure(const std::string& name,
                                        const std::vector<Parameter>& params,
                                        std::string* adapted) = 0;

  // The transaction of a unit of work (mervox/db/unit_of_work.h). BeginWrite
  // starts it as a writer, waiting for other writers up to the busy timeout,
  // and fixes getdate() for its statements; raises DbError.
  virtual void BeginWrite() = 0;
  // Commits; a refused commit rolls back and raises DbError.
  virtual void CommitWrite() = 0;
  // Rolls back whatever is open; never raises.
  virtual void RollbackWrite() noexcept = 0;
  // Whether a transaction is open.
  virtual bool InTransaction() const = 0;

  // Which engine answers, for diagnostics: the backend's name, the engine and
  // its version, and for ODBC the driver. Never the connection string.
  virtual std::string Describe() const = 0;

  // What the database says it is, so that two connection strings that reach
  // the same one can be told (ODBC: the server, database and login a SQL
  // Server names, or the SQLite file); "" when the backend cannot tell.
  virtual std::string ServerIdentity() const { return ""; }
};

// ADO's error 3709 for a statement on a connection that is closed (or whose
// unit of work has ended).
[[noreturn]] void RaiseClosed();

// The engines read a statement only up to a NUL, so a text holding one would
// run in part: raises DbError (kDbErrStatement, of backend, with engine_code)
// for such a text before anything of it runs.
void RefuseNul(std::string_view sql, BackendKind backend, int engine_code);

// What a connection string asks for.
struct ConnectionTarget {
  BackendKind backend = BackendKind::kOdbc;  // kSqlite for Driver=SQLite3
  std::string database;                      // the file of the embedded engine
};

// Parses "Key=Value;..." (keys in any case, values optionally in braces with
// "}}" for a literal brace, blanks around '=' and ';' ignored).
ConnectionTarget ParseConnectionString(const std::string& connection_string);
// Every key and value of a connection string, in order (read as above).
std::vector<std::pair<std::string, std::string>> ConnectionAttributes(
    const std::string& connection_string);

// Opens the backend that the connection string names (not blank).
std::unique_ptr<Backend> OpenBackend(const std::string& connection_string);
// With a unit of work active on this thread: its session, for a connection
// string the unit serves (opened and begun at the first such open; raises
// DbError then). Null when no unit is active or it serves another string.
std::unique_ptr<Backend> JoinUnitOfWork(const std::string& connection_string);

// Opens the embedded engine on an existing file, with an idle session of this
// thread's pool for the same path when there is one; raises DbError otherwise.
std::unique_ptr<Backend> OpenSqliteBackend(const std::string& path);
// Opens an ODBC session through the driver manager, with an idle session of
// this thread's pool for the same string when there is one; raises DbError.
std::unique_ptr<Backend> OpenOdbcBackend(const std::string& connection_string);
// Whether an ODBC connection string reaches the database that session serves
// (another spelling of its string, a data source naming the same server,
// database and login): opens a session for it to ask (pooled again at once).
// False for a session that cannot tell and for the embedded engine's strings;
// raises DbError when the string cannot be opened.
bool ReachesSameDatabase(const Backend& session, const std::string& connection_string);

}  // namespace mervox::db
