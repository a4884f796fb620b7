// The address form round trip of scripts/main-job.sh, in process: build the
// form of a demo person, commit the registration, post it back with a changed
// address, check it and save it. Each iteration moves the person between two
// addresses, so every save changes the stored row.
//
// Beside it, the database's floors: exactly the statements that round trips
// sent (from the statement tap, as the dialect adapted them), replayed through
// the sqlite3 C API on one connection opened as the library opens its
// sessions, with the library's pragma, functions and collation, in the same
// transactions as the library runs them (each writer's statements between
// BEGIN IMMEDIATE and COMMIT, the reads on their own), each value read as it
// is stored.
// Iteration n replays the round trip of the same direction as the library's
// iteration n, under a form GUID of its own, so both sides write the same
// rows. The floors differ in what they prepare:
//   - BareReplay prepares every statement every time;
//   - BareReplayKept keeps each text's prepared statements (and those of
//     BEGIN IMMEDIATE and COMMIT) for its next run; the texts that name the
//     iteration's form GUID are new each time, so they are prepared each time;
//   - BareReplayBound prepares every statement once and binds the form GUID
//     as a parameter: the fastest plain way to send these statements.
// All run on disk (the temporary folder) and on a memory-backed file system
// (/dev/shm), in interleaved repetitions; at the end the program prints the
// round trip's time as a ratio to each floor on each, from the medians. The
// round trip also counts, per iteration, the statements the embedded engine
// prepared, the batches the dialect adapted and the checks of a pooled
// session's file.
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
#include <unordered_map>
#include <vector>

#include "address_trip.h"
#include "db/sqlite/statement_cache.h"
#include "db/sqlite_dialect/functions.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "ratio_reporter.h"

