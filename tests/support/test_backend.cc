/*
 * Chooses the engine from the environment and gives each TestDatabase a file of its own. Both
 * engines use the same kind of SQLite file and differ only in the connection string that Open
 * passes on.
 */
#include "support/test_backend.h"

#include <cstdlib>
#include <stdexcept>

#include "support/odbc_drivers.h"

namespace mervox::testing {

// An unset or empty variable means SQLite. An unknown name throws, so a typing error cannot
// quietly run the tests on the default engine.
db::BackendKind TestBackend() {
  const char* name = std::getenv("MERVOX_TEST_BACKEND");
  if (!name || !*name || std::string(name) == db::BackendName(db::BackendKind::kSqlite)) {
    return db::BackendKind::kSqlite;
  }
  if (std::string(name) == db::BackendName(db::BackendKind::kOdbc)) return db::BackendKind::kOdbc;
  throw std::runtime_error(std::string("MERVOX_TEST_BACKEND names no backend: ") + name);
}

TestDatabase::TestDatabase(bool with_demo_data, db::BackendKind backend)
    : backend_(backend), file_(std::make_unique<TempDatabase>(with_demo_data)) {
  // Both branches ask file_ for its path or string, so file_ must be made first.
  connection_string_ = backend == db::BackendKind::kOdbc ? SqliteOdbcConnectionString(file_->path())
                                                         : file_->connection_string();
}

db::Connection TestDatabase::Open() const {
  db::Connection c;
  c.Open(connection_string_);
  return c;
}

}  // namespace mervox::testing
