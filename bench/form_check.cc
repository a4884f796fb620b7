// FormValidator.IsValid on large forms (100, 1,000 and 10,000 registered
// fields, every one locked and posted back unchanged), side by side in one run
// with:
//   - the same check on a database that has only the former index on FormGuid
//     (each count per name then walks every row of the form: quadratic; not
//     at 10,000 fields);
//   - the floor: the two statements IsValid sends, as the dialect adapted them,
//     prepared once and kept, stepped to the last row through the sqlite3 C
//     API directly, each value read as it is stored, on a connection opened
//     as the library opens its sessions with the library's collation
//     registered as the library registers it;
//   - the request's posted-field lookups alone (its count and one item per
//     field), through web::Request and through a scan of the posted pairs per
//     field, as the request looked fields up before it kept them in a map (not
//     at 10,000 fields).
// Every side reads the form's rows from the database file (its journal is
// checkpointed once the form is registered). The benchmarks run in interleaved
// repetitions; at the end the program prints the ratios per form size from the
// medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/sqlite_dialect/functions.h"
#include "mervox/db/connection.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"
#include "ratio_reporter.h"

namespace {

using namespace mervox;

constexpr int32_t kSecurita = 4711;
constexpr char kGuid[] = "6B29FC40-CA47-1067-B31D-00DD010662DA";
using Post = std::vector<std::pair<std::string, std::string>>;

// A fresh database (no demo data) in a folder of its own, removed at exit.
class TempDatabase {
 public:
  TempDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/forms.db";
    db::CreateEmbeddedDatabase(path_, /*with_demo_data=*/false);
  }
  ~TempDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string connection_string() const { return db::EmbeddedConnectionString(path_); }

 private:
  std::string dir_, path_;
};

bool ExecBare(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  db::sqlite::RegisterCollation(db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close_v2(db);
  return ok;
}

// A form of `fields` locked entries: eight in ten single values, two in ten in
// pairs of ticked check boxes of one name. The post sends every value back.
struct Form {
  std::vector<FormValidator::FieldEntry> entries;
  Post post;
};

Form MakeForm(int fields) {
  Form form;
  form.post.emplace_back("FormGuid", kGuid);
  for (int i = 0; i < fields; ++i) {
    if (i % 10 < 2) {
      const std::string name = "Box" + std::to_string(i / 10) + "_checkbox";
      const std::string value = i % 10 == 0 ? "A" : "B";
      form.entries.push_back({name, value, true});
      form.post.emplace_back(name, value);
    } else {
      const std::string name = "Field" + std::to_string(i);
      const std::string value = "value of field " + std::to_string(i);
      form.entries.push_back({name, value, true});
      form.post.emplace_back(name, value);
    }
  }
  return form;
}

void CommitForm(const std::string& cs, const Form& form) {
  ResetPageContext();
  FormValidator validator;
  validator.Connection(Variant(cs));
  validator.Securita(Variant(kSecurita));
  validator.sFormGuid = kGuid;
  for (const auto& entry : form.entries) validator.Readonly(entry.name, entry.value);
  validator.Commit();
  ResetPageContext();
}

std::shared_ptr<web::ScriptingContext> PostedContext(const Post& post) {
  auto request = std::make_shared<web::Request>();
  for (const auto& [name, value] : post) request->AddFormField(name, value);
  return std::make_shared<web::ScriptingContext>(request);
}

bool Check(const std::string& cs, const std::shared_ptr<web::ScriptingContext>& context) {
  FormValidator check;
  check.OnStartPage(context);
  check.Connection(Variant(cs));
  check.Securita(Variant(kSecurita));
  return check.IsValid();
}

// Per form size: the form committed on a database with the current schema and
// on one with the former index, and the statements one check sent.
struct Setup {
  Form form;
  TempDatabase current;
  TempDatabase former;
  std::vector<std::string> adapted;
};

Setup& SetupFor(int fields) {
  static std::map<int, std::unique_ptr<Setup>> setups;
  std::unique_ptr<Setup>& setup = setups[fields];
  if (setup) return *setup;
  setup = std::make_unique<Setup>();
  setup->form = MakeForm(fields);
  if (!ExecBare(setup->former.path(),
                "DROP INDEX FormValidatorData_guid_name; DROP INDEX FormValidator_guid; "
                "CREATE INDEX FormValidatorData_guid ON FormValidatorData (FormGuid); "
                "CREATE INDEX FormValidator_guid ON FormValidator (FormGuid);")) {
    throw std::runtime_error("could not put the former index in place");
  }
  CommitForm(setup->current.connection_string(), setup->form);
  CommitForm(setup->former.connection_string(), setup->form);
  // The form's rows go from the journal into the database file, so that every
  // side reads them from the same place whatever ran before it.
  for (const TempDatabase* db : {&setup->current, &setup->former}) {
    if (!ExecBare(db->path(), "PRAGMA wal_checkpoint(TRUNCATE)")) {
      throw std::runtime_error("could not checkpoint the journal");
    }
  }
  db::TapStart();
  Check(setup->current.connection_string(), PostedContext(setup->form.post));
  db::TapStop();
  for (const db::TapEntry& entry : db::TapEntries()) setup->adapted.push_back(entry.adapted);
  db::TapClear();
  return *setup;
}

void RunCheck(benchmark::State& state, const std::string& cs, const Form& form) {
  const auto context = PostedContext(form.post);
  ResetPageContext();
  for (auto _ : state) {
    if (!Check(cs, context)) {
      state.SkipWithError("the post did not pass");
      break;
    }
  }
  ResetPageContext();
  state.counters["fields"] = static_cast<double>(form.entries.size());
}

void BM_IsValid(benchmark::State& state) {
  Setup& setup = SetupFor(static_cast<int>(state.range(0)));
  RunCheck(state, setup.current.connection_string(), setup.form);
}

void BM_IsValidFormerIndex(benchmark::State& state) {
  Setup& setup = SetupFor(static_cast<int>(state.range(0)));
  RunCheck(state, setup.former.connection_string(), setup.form);
}

// Reads column c of the current row as it is stored (a number as a number,
// never converted to text).
void ReadColumn(sqlite3_stmt* stmt, int c) {
  switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
      benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
      break;
    case SQLITE_FLOAT:
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
      break;
    case SQLITE_NULL:
      break;
    default:
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
      break;
  }
}

