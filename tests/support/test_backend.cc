#include "support/test_backend.h"

#include <cstdlib>
#include <stdexcept>

namespace mervox::testing {

db::BackendKind TestBackend() {
  const char* name = std::getenv("MERVOX_TEST_BACKEND");
  if (!name || !*name || std::string(name) == db::BackendName(db::BackendKind::kSqlite)) {
    return db::BackendKind::kSqlite;
  }
  if (std::string(name) == db::BackendName(db::BackendKind::kOdbc)) return db::BackendKind::kOdbc;
  throw std::runtime_error(std::string("MERVOX_TEST_BACKEND names no backend: ") + name);
}

TestDatabase::TestDatabase(bool with_demo_data) {
  if (TestBackend() != db::BackendKind::kSqlite) {
    throw std::runtime_error("this build has no test database for the ODBC backend");
  }
  embedded_ = std::make_unique<TempDatabase>(with_demo_data);
}

}  // namespace mervox::testing
