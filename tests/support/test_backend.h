// The backend context of the tests: the engine that the database tests run on
// and a fresh database of it for each test, so that one test runs unchanged on
// every backend. The environment variable MERVOX_TEST_BACKEND names the engine:
// "sqlite" (the default: the embedded engine, a copy of the schema built from
// schema/) or "odbc" (the same file reached through the ODBC backend and the
// SQLite ODBC driver, see odbc_drivers.h); a test may also ask for one. SiteTest
// (site_fixture.h) holds a TestDatabase; tests of the embedded engine itself
// may use TempDatabase.
#pragma once

#include <memory>
#include <string>

#include "mervox/db/connection.h"
#include "support/db_fixture.h"

namespace mervox::testing {

// The engine the tests run on.
db::BackendKind TestBackend();

class TestDatabase {
 public:
  // A fresh database of backend; raises when it cannot be made.
  explicit TestDatabase(bool with_demo_data = true, db::BackendKind backend = TestBackend());
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  db::BackendKind backend() const { return backend_; }
  std::string connection_string() const { return connection_string_; }
  // An open connection to the database.
  db::Connection Open() const;

  // The database's file (for ODBC too: the SQLite file the driver opens) and
  // a folder the test may also use.
  const std::string& path() const { return file_->path(); }
  const std::string& dir() const { return file_->dir(); }

 private:
  db::BackendKind backend_;
  std::unique_ptr<TempDatabase> file_;
  std::string connection_string_;
};

}  // namespace mervox::testing
