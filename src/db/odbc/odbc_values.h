// How ODBC columns become Variants and Parameters become bound values. A
// column reads by its declared type name as on the embedded engine
// (declared_type.h), else by its ODBC SQL type; values are fetched as text
// (UTF-8) and read as that type would hold them: a value its type cannot hold
// comes back as text, as on the embedded engine. Null is always Null.
// Parameters bind by dialect: for SQLite as the embedded engine binds them
// (integers, doubles, ISO date texts), for a T-SQL server as typed ODBC values,
// text as wide characters (SQL_C_WCHAR).
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <deque>
#include <string>
#include <vector>

#include "db/declared_type.h"
#include "db/odbc/odbc_error.h"
#include "mervox/db/connection.h"
#include "mervox/variant.h"

namespace mervox::db::odbc {

// The SQL the data source speaks.
enum class Dialect {
  kTsql,    // SQL Server: the library's statements as they stand
  kSqlite,  // SQLite: the embedded engine's dialect, functions and procedures
};

struct Column {
  std::string name;
  SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
  DeclaredType declared = DeclaredType::kNone;
};

// The columns of the current result of stmt (none when it has no columns).
// Raises DbError.
std::vector<Column> DescribeColumns(SQLHSTMT stmt, const Redactor& redactor);

// The value of column number (1-based) of the current row; columns are read
// in increasing order. Raises DbError.
Variant ReadValue(SQLHSTMT stmt, SQLUSMALLINT number, const Column& column, Dialect dialect,
                  const Redactor& redactor);

// Reads a value's text (as fetched) the way its column type holds it. Pure.
Variant ValueFromText(const std::string& text, const Column& column, Dialect dialect);

// The buffers of the parameters bound to one statement; they must outlive its
// execution. Binding converts each value to its type by VB's rules (raising
// AutomationError as those do) and raises DbError when the driver refuses.
class ParameterBuffers {
 public:
  ParameterBuffers(SQLHSTMT stmt, Dialect dialect, const Redactor* redactor)
      : stmt_(stmt), dialect_(dialect), redactor_(redactor) {}

  // Binds an output parameter for a procedure's return value (position 1).
  void BindReturnValue();
  // The return value after the statement's results were read; Null status as 0.
  int32_t ReturnValue() const;
  // Binds p as the next input parameter.
  void BindInput(const Parameter& p);

 private:
  struct Buffer {
    alignas(8) unsigned char fixed[32] = {};  // numbers, dates
    std::string text;
    std::u16string wide;  // text parameters of a T-SQL server
    SQLLEN indicator = 0;
  };
  Buffer& Next();
  // Binds b's fixed part (or its text for character types) as the next parameter.
  void Bind(Buffer& b, SQLSMALLINT c_type, SQLSMALLINT sql_type, SQLULEN size, SQLSMALLINT digits,
            SQLSMALLINT direction = SQL_PARAM_INPUT);
  void BindText(Buffer& b, std::string text);

  SQLHSTMT stmt_;
  Dialect dialect_;
  const Redactor* redactor_;
  SQLUSMALLINT count_ = 0;
  std::deque<Buffer> buffers_;  // stable addresses
  Buffer* return_value_ = nullptr;
};

}  // namespace mervox::db::odbc
