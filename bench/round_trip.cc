// The address form round trip of scripts/main-job.sh, in process: build the
// form of a demo person, commit the registration, post it back with a changed
// address, check it and save it. Each iteration moves the person between two
// addresses, so every save changes the stored row.
//
// Beside it, the database's floor: exactly the statements one round trip sent
// (from the statement tap, as the dialect adapted them) run through the sqlite3
// C API directly, prepared and stepped to the last row, on one connection and
// with a connection opened per statement as the library's helpers do. At the
// end the program prints the round trip's time as a ratio to both floors.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mervox/address.h"
#include "mervox/collections.h"
#include "mervox/db/connection.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/web/scripting_context.h"

namespace {

using namespace mervox;

constexpr int32_t kSecurita = 4711;
constexpr char kValidate[] = "Add1,Address:|Town,Town|Postcode,PostCode|";

struct AddressState {
  const char* add1;
  const char* postcode;
  const char* comments;
};
constexpr std::array<AddressState, 2> kStates = {{
    {"10 O'Connell Street", "CT1 2AB", ""},
    {"14 St Peter's Lane", "CT1 2BQ", "Blue door, side entrance"},
}};

// A fresh demo database in a folder of its own, removed at exit.
class DemoDatabase {
 public:
  DemoDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/demo.db";
    db::CreateEmbeddedDatabase(path_);
  }
  ~DemoDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

std::shared_ptr<MemoryAppDictionary> Settings() {
  auto settings = std::make_shared<MemoryAppDictionary>();
  settings->Set("globalShowLabel", "False");
  settings->Set("globalDisplayAsReadOnly", "0");
  settings->Set("globalEnablePaf", "True");
  settings->Set("globalLocationUpdate_3", "1");
  settings->Set("globalNewUpdate", "3");
  return settings;
}

// One round trip from the address in `from` to the one in `to`. False when a
// step did not give what the page expects.
bool RoundTrip(const std::string& cs, const std::shared_ptr<AppDictionary>& settings,
               const AddressState& from, const AddressState& to) {
  // GET: the form.
  auto validator = std::make_shared<FormValidator>();
  validator->Connection(Variant(cs));
  validator->Securita(Variant(kSecurita));
  address form_address;
  form_address.Connection(cs);
  form_address.appDictWebConfig(settings);
  form_address.TextID(0);
  BuildAddressArgs args;
  args.detailsbitwise = 3836;
  args.mandatorybitwise = 576;
  args.sfDisplayName = "";
  args.sfAdd1 = from.add1;
  args.sfAdd2 = "";
  args.sfTown = "Canterbury";
  args.sfCounty = "Kent";
  args.sfPostcode = from.postcode;
  args.sfCountry = "United Kingdom";
  args.sfDefaultAddrssType = 3;
  args.sfAddressTypeList = "3,4,5";
  args.sfEntityType = "INDIVIDUAL";
  args.sfSysRef = 12;
  args.sfLocRef = 77;
  args.sfPafPrefix = "frmAddress";
  args.sfComments = from.comments;
  args.oFormValidatorPassed = Variant(validator);
  std::string page = CStr(form_address.BuildAddress(args)) + validator->FormGuid();
  validator->Commit();
  benchmark::DoNotOptimize(page);

  // POST: the changed address comes back.
  auto request = std::make_shared<web::Request>();
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"FormGuid", validator->sFormGuid},
                                                        {"DisplayName", ""},
                                                        {"Differentiator", ""},
                                                        {"Add1", to.add1},
                                                        {"Add2", ""},
                                                        {"Add3", ""},
                                                        {"Town", "Canterbury"},
                                                        {"County", "Kent"},
                                                        {"Postcode", to.postcode},
                                                        {"Cref", "44"},
                                                        {"LocType", "3"},
                                                        {"main_loc", "Y"},
                                                        {"Comm", to.comments},
                                                        {"EntityType", "INDIVIDUAL"},
                                                        {"SysRef", "12"},
                                                        {"LocRef", "77"},
                                                        {"AddValidate", kValidate}}) {
    request->AddFormField(name, value);
  }
  auto context = std::make_shared<web::ScriptingContext>(request);
  FormValidator check;
  check.OnStartPage(context);
  check.Connection(Variant(cs));
  check.Securita(Variant(kSecurita));
  if (!check.IsValid()) return false;

  address save_address;
  save_address.OnStartPage(context);
  save_address.Connection(cs);
  save_address.appDictWebConfig(settings);
  SaveForm form{.EntityType = "INDIVIDUAL",
                .SysRef = 12,
                .EntLocRef = 77,
                .DisplayName = request->FormItem("DisplayName"),
                .Address1 = to.add1,
                .Town = "Canterbury",
                .County = "Kent",
                .Postcode = to.postcode,
                .CRef = 44,
                .Main = "Y",
                .Type = 3,
                .Validator = kValidate,
                .Comments = to.comments};
  return save_address.AmmendLocation(form) == 77;
}

