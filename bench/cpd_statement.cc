// The professional-development statement of the demo programme (two periods,
// four courses) written into the example template, on a demo database that
// also holds 1,000,000 course rows of 10,000 other programmes. Side by side
// in one run:
//   - the run on that database with the current schema;
//   - the same run with the indexes on ind_period (ind_prog_ref), ind_cpd
//     (ind_period_ref) and cpd_source (ind_cpd_ref) dropped, as databases
//     made before they existed have it (the course query then scans);
//   - the floor: the same run on the demo database without the other rows,
//     and the statement's period and course query alone, stepped through the
//     sqlite3 C API directly on the large database.
// At the end the program prints the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/word_doc.h"
#include "ratio_reporter.h"

namespace {

using namespace mervox;

constexpr int32_t kProgramme = 4000;

void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  char* message = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  std::string error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  sqlite3_close_v2(db);
  if (!ok) throw std::runtime_error(error);
}

// The demo database plus 10,000 programmes of 10 periods of 10 courses each
// (every other course with an object).
constexpr char kOtherRows[] = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
INSERT INTO ind_programme (ind_prog_ref, individual_ref, programme_ref, value, start_date,
  end_date, status, grade_ref)
SELECT 100000 + i, 4000, 4000, 1, '2023-09-01 00:00:00', '2024-08-31 00:00:00', 4001, 4000
FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
INSERT INTO ind_period (ind_period_ref, ind_prog_ref, period_ref, value, start_date, end_date,
  grade_ref)
SELECT 100000 + i, 100000 + i / 10, 4000 + i % 2, 1, '2023-09-01 00:00:00',
  '2024-02-29 00:00:00', 4000 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
INSERT INTO ind_cpd (ind_CPD_ref, ind_period_ref, course_ref, value, detail, start_date,
  end_date)
SELECT 100000 + i, 100000 + i / 10, 4000 + i % 4, 2, 'Other course ' || i,
  '2023-10-03 00:00:00', '2023-10-03 00:00:00' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 2 FROM n WHERE i < 999998)
INSERT INTO cpd_source (ind_cpd_ref, object_ref) SELECT 100000 + i, 4000 + i % 3 FROM n;
COMMIT;
ANALYZE;
)";

constexpr char kDropIndexes[] =
    "DROP INDEX IF EXISTS ind_period_programme; DROP INDEX IF EXISTS ind_cpd_period; "
    "DROP INDEX IF EXISTS cpd_source_course;";

class Databases {
 public:
  Databases() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    db::CreateEmbeddedDatabase(Path("demo.db"), /*with_demo_data=*/true);
    db::CreateEmbeddedDatabase(Path("large.db"), /*with_demo_data=*/true);
    Exec(Path("large.db"), kOtherRows);
    std::filesystem::copy_file(Path("large.db"), Path("unindexed.db"));
    Exec(Path("unindexed.db"), kDropIndexes);
  }
  ~Databases() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

Databases& TheDatabases() {
  static Databases databases;
  return databases;
}

void RunStatement(benchmark::State& state, const std::string& database) {
  Databases& dbs = TheDatabases();
  const std::string tmpl = std::string(MERVOX_SOURCE_DIR) + "/examples/cpd_statement_template.dotx";
  const std::string out = dbs.Path("statement.docx");
  for (auto _ : state) {
    WordDoc doc;
    doc.DNSConnectionString = db::EmbeddedConnectionString(dbs.Path(database));
    doc.IndProgrammeRef = kProgramme;
    doc.WordTableFormat = 16;
    if (!doc.GenerateCPDDocument(tmpl, out)) {
      state.SkipWithError(("the run failed: " + doc.ErrDesc).c_str());
      break;
    }
  }
}

void BM_StatementLarge(benchmark::State& state) { RunStatement(state, "large.db"); }
void BM_StatementLargeUnindexed(benchmark::State& state) { RunStatement(state, "unindexed.db"); }
void BM_StatementDemo(benchmark::State& state) { RunStatement(state, "demo.db"); }

// The period and course query as the statement sends it, adapted by the
// dialect (taken from the statement tap), stepped to its last row on a bare
// connection with the library's functions loaded as an extension.
void BM_BareCourseQuery(benchmark::State& state) {
  Databases& dbs = TheDatabases();
  db::TapStart();
  {
    WordDoc doc;
    doc.DNSConnectionString = db::EmbeddedConnectionString(dbs.Path("large.db"));
    doc.IndProgrammeRef = kProgramme;
    doc.GenerateCPDDocument(
        std::string(MERVOX_SOURCE_DIR) + "/examples/cpd_statement_template.dotx",
        dbs.Path("statement.docx"));
  }
  db::TapStop();
  std::string sql;
  for (const db::TapEntry& entry : db::TapEntries()) {
    if (entry.adapted.find("periodRef") != std::string::npos) sql = entry.adapted;
  }
  db::TapClear();
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbs.Path("large.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_enable_load_extension(db, 1);
  sqlite3_stmt* stmt = nullptr;
  if (sql.empty() ||
      sqlite3_load_extension(db, MERVOX_SQLITE_EXTENSION, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
  }
  for (auto _ : state) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      }
    }
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

BENCHMARK(BM_StatementLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementLargeUnindexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCourseQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"unindexed / indexed, 1M other course rows", "BM_StatementLargeUnindexed",
        "BM_StatementLarge"},
       {"1M other course rows / demo rows alone", "BM_StatementLarge", "BM_StatementDemo"}});
}
