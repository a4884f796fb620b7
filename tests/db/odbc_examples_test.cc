// Every host script of examples/ run through `mervox host` twice on fresh demo
// databases: once as it stands (the embedded engine) and once with its
// connection strings pointed at the same kind of file through the ODBC backend
// and the SQLite ODBC driver. The answers and the rows left behind must be the
// same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "support/example_script.h"
#include "support/odbc_drivers.h"

namespace mervox {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ExampleScripts() {
  std::vector<std::string> scripts;
  for (const auto& entry : fs::directory_iterator(MERVOX_SOURCE_DIR "/examples")) {
    if (entry.path().extension() == ".jsonl") scripts.push_back(entry.path().filename().string());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// Runs the host on script in a fresh folder with a demo database demo.db and
// examples/ beside it, as the scripts expect to find them.
struct ScriptRun {
  host_test::TempDir dir;
  host_test::RunResult result;
};
void RunScript(const std::string& script, ScriptRun* run) {
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(run->dir));
  fs::create_directory_symlink(MERVOX_SOURCE_DIR "/examples", run->dir.File("examples"));
  run->result = host_test::RunHostIn(run->dir.File(""), script);
}

// Every row of every table of the library's schema, as text.
std::string Contents(const std::string& path) {
  db::Connection c;
  c.Open(db::EmbeddedConnectionString(path));
  db::Recordset tables = c.Execute(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY 1");
  std::string out;
  for (; !tables.Eof(); tables.MoveNext()) {
    std::string table = CStr(tables.Field(0));
    db::Recordset rows = c.Execute("SELECT * FROM [" + table + "] ORDER BY 1");
    out += "[" + table + "]\n";
    for (; !rows.Eof(); rows.MoveNext()) {
      for (int i = 0; i < rows.FieldCount(); ++i) {
        const Variant& v = rows.Field(i);
        out += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : TypeName(v) + ":" + CStr(v));
      }
      out += "\n";
    }
  }
  return out;
}

class ExampleThroughOdbc : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleThroughOdbc, AnswersAsTheEmbeddedEngine) {
  const std::string script = host_test::ReadAll(MERVOX_SOURCE_DIR "/examples/" + GetParam());
  // The scripts name the embedded engine; the ODBC strings name the same file.
  const std::regex embedded(R"(Driver=SQLite3;Database=([^";]+))", std::regex::icase);
  if (!std::regex_search(script, embedded)) GTEST_SKIP() << "the script opens no database";
  const std::string odbc_script = std::regex_replace(
      script, embedded,
      testing::SqliteOdbcConnectionString("$1"));  // relative to the run's folder
  ScriptRun embedded_run, odbc_run;
  ASSERT_NO_FATAL_FAILURE(RunScript(script, &embedded_run));
  ASSERT_NO_FATAL_FAILURE(RunScript(odbc_script, &odbc_run));
  ASSERT_EQ(embedded_run.result.exit_code, 0) << embedded_run.result.err;
  ASSERT_EQ(odbc_run.result.exit_code, 0) << odbc_run.result.err;
  // A script may show a refusal on purpose (its own test checks which): here
  // both engines must answer alike, and through ODBC the script must work.
  EXPECT_NE(odbc_run.result.out.find("\"ok\":true"), std::string::npos) << odbc_run.result.out;
  EXPECT_EQ(odbc_run.result.out, embedded_run.result.out);
  EXPECT_EQ(Contents(odbc_run.dir.File("demo.db")), Contents(embedded_run.dir.File("demo.db")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ExampleThroughOdbc, ::testing::ValuesIn(ExampleScripts()),
                         [](const auto& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace mervox
