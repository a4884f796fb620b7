// The address form round trip of scripts/main-job.sh, in process: build the
// form of a demo person, commit the registration, post it back with a changed
// address, check it and save it. Each iteration moves the person between two
// addresses, so every save changes the stored row.
//
// Beside it, the database's floor: exactly the statements that round trips
// sent (from the statement tap, as the dialect adapted them), replayed through
// the sqlite3 C API on one connection, in the same transactions as the library
// runs them (each writer's statements between BEGIN IMMEDIATE and COMMIT, the
// reads on their own). Iteration n replays the round trip of the same
// direction as the library's iteration n, under a form GUID of its own, so both
// sides write the same rows. Both run on disk (the temporary folder) and on a
// memory-backed file system (/dev/shm); at the end the program prints the round
// trip's time as a ratio to the floor on each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/sqlite_dialect/functions.h"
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

// A fresh demo database in a folder of its own under parent, removed at exit.
class DemoDatabase {
 public:
  explicit DemoDatabase(const std::string& parent) {
    std::string pattern = parent + "/mervox-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent);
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

// Where the databases live: on disk, and on a memory-backed file system.
struct Place {
  const char* name;
  std::string dir;
};
std::vector<Place> Places() {
  std::vector<Place> places = {{"disk", std::filesystem::temp_directory_path().string()}};
  if (std::filesystem::is_directory("/dev/shm")) places.push_back({"shm", "/dev/shm"});
  return places;
}

std::shared_ptr<MemoryAppDictionary> Settings() {
  auto settings = std::make_shared<MemoryAppDictionary>();
  settings->Set("globalShowLabel", "False");
  settings->Set("globalDisplayAsReadOnly", "0");
  settings->Set("globalEnablePaf", "True");
  settings->Set("globalLocationUpdate_3", "1");
  settings->Set("globalNewUpdate", "3");
  return settings;
}

// Marks where the steps of a round trip begin, for the recording of its
// statements: a writer (one transaction) or reads.
using PhaseMark = std::function<void(bool writer)>;

// One round trip from the address in `from` to the one in `to`. False when a
// step did not give what the page expects. mark, when given, is called before
// each step.
bool RoundTrip(const std::string& cs, const std::shared_ptr<AppDictionary>& settings,
               const AddressState& from, const AddressState& to, const PhaseMark& mark = {}) {
  auto step = [&](bool writer) {
    if (mark) mark(writer);
  };
  step(false);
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
  step(true);
  validator->Commit();
  step(false);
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
  step(true);
  return save_address.AmmendLocation(form) == 77;
}

void RoundTrips(benchmark::State& state, const std::string& dir) {
  DemoDatabase database(dir);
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

// The adapted statements of one step of a round trip, and whether they ran as
// one writer's transaction.
struct Phase {
  bool writer = false;
  std::vector<std::string> statements;
};
using Recording = std::vector<Phase>;

// The round trips of both directions, recorded in turn on a database of their own.
const std::array<Recording, 2>& Recorded() {
  static const std::array<Recording, 2> recorded = [] {
    DemoDatabase database(std::filesystem::temp_directory_path().string());
    const std::string cs = db::EmbeddedConnectionString(database.path());
    ResetPageContext();
    const auto settings = Settings();
    std::array<Recording, 2> out;
    for (size_t direction = 0; direction < 2; ++direction) {
      Recording& phases = out[direction];
      auto close = [&] {
        if (phases.empty()) return;
        for (const db::TapEntry& entry : db::TapEntries()) {
          phases.back().statements.push_back(entry.adapted);
        }
        db::TapStop();
      };
      RoundTrip(cs, settings, kStates[direction], kStates[1 - direction], [&](bool writer) {
        close();
        phases.push_back(Phase{writer, {}});
        db::TapStart();
      });
      close();
      db::TapClear();
    }
    ResetPageContext();
    return out;
  }();
  return recorded;
}

size_t StatementCount(const Recording& recording) {
  size_t n = 0;
  for (const Phase& phase : recording) n += phase.statements.size();
  return n;
}

// The form GUID that a recorded round trip committed (its statements name it).
std::string RecordedGuid(const Recording& recording) {
  const std::string head = "INSERT INTO FormValidator (";
  for (const Phase& phase : recording) {
    for (const std::string& sql : phase.statements) {
      if (sql.rfind(head, 0) != 0) continue;
      size_t at = sql.find("VALUES ('");
      if (at != std::string::npos) return sql.substr(at + 9, 36);
    }
  }
  return "";
}

// The recording with its form GUID replaced by one of its own for iteration n,
// so that every replay registers a new form as the library does.
Recording ForIteration(const Recording& recording, const std::string& guid, size_t n) {
  char fresh[40];
  std::snprintf(fresh, sizeof fresh, "00000000-0000-4000-8000-%012zu", n);
  Recording out = recording;
  for (Phase& phase : out) {
    for (std::string& text : phase.statements) {
      for (size_t at = guid.empty() ? std::string::npos : text.find(guid); at != std::string::npos;
           at = text.find(guid, at + guid.size())) {
        text.replace(at, guid.size(), fresh);
      }
    }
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

// A connection as the library's: WAL, the busy timeout, the collation, the two
// functions.
sqlite3* OpenBare(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  db::sqlite::RegisterCollation(db);  // the text columns' collation
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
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

bool ReplayBare(sqlite3* db, const Recording& recording) {
  for (const Phase& phase : recording) {
    if (phase.writer && !RunBare(db, "BEGIN IMMEDIATE")) return false;
    for (const std::string& sql : phase.statements) {
      if (!RunBare(db, sql)) return false;
    }
    if (phase.writer && !RunBare(db, "COMMIT")) return false;
  }
  return true;
}

void BareReplays(benchmark::State& state, const std::string& dir) {
  const std::array<Recording, 2>& recorded = Recorded();
  const std::array<std::string, 2> guids = {RecordedGuid(recorded[0]), RecordedGuid(recorded[1])};
  DemoDatabase database(dir);
  sqlite3* db = OpenBare(database.path());
  size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Recording replay = ForIteration(recorded[n % 2], guids[n % 2], n);
    ++n;
    state.ResumeTiming();
    if (!ReplayBare(db, replay)) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  state.counters["statements"] = static_cast<double>(StatementCount(recorded[0]));
  sqlite3_close_v2(db);
}

// The console output, then the round trip as a multiple of the floor on each
// file system, by wall-clock time (the writes wait for the disk) and by CPU time.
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
    for (const Place& place : Places()) {
      auto trip = times_.find(std::string("RoundTrip/") + place.name);
      auto floor = times_.find(std::string("BareReplay/") + place.name);
      if (trip == times_.end() || floor == times_.end() || floor->second.real <= 0 ||
          floor->second.cpu <= 0) {
        continue;
      }
      std::printf("round trip / bare replay on %s: %.2f (wall), %.2f (CPU)\n", place.name,
                  trip->second.real / floor->second.real, trip->second.cpu / floor->second.cpu);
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
  std::printf("statements per round trip: %zu\n", StatementCount(Recorded()[0]));
  for (const Place& place : Places()) {
    benchmark::RegisterBenchmark((std::string("RoundTrip/") + place.name).c_str(), RoundTrips,
                                 place.dir)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BareReplay/") + place.name).c_str(), BareReplays,
                                 place.dir)
        ->Unit(benchmark::kMicrosecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
