#include "support/db_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <mutex>

namespace mervox::testing {
namespace {

namespace fs = std::filesystem;

std::string MakeTempDir(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

// The schema is built once per process and variant; each test copies the file.
class Templates {
 public:
  ~Templates() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  const std::string& Get(bool with_demo_data) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string& path = with_demo_data ? demo_ : plain_;
    if (path.empty()) {
      if (dir_.empty()) dir_ = MakeTempDir("mervox-schema");
      std::string built = dir_ + (with_demo_data ? "/demo.db" : "/plain.db");
      db::CreateEmbeddedDatabase(built, with_demo_data);
      path = built;
    }
    return path;
  }

 private:
  std::mutex mutex_;
  std::string dir_, demo_, plain_;
};

Templates& SchemaTemplates() {
  static Templates templates;
  return templates;
}

}  // namespace

TempDatabase::TempDatabase(bool with_demo_data) {
  const std::string& source = SchemaTemplates().Get(with_demo_data);
  dir_ = MakeTempDir("mervox-db");
  path_ = dir_ + "/test.db";
  fs::copy_file(source, path_);
}

TempDatabase::~TempDatabase() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

db::Connection TempDatabase::Open() const {
  db::Connection c;
  c.Open(connection_string());
  return c;
}

Date DefaultTestTime() { return MakeDate(2024, 3, 5, 10, 30, 0); }

FixedClockScope::FixedClockScope(Date at) : clock_(std::make_shared<FixedClock>(at)) {
  CurrentEnv().SetClock(clock_);
}

FixedClockScope::~FixedClockScope() { CurrentEnv().SetClock(nullptr); }

}  // namespace mervox::testing