namespace {

using namespace mervox;
using bench::AddressState;
using bench::DemoDatabase;
using bench::kStates;
using bench::Place;
using bench::Places;
using bench::Settings;

void RoundTrips(benchmark::State& state, const std::string& dir) {
  DemoDatabase database(dir);
  const std::string cs = db::EmbeddedConnectionString(database.path());
  ResetPageContext();
  const auto settings = Settings();
  // The first round trips of each direction meet their statements for the
  // first time; the counts are of the later ones.
  for (size_t warm = 0; warm < 2; ++warm) {
    bench::AddressRoundTrip(cs, settings, kStates[warm], kStates[1 - warm]);
  }
  const db::sqlite::StatementCounters before = db::sqlite::ThisThreadStatementCounters();
  size_t i = 0;
  for (auto _ : state) {
    if (!bench::AddressRoundTrip(cs, settings, kStates[i % 2], kStates[(i + 1) % 2])) {
      state.SkipWithError("the round trip did not save");
      break;
    }
    ++i;
  }
  const db::sqlite::StatementCounters& after = db::sqlite::ThisThreadStatementCounters();
  const double n = i > 0 ? static_cast<double>(i) : 1;
  state.counters["prepared"] = static_cast<double>(after.prepared - before.prepared) / n;
  state.counters["adapted"] = static_cast<double>(after.adapted - before.adapted) / n;
  state.counters["file_checks"] = static_cast<double>(after.file_checks - before.file_checks) / n;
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
      bench::AddressRoundTrip(cs, settings, kStates[direction], kStates[1 - direction],
                              [&](bool writer) {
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

// The form GUID of iteration n of a floor.
constexpr char kFreshGuidHead[] = "00000000-0000-4000-8000-";
std::string FreshGuid(size_t n) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%012zu", n % 1000000000000);
  return kFreshGuidHead + std::string(tail);
}

// The recording with its form GUID replaced by one of its own for iteration n,
// so that every replay registers a new form as the library does.
Recording ForIteration(const Recording& recording, const std::string& guid, size_t n) {
  const std::string fresh = FreshGuid(n);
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

// A connection as the library's: without the connection's lock (one thread
// uses it), WAL, the busy timeout, the collation, the two functions.
sqlite3* OpenBare(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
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

// Steps a prepared statement to its end, reading each column; then resets it.
bool StepBare(sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) ReadColumn(stmt, c);
  }
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

// The prepared statements of texts (each may hold several statements), kept
// for the connection's later runs of the same text.
class KeptStatements {
 public:
  explicit KeptStatements(sqlite3* db) : db_(db) {}
  ~KeptStatements() {
    for (auto& [text, stmts] : kept_) Finalize(stmts);
  }
  KeptStatements(const KeptStatements&) = delete;
  KeptStatements& operator=(const KeptStatements&) = delete;

  // The statements of sql, prepared at the first call; null when one does not
  // prepare.
  const std::vector<sqlite3_stmt*>* Get(const std::string& sql) {
    auto it = kept_.find(sql);
    if (it != kept_.end()) return &it->second;
    std::vector<sqlite3_stmt*> stmts;
    if (!Prepare(sql, &stmts)) return nullptr;
    return &kept_.emplace(sql, std::move(stmts)).first->second;
  }
  // Prepares the statements of sql into *out (the caller finalizes them).
  bool Prepare(const std::string& sql, std::vector<sqlite3_stmt*>* out) {
    const char* tail = sql.c_str();
    while (*tail) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v3(db_, tail, -1, SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK) {
        Finalize(*out);
        return false;
      }
      if (stmt) out->push_back(stmt);
    }
    return true;
  }
  static void Finalize(std::vector<sqlite3_stmt*>& stmts) {
    for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
    stmts.clear();
  }

 private:
  sqlite3* db_;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> kept_;
};

// Prepares and steps every statement of sql to its end, reading each column.
bool RunBare(sqlite3* db, const std::string& sql) {
  const char* tail = sql.c_str();
  while (*tail) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) return false;
    if (!stmt) continue;  // blanks or a comment
    const bool done = StepBare(stmt);
    sqlite3_finalize(stmt);
    if (!done) return false;
  }
  return true;
}

// Replays a recording in its transactions: run(sql) runs one text (also BEGIN
// IMMEDIATE and COMMIT).
template <typename Run>
bool ReplayPhases(const Recording& recording, const Run& run) {
  static const std::string begin = "BEGIN IMMEDIATE", commit = "COMMIT";
  for (const Phase& phase : recording) {
    if (phase.writer && !run(begin)) return false;
    for (const std::string& sql : phase.statements) {
      if (!run(sql)) return false;
    }
    if (phase.writer && !run(commit)) return false;
  }
  return true;
}

// The floors differ in how they prepare: every statement every time; or
// prepared once per text and kept (a text naming the iteration's form GUID is
// new each time, so it is prepared, run and finalized); or every statement
// prepared once, with the form GUID bound as a parameter.
enum class Floor { kPrepareEach, kKeptByText, kKeptBound };

// A recorded text with its quoted form GUID as the parameter ?1.
std::string WithGuidParameter(const std::string& text, const std::string& guid) {
  const std::string quoted = "'" + guid + "'";
  std::string out = text;
  for (size_t at = out.find(quoted); at != std::string::npos; at = out.find(quoted, at + 2)) {
    out.replace(at, quoted.size(), "?1");
  }
  return out;
}

void BareReplays(benchmark::State& state, const std::string& dir, Floor floor) {
  const std::array<Recording, 2>& recorded = Recorded();
  const std::array<std::string, 2> guids = {RecordedGuid(recorded[0]), RecordedGuid(recorded[1])};
  // For the bound floor: the recordings with the form GUID as a parameter.
  std::array<Recording, 2> bound = recorded;
  for (size_t d = 0; d < 2; ++d) {
    for (Phase& phase : bound[d]) {
      for (std::string& text : phase.statements) text = WithGuidParameter(text, guids[d]);
    }
  }
  DemoDatabase database(dir);
  sqlite3* db = OpenBare(database.path());
  {
    KeptStatements kept(db);
    size_t n = 0;
    for (auto _ : state) {
      bool ok = true;
      if (floor == Floor::kKeptBound) {
        const std::string fresh = FreshGuid(n);
        ok = ReplayPhases(bound[n % 2], [&](const std::string& sql) {
          const std::vector<sqlite3_stmt*>* stmts = kept.Get(sql);
          if (!stmts) return false;
          for (sqlite3_stmt* stmt : *stmts) {
            if (sqlite3_bind_parameter_count(stmt) > 0) {
              sqlite3_bind_text(stmt, 1, fresh.data(), static_cast<int>(fresh.size()),
                                SQLITE_STATIC);
            }
            if (!StepBare(stmt)) return false;
          }
          return true;
        });
      } else {
        state.PauseTiming();
        const Recording replay = ForIteration(recorded[n % 2], guids[n % 2], n);
        state.ResumeTiming();
        ok = ReplayPhases(replay, [&](const std::string& sql) {
          if (floor == Floor::kPrepareEach) return RunBare(db, sql);
          // A text that names this iteration's form comes only once.
          if (sql.find(kFreshGuidHead) != std::string::npos) {
            std::vector<sqlite3_stmt*> stmts;
            bool done = kept.Prepare(sql, &stmts);
            for (sqlite3_stmt* stmt : stmts) done = done && StepBare(stmt);
            KeptStatements::Finalize(stmts);
            return done;
          }
          const std::vector<sqlite3_stmt*>* stmts = kept.Get(sql);
          if (!stmts) return false;
          for (sqlite3_stmt* stmt : *stmts) {
            if (!StepBare(stmt)) return false;
          }
          return true;
        });
      }
      ++n;
      if (!ok) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
    }
  }
  state.counters["statements"] = static_cast<double>(StatementCount(recorded[0]));
  sqlite3_close_v2(db);
}

constexpr const char* kFloors[] = {"BareReplay", "BareReplayKept", "BareReplayBound"};

}  // namespace

// The console output, then the round trip as a multiple of each floor on each
// file system, by wall-clock time (the writes wait for the disk) and by CPU
// time: medians of the interleaved repetitions.
int main(int argc, char** argv) {
  std::printf("statements per round trip: %zu\n", StatementCount(Recorded()[0]));
  std::vector<bench::Ratio> ratios;
  for (const Place& place : Places()) {
    const std::string trip = std::string("RoundTrip/") + place.name;
    benchmark::RegisterBenchmark(trip.c_str(), RoundTrips, place.dir)
        ->Unit(benchmark::kMicrosecond);
    const Floor floors[] = {Floor::kPrepareEach, Floor::kKeptByText, Floor::kKeptBound};
    for (size_t f = 0; f < std::size(floors); ++f) {
      const std::string floor = std::string(kFloors[f]) + "/" + place.name;
      benchmark::RegisterBenchmark(floor.c_str(), BareReplays, place.dir, floors[f])
          ->Unit(benchmark::kMicrosecond);
      ratios.push_back(
          {std::string("round trip / ") + kFloors[f] + " on " + place.name, trip, floor});
    }
  }
  return bench::RunWithRatios(argc, argv, std::move(ratios));
}