void BM_RoundTrip(benchmark::State& state) {
  DemoDatabase database;
  const std::string cs = db::EmbeddedConnectionString(database.path());
  ResetPageContext();
  const auto settings = Settings();
  size_t i = 0;
  for (auto _ : state) {
    if (!RoundTrip(cs, settings, kStates[i % 2], kStates[(i + 1) % 2])) {
      state.SkipWithError("the round trip did not save");
      break;
    }
    ++i;
  }
  ResetPageContext();
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);

// The adapted statements of one round trip, recorded on a database of their own.
const std::vector<std::string>& RecordedStatements() {
  static const std::vector<std::string> statements = [] {
    DemoDatabase database;
    const std::string cs = db::EmbeddedConnectionString(database.path());
    ResetPageContext();
    db::TapStart();
    RoundTrip(cs, Settings(), kStates[0], kStates[1]);
    db::TapStop();
    std::vector<std::string> adapted;
    for (const db::TapEntry& entry : db::TapEntries()) adapted.push_back(entry.adapted);
    db::TapClear();
    ResetPageContext();
    return adapted;
  }();
  return statements;
}

// The form GUID that the recorded round trip committed (its statements name it).
std::string RecordedGuid(const std::vector<std::string>& statements) {
  const std::string head = "INSERT INTO FormValidator (";
  for (const std::string& sql : statements) {
    if (sql.rfind(head, 0) != 0) continue;
    size_t at = sql.find("VALUES ('");
    if (at != std::string::npos) return sql.substr(at + 9, 36);
  }
  return "";
}

// The recorded statements with their form GUID replaced by one of its own for
// iteration n, so that every replay registers a new form as the library does
// (replaying one GUID would pile rows onto a single registration).
std::vector<std::string> StatementsForIteration(const std::vector<std::string>& statements,
                                                const std::string& guid, size_t n) {
  char fresh[40];
  std::snprintf(fresh, sizeof fresh, "00000000-0000-4000-8000-%012zu", n);
  std::vector<std::string> out;
  out.reserve(statements.size());
  for (const std::string& sql : statements) {
    std::string text = sql;
    for (size_t at = guid.empty() ? std::string::npos : text.find(guid); at != std::string::npos;
         at = text.find(guid, at + guid.size())) {
      text.replace(at, guid.size(), fresh);
    }
    out.push_back(std::move(text));
  }
  return out;
}

// Stand-ins for the two functions of ours that the statements call.
void BareGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_text(ctx, "2024-03-05 10:30:00.000", -1, SQLITE_STATIC);
}
void BareScopeIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

sqlite3* OpenBare(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, BareGetDate, nullptr, nullptr);
  sqlite3_create_function(db, "scope_identity", 0, SQLITE_UTF8, nullptr, BareScopeIdentity, nullptr,
                          nullptr);
  return db;
}

// Prepares and steps every statement of sql to its end, reading each column.
bool RunBare(sqlite3* db, const std::string& sql) {
  const char* tail = sql.c_str();
  while (*tail) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) return false;
    if (!stmt) continue;  // blanks or a comment
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
  }
  return true;
}

void BM_BareSqliteOneConnection(benchmark::State& state) {
  const std::vector<std::string>& statements = RecordedStatements();
  const std::string guid = RecordedGuid(statements);
  DemoDatabase database;
  sqlite3* db = OpenBare(database.path());
  size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> replay = StatementsForIteration(statements, guid, n++);
    state.ResumeTiming();
    for (const std::string& sql : replay) {
      if (!RunBare(db, sql)) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  state.counters["statements"] = static_cast<double>(statements.size());
  sqlite3_close_v2(db);
}
BENCHMARK(BM_BareSqliteOneConnection)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteConnectionPerStatement(benchmark::State& state) {
  const std::vector<std::string>& statements = RecordedStatements();
  const std::string guid = RecordedGuid(statements);
  DemoDatabase database;
  size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> replay = StatementsForIteration(statements, guid, n++);
    state.ResumeTiming();
    for (const std::string& sql : replay) {
      sqlite3* db = OpenBare(database.path());
      const bool ok = db && RunBare(db, sql);
      sqlite3_close_v2(db);
      if (!ok) {
        state.SkipWithError("a recorded statement failed");
        break;
      }
    }
  }
  state.counters["statements"] = static_cast<double>(statements.size());
}
BENCHMARK(BM_BareSqliteConnectionPerStatement)->Unit(benchmark::kMicrosecond);

// The console output, then the round trip as a multiple of each floor, by
// wall-clock time (the writes wait for the disk) and by CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto trip = times_.find("BM_RoundTrip");
    if (trip == times_.end()) return;
    for (const char* floor :
         {"BM_BareSqliteOneConnection", "BM_BareSqliteConnectionPerStatement"}) {
      auto it = times_.find(floor);
      if (it != times_.end() && it->second.real > 0 && it->second.cpu > 0) {
        std::printf("round trip / %s: %.2f (wall), %.2f (CPU)\n", floor,
                    trip->second.real / it->second.real, trip->second.cpu / it->second.cpu);
      }
    }
  }

 private:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("statements per round trip: %zu\n", RecordedStatements().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
