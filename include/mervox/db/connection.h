// The database layer that stands in for ADO: Connection, Recordset and Command
// over a backend chosen by the connection string. "Driver=SQLite3;Database=PATH"
// (driver name in any case, braces allowed) opens the embedded engine, which
// adapts the T-SQL text the library sends through the dialect layer; any other
// string goes to the ODBC driver manager, which asks the data source's DBMS:
// SQL Server gets the text as it stands, an SQLite database the embedded
// dialect. Errors are DbError (db_error.h): an AutomationError carrying the
// backend's name, code and message, never the connection string. A
// Connection and its recordsets belong to one thread. Closed sessions are kept
// per thread and database (the embedded file, the ODBC string) and reused by
// the next Open, reset so nothing carries over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/db/db_error.h"
#include "mervox/error.h"
#include "mervox/variant.h"

namespace mervox::db {

// A forward-only result: the rows of the first statement of a batch that
// returned columns, read into memory.
class Recordset {
 public:
  Recordset() = default;
  Recordset(std::vector<std::string> names, std::vector<std::vector<Variant>> rows);

  bool Eof() const { return pos_ >= rows_.size(); }  // ADO's EOF
  // Moves to the next row; past the end raises DbError 3021.
  void MoveNext();
  int FieldCount() const { return static_cast<int>(names_.size()); }
  const std::string& FieldName(int ordinal) const;
  // Current row's field by ordinal (0-based) or by name without regard to case.
  // A missing field raises error 3265; no current row raises 3021.
  const Variant& Field(int ordinal) const;
  const Variant& Field(std::string_view name) const;
  bool HasField(std::string_view name) const;
  const std::vector<std::string>& FieldNames() const { return names_; }
  size_t RowCount() const { return rows_.size(); }
  // Whether the batch produced a result set at all (a statement with columns).
  bool HasColumns() const { return !names_.empty(); }
  void Close() {}

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<Variant>> rows_;
  size_t pos_ = 0;
  // Where Field(name) looks first: after the field it found last, as fields
  // are read by name in the same order row after row. Only while no two
  // fields share a name (unknown until the first lookup by name).
  mutable size_t next_guess_ = 0;
  mutable int8_t names_unique_ = -1;
};

class Backend;  // one open session of an engine (see backend.h)

// A parameter of a stored procedure call.
enum class ParamType { Integer, Long, Double, Currency, Boolean, Date, Text };
struct Parameter {
  std::string name;  // "@theReportID"; positions count, names are informative
  ParamType type = ParamType::Text;
  Variant value;  // Null allowed
};

struct ProcedureResult {
  Recordset rows;        // the last result set of the body (may have no columns)
  Variant return_value;  // the procedure's RETURN value (Long), Empty when none
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;

  // Opens the backend that the connection string names, closing any session
  // this object had. Fails with DbError (no connection string in the message).
  void Open(const std::string& connection_string);
  void Close();
  bool IsOpen() const;
  // Which engine answers ("sqlite (embedded engine 3.40.1)", "odbc (driver
  // libtdsodbc.so 1.3.17, Microsoft SQL Server 16.00.1000, T-SQL)"); "" when
  // not open. Never the connection string.
  std::string Describe() const;

  // Runs a statement or a batch (statements separated by ";" or line breaks).
  // Statements run in order; the first failing one raises and the ones before
  // it stay done. Returns the first result set that had columns (or an empty
  // Recordset without columns).
  Recordset Execute(const std::string& sql);

  // Calls a stored procedure with positional typed parameters: the inputs in
  // order, each value converted to its type (VB rules); the return value is no
  // parameter but comes back in ProcedureResult::return_value.
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params);

 private:
  std::unique_ptr<Backend> backend_;
};

// --- statement tap --------------------------------------------------------
// Every statement text that reaches Connection::Execute or CallProcedure (as the
// library sent it, before the dialect adapts it) passes the tap. Thread-local,
// so parallel tests do not mix their statements.
struct TapEntry {
  std::string sql;      // as sent ("{call name}" for procedures)
  std::string adapted;  // as the embedded engine ran it ("" on other backends)
};
void TapStart();  // begin recording on this thread (clears)
void TapStop();
const std::vector<TapEntry>& TapEntries();  // recorded since TapStart
void TapClear();
// Calls hook with each statement as it reaches the tap on this thread, before
// it runs, whether or not the tap records (an empty function removes it); for
// tests that act between two statements of a writer. Statements the hook
// itself sends do not call it again. What the hook raises fails the statement.
void TapSetHook(std::function<void(const std::string& sql)> hook);

// --- what answered ------------------------------------------------------
// The engines that this thread's connections were opened on since the last
// call, as Connection::Describe gives them, each once, oldest first (at most
// the 16 latest). For diagnostics, such as `mervox --verbose`.
std::vector<std::string> TakeBackendsUsed();

// --- embedded database ----------------------------------------------------
// Creates a new embedded database at path from the built-in schema (tables,
// procedures, demo data when with_demo_data). Refuses an existing file (DbError).
void CreateEmbeddedDatabase(const std::string& path, bool with_demo_data = true);
// The connection string of an embedded database at path.
std::string EmbeddedConnectionString(const std::string& path);

}  // namespace mervox::db
