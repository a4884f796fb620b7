// The ODBC drivers of the tests, registered under names of their own in an
// odbcinst.ini of the test process (ODBCSYSINI and ODBCINI point into a
// temporary folder), so that no system or user configuration counts and
// child processes (`mervox`) inherit the same setup:
// - kSqliteDriverName: the SQLite ODBC driver (libsqliteodbc), with which the
//   ODBC backend runs on an SQLite file loading our extension (LoadExt);
// - kTdsDriverName: FreeTDS (tdsodbc), the driver of SQL Server sites;
// - kScriptDriverName: the tests' own driver that plays a SQL Server from a
//   script (script_driver/server.h, script_server.h).
// Call UseTestOdbcDrivers() before the first connection; it is idempotent and
// thread-safe. Data sources added with AddDataSource go to the same folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mervox::testing {

inline constexpr char kSqliteDriverName[] = "Mervox Test SQLite";
inline constexpr char kTdsDriverName[] = "Mervox Test TDS";
inline constexpr char kScriptDriverName[] = "Mervox Test Script";

// Writes the configuration and points the driver manager at it.
void UseTestOdbcDrivers();

// The connection string of the SQLite file at path through the SQLite ODBC
// driver, with our extension loaded, waiting timeout_ms for a lock (the
// README's 5000 unless a busy test shortens it).
std::string SqliteOdbcConnectionString(const std::string& path, int timeout_ms = 5000);

// Adds (or replaces) system data source name for the SQLite file at path,
// with our extension; returns "DSN=name".
std::string AddSqliteDataSource(const std::string& name, const std::string& path);

// Adds (or replaces) system data source name with driver and the attributes
// given (key, value); returns "DSN=name".
std::string AddDataSource(const std::string& name, const std::string& driver,
                          const std::vector<std::pair<std::string, std::string>>& attributes);

}  // namespace mervox::testing
