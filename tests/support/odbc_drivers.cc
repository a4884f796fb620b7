/*
 * Writes a private ODBC configuration into a temporary folder and points the process environment
 * at it. The public functions share one Config: the first call creates the folder and the files,
 * and later calls find them in place. Adding a data source changes the map in memory and then
 * rewrites the whole of odbc.ini from it.
 */
#include "support/odbc_drivers.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

namespace mervox::testing {
namespace {

namespace fs = std::filesystem;

struct Config {
  ~Config() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }

  // Guards dir and sources; EnsureWritten and WriteSources expect the caller to hold it.
  std::mutex mutex;
  // Empty until EnsureWritten has created the folder, which is how later calls tell that the setup
  // is done.
  std::string dir;
  // name -> driver and attributes
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sources;

  void WriteSources() {
    std::ofstream out(dir + "/odbc.ini", std::ios::trunc);
    for (const auto& [name, attributes] : sources) {
      out << "[" << name << "]\n";
      for (const auto& [key, value] : attributes) out << key << " = " << value << "\n";
      out << "\n";
    }
  }
};

Config& TheConfig() {
  static Config config;
  return config;
}

void EnsureWritten(Config& c) {
  if (!c.dir.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "mervox-odbc-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  c.dir = pattern;
  std::ofstream ini(c.dir + "/odbcinst.ini", std::ios::trunc);
  ini << "[" << kSqliteDriverName << "]\nDescription = SQLite through ODBC, for the tests\n"
      << "Driver = " << MERVOX_SQLITE_ODBC_DRIVER << "\n\n"
      << "[" << kTdsDriverName << "]\nDescription = FreeTDS, for the tests\n"
      << "Driver = " << MERVOX_TDS_ODBC_DRIVER << "\n\n"
      << "[" << kScriptDriverName << "]\nDescription = A SQL Server played from a script\n"
      << "Driver = " << MERVOX_SCRIPT_ODBC_DRIVER << "\n";
  // Closed by hand so that the text is on file before the environment leads the driver manager to
  // it.
  ini.close();
  c.WriteSources();
  // An empty file for the user's sources, so that ODBCINI does not lead to those of the account
  // running the tests.
  std::ofstream(c.dir + "/user-odbc.ini", std::ios::trunc).close();
  setenv("ODBCSYSINI", c.dir.c_str(), 1);
  setenv("ODBCINSTINI", "odbcinst.ini", 1);
  setenv("ODBCINI", (c.dir + "/user-odbc.ini").c_str(), 1);
}

}  // namespace

void UseTestOdbcDrivers() {
  Config& c = TheConfig();
  std::lock_guard<std::mutex> lock(c.mutex);
  EnsureWritten(c);
}

std::string SqliteOdbcConnectionString(const std::string& path, int timeout_ms) {
  UseTestOdbcDrivers();
  // The SQLite driver takes values as they stand (no braces): the test's
  // folders hold no ';'. Locks are waited for as long as on the embedded engine,
  // and a missing file is an error as there, never a new empty database.
  return std::string("Driver={") + kSqliteDriverName + "};Database=" + path +
         ";LoadExt=" + MERVOX_SQLITE_EXTENSION + ";Timeout=" + std::to_string(timeout_ms) +
         ";NoCreat=1";
}

std::string AddDataSource(const std::string& name, const std::string& driver,
                          const std::vector<std::pair<std::string, std::string>>& attributes) {
  Config& c = TheConfig();
  // The mutex is not recursive, so this calls EnsureWritten directly; UseTestOdbcDrivers would
  // lock it a second time.
  std::lock_guard<std::mutex> lock(c.mutex);
  EnsureWritten(c);
  // Assigning drops the attributes of an earlier source of the same name before the new ones are
  // appended.
  c.sources[name] = {{"Driver", driver}};
  for (const auto& attribute : attributes) c.sources[name].push_back(attribute);
  c.WriteSources();
  return "DSN=" + name;
}

std::string AddSqliteDataSource(const std::string& name, const std::string& path) {
  return AddDataSource(name, kSqliteDriverName,
                       {{"Database", path},
                        {"LoadExt", MERVOX_SQLITE_EXTENSION},
                        {"Timeout", "5000"},
                        {"NoCreat", "1"}});
}

}  // namespace mervox::testing