void BM_BareQueries(benchmark::State& state) {
  Setup& setup = SetupFor(static_cast<int>(state.range(0)));
  sqlite3* db = nullptr;
  // Opened as the library opens its sessions: without the connection's lock.
  if (sqlite3_open_v2(setup.current.path().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK ||
      db::sqlite::RegisterCollation(db) != SQLITE_OK) {
    state.SkipWithError("could not open the database");
  }
  // Prepared once and kept, as the library keeps them.
  std::vector<sqlite3_stmt*> statements;
  for (const std::string& sql : setup.adapted) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
    }
    statements.push_back(stmt);
  }
  for (auto _ : state) {
    for (sqlite3_stmt* stmt : statements) {
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) ReadColumn(stmt, c);
      }
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  state.counters["statements"] = static_cast<double>(setup.adapted.size());
}

// The lookups IsValid makes of the request: the count of posted names, then
// the joined values of each registered name.
void BM_LookupMap(benchmark::State& state) {
  const Form form = MakeForm(static_cast<int>(state.range(0)));
  const auto request = PostedContext(form.post)->Request();
  for (auto _ : state) {
    benchmark::DoNotOptimize(request->FormCount());
    for (const auto& entry : form.entries) benchmark::DoNotOptimize(request->FormItem(entry.name));
  }
}

void BM_LookupScan(benchmark::State& state) {
  const Form form = MakeForm(static_cast<int>(state.range(0)));
  Post posted;
  for (const auto& [name, value] : form.post) {
    posted.emplace_back(text::MakeValidUtf8(name), text::MakeValidUtf8(value));
  }
  for (auto _ : state) {
    std::vector<std::string> names;  // distinct names, for the count
    for (const auto& field : posted) {
      bool seen = false;
      for (const std::string& n : names) seen = seen || text::EqualsNoCase(n, field.first);
      if (!seen) names.push_back(field.first);
    }
    benchmark::DoNotOptimize(names.size());
    for (const auto& entry : form.entries) {
      std::string joined;
      bool first = true;
      for (const auto& [key, value] : posted) {
        if (!text::EqualsNoCase(key, entry.name)) continue;
        if (!first) joined += ", ";
        joined += value;
        first = false;
      }
      benchmark::DoNotOptimize(joined);
    }
  }
}

BENCHMARK(BM_IsValid)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsValidFormerIndex)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueries)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMap)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupScan)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The console output, then the ratios of each form size, from the medians of
// interleaved repetitions.
int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const char* size : {"100", "1000", "10000"}) {
    const std::string at = std::string("/") + size;
    ratios.push_back({std::string(size) + " fields: IsValid / bare queries", "BM_IsValid" + at,
                      "BM_BareQueries" + at});
    if (std::string(size) == "10000") continue;  // the others run up to 1,000 fields
    ratios.push_back({std::string(size) + " fields: former index / IsValid",
                      "BM_IsValidFormerIndex" + at, "BM_IsValid" + at});
    ratios.push_back({std::string(size) + " fields: scan lookups / map lookups",
                      "BM_LookupScan" + at, "BM_LookupMap" + at});
  }
  return bench::RunWithRatios(argc, argv, std::move(ratios));
}
