// The DbError of the ODBC backend: backend "odbc", the driver's native error
// code and SQLSTATE of the first diagnostic record, and the messages of all
// records. Every text passes a Redactor first, so that no error shows the
// connection string or what it names: user, password, server, database.
#pragma once

#include <sql.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/db/db_error.h"

namespace mervox::db::odbc {

// Hides the values of a connection string in texts: those of the keys that
// name a user, a password, a server or a database, and the whole string.
// Matching ignores case; a value shorter than four characters is hidden only
// where it stands apart from letters and digits. Thread-safe once built.
class Redactor {
 public:
  Redactor() = default;
  explicit Redactor(const std::string& connection_string);

  // Hides value too (what a data source or the server tells of itself).
  void Hide(std::string value);
  // text with every hidden value replaced by "***".
  std::string Apply(std::string text) const;

 private:
  std::vector<std::string> hidden_;  // longest first
};

// The values that the data source of a connection string ("DSN=name") keeps in
// odbc.ini under the keys a Redactor hides; none without a data source.
std::vector<std::string> DataSourceSecrets(const std::string& connection_string);

// One diagnostic record of a handle.
struct Diagnostic {
  std::string sqlstate;
  int native = 0;
  std::string message;
};
std::vector<Diagnostic> Diagnostics(SQLSMALLINT handle_type, SQLHANDLE handle);

// Whether a record reports a failure: any SQLSTATE class but "01" (warnings and
// the messages that SQL Server gives with severity 10 or less, such as PRINT).
bool IsFailure(const Diagnostic& record);

// A DbError of this backend.
DbError OdbcError(int32_t number, std::string description, int native = 0,
                  std::string sqlstate = "");

// The DbError of a failed call on handle: number, the SQLSTATE and native code
// of its first failing diagnostic (IsFailure; of the first one when none
// fails), the messages of the failing ones (of all when none fails; distinct
// ones, joined by "; ") after context, all redacted. A handle without
// diagnostics gives "the driver reported no detail".
DbError DiagnosticError(int32_t number, SQLSMALLINT handle_type, SQLHANDLE handle,
                        const Redactor& redactor, std::string_view context = "");

// A call on handle that returned SQL_SUCCESS_WITH_INFO failed when one of its
// records fails (a statement of a batch that the server refused while it ran
// the rest): that DbError (kDbErrStatement); nothing otherwise.
std::optional<DbError> FailureInInfo(SQLSMALLINT handle_type, SQLHANDLE handle,
                                     const Redactor& redactor);

}  // namespace mervox::db::odbc
