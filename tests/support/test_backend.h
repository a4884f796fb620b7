// The backend context of the tests: the engine that the database tests run on
// and a fresh database of it for each test, so that one test runs unchanged on
// every backend. The environment variable MERVOX_TEST_BACKEND names the engine:
// "sqlite" (the default: the embedded engine, a copy of the schema built from
// schema/) is the only one this build has; any other name fails the test that
// asks for a database, saying so. SiteTest (site_fixture.h) holds a
// TestDatabase; tests of the embedded engine itself may use TempDatabase.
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
  // A fresh database of the test backend; raises when it cannot be made.
  explicit TestDatabase(bool with_demo_data = true);
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  std::string connection_string() const { return embedded_->connection_string(); }
  // An open connection to the database.
  db::Connection Open() const { return embedded_->Open(); }

  // The embedded database's file and a folder the test may also use (the
  // embedded backend only).
  const std::string& path() const { return embedded_->path(); }
  const std::string& dir() const { return embedded_->dir(); }

 private:
  std::unique_ptr<TempDatabase> embedded_;
};

}  // namespace mervox::testing
