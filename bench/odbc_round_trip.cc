// The address form round trip (address_trip.h) on the embedded engine and on
// the same kind of database reached through the SQLite ODBC driver, side by
// side in one run, on disk (the temporary folder) and on a memory-backed file
// system (/dev/shm). Both sides commit durably (synchronous FULL, WAL). Each
// side runs on a fresh demo database per repetition; repetitions are
// interleaved (9 by default, in random order) and the program prints the ODBC
// round trip as a multiple of the embedded one on each file system, from the
// medians, by wall-clock and by CPU time. Beside them the paired benchmark
// runs a round trip of each side per iteration, in turn first, and gives the
// ratio of the medians of the two sides' times: the figure that a burst of
// load on a shared machine disturbs least.
//
// Before the timings it prints, per round trip and per backend, how many
// statements the library sent (the statement tap) and how many times the
// SQLite engine prepared a statement (counted by wrapping the engine's prepare
// functions in this program, which the library and the driver both call).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "address_trip.h"
#include "db/odbc/session_pool.h"
#include "db/sqlite/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/page_context.h"
#include "ratio_reporter.h"

namespace {

// Prepares of the SQLite engine on this thread, by anyone.
thread_local long prepares = 0;

template <typename Fn>
Fn Next(const char* name) {
  static_assert(sizeof(Fn) == sizeof(void*));
  void* next = dlsym(RTLD_NEXT, name);
  if (!next) {
    std::fprintf(stderr, "odbc_round_trip: no %s in the SQLite library\n", name);
    std::abort();
  }
  Fn fn;
  std::memcpy(&fn, &next, sizeof fn);
  return fn;
}

}  // namespace

// The engine's prepare functions, counted. The executable's definitions come
// first in the process's symbol lookup, so libmervox and the ODBC driver
// (loaded by the driver manager) call these.
extern "C" {
int sqlite3_prepare(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                    const char** tail) {
  using Fn = int (*)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
  static const Fn next = Next<Fn>("sqlite3_prepare");
  ++prepares;
  return next(db, sql, bytes, stmt, tail);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                       const char** tail) {
  using Fn = int (*)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
  static const Fn next = Next<Fn>("sqlite3_prepare_v2");
  ++prepares;
  return next(db, sql, bytes, stmt, tail);
}
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned int flags,
                       sqlite3_stmt** stmt, const char** tail) {
  using Fn = int (*)(sqlite3*, const char*, int, unsigned int, sqlite3_stmt**, const char**);
  static const Fn next = Next<Fn>("sqlite3_prepare_v3");
  ++prepares;
  return next(db, sql, bytes, flags, stmt, tail);
}
}

namespace {

using namespace mervox;

// The SQLite ODBC driver registered under a name of this program's own, in an
// odbcinst.ini of a temporary folder (the driver manager reads ODBCSYSINI).
class OdbcDriver {
 public:
  static constexpr char kName[] = "SQLite for the mervox benchmark";

  OdbcDriver() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-odbc-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir_ = pattern;
    std::ofstream(dir_ + "/odbcinst.ini")
        << "[" << kName << "]\nDriver = " << MERVOX_SQLITE_ODBC_DRIVER << "\n";
    std::ofstream(dir_ + "/odbc.ini").close();
    setenv("ODBCSYSINI", dir_.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (dir_ + "/odbc.ini").c_str(), 1);
  }
  ~OdbcDriver() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The string that reaches the file at path through the driver, as the
  // README gives it.
  static std::string ConnectionString(const std::string& path) {
    return std::string("Driver={") + kName + "};Database=" + path +
           ";LoadExt=" + MERVOX_SQLITE_EXTENSION + ";Timeout=5000;NoCreat=1";
  }

 private:
  std::string dir_;
};

enum class Side { kEmbedded, kOdbc };

std::string ConnectionString(Side side, const std::string& path) {
  return side == Side::kEmbedded ? db::EmbeddedConnectionString(path)
                                 : OdbcDriver::ConnectionString(path);
}

void CloseIdle() {
  db::sqlite::CloseIdleSessions();
  db::odbc::CloseIdleSessions();
}

void RoundTrips(benchmark::State& state, Side side, const std::string& dir) {
  bench::DemoDatabase database(dir);
  const std::string cs = ConnectionString(side, database.path());
  ResetPageContext();
  const auto settings = bench::Settings();
  // Untimed: the first open of the database and the first adaptations.
  if (!bench::AddressRoundTrip(cs, settings, bench::kStates[1], bench::kStates[0])) {
    state.SkipWithError("the round trip did not save");
  }
  size_t i = 0;
  for (auto _ : state) {
    if (!bench::AddressRoundTrip(cs, settings, bench::kStates[i % 2],
                                 bench::kStates[(i + 1) % 2])) {
      state.SkipWithError("the round trip did not save");
      break;
    }
    ++i;
  }
  ResetPageContext();
  CloseIdle();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Both sides in one loop, each iteration a round trip of each, in turn first,
// each timed on its own: the medians of the two give a ratio that a burst of
// load disturbs less than whole benchmarks run one after the other.
void PairedRoundTrips(benchmark::State& state, const std::string& dir) {
  const bench::DemoDatabase databases[2] = {bench::DemoDatabase(dir), bench::DemoDatabase(dir)};
  const std::string cs[2] = {ConnectionString(Side::kEmbedded, databases[0].path()),
                             ConnectionString(Side::kOdbc, databases[1].path())};
  ResetPageContext();
  const auto settings = bench::Settings();
  for (const std::string& c : cs) {
    if (!bench::AddressRoundTrip(c, settings, bench::kStates[1], bench::kStates[0])) {
      state.SkipWithError("the round trip did not save");
    }
  }
  std::vector<double> wall[2], cpu[2];
  size_t i = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < 2; ++k) {
      const size_t side = (i + k) % 2;
      const auto wall_start = std::chrono::steady_clock::now();
      const double cpu_start = ThreadCpuSeconds();
      if (!bench::AddressRoundTrip(cs[side], settings, bench::kStates[i % 2],
                                   bench::kStates[(i + 1) % 2])) {
        state.SkipWithError("the round trip did not save");
        break;
      }
      cpu[side].push_back(ThreadCpuSeconds() - cpu_start);
      wall[side].push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count());
    }
    ++i;
  }
  if (Median(wall[0]) > 0 && Median(cpu[0]) > 0) {
    state.counters["wall_ratio"] = Median(wall[1]) / Median(wall[0]);
    state.counters["cpu_ratio"] = Median(cpu[1]) / Median(cpu[0]);
  }
  ResetPageContext();
  CloseIdle();
}

// Statements sent and engine prepares per round trip, after warming up.
void PrintCounts(Side side) {
  constexpr int kWarmUp = 4;
  constexpr int kCounted = 20;
  bench::DemoDatabase database(std::filesystem::temp_directory_path().string());
  const std::string cs = ConnectionString(side, database.path());
  ResetPageContext();
  const auto settings = bench::Settings();
  bool ok = true;
  for (int i = 0; i < kWarmUp; ++i) {
    ok = ok &&
         bench::AddressRoundTrip(cs, settings, bench::kStates[i % 2], bench::kStates[(i + 1) % 2]);
  }
  db::TapStart();
  const long before = prepares;
  for (int i = kWarmUp; i < kWarmUp + kCounted; ++i) {
    ok = ok &&
         bench::AddressRoundTrip(cs, settings, bench::kStates[i % 2], bench::kStates[(i + 1) % 2]);
  }
  const long counted = prepares - before;
  const size_t statements = db::TapEntries().size();
  db::TapStop();
  db::TapClear();
  ResetPageContext();
  CloseIdle();
  std::printf("%-8s per round trip: %5.1f statements sent, %5.1f engine prepares%s\n",
              side == Side::kEmbedded ? "embedded" : "odbc",
              static_cast<double>(statements) / kCounted, static_cast<double>(counted) / kCounted,
              ok ? "" : " (a round trip failed)");
}

}  // namespace

// The console output, then ODBC / embedded per file system from the medians,
// and the paired benchmark's own ratios.
int main(int argc, char** argv) {
  // --no_counts skips the counts, --counts_only prints them alone, and
  // --iterations=N runs each benchmark N times (for a profiler); the other
  // flags go to Google Benchmark.
  bool counts = true, timings = true;
  int64_t iterations = 0;
  std::vector<char*> args = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no_counts") {
      counts = false;
    } else if (arg == "--counts_only") {
      timings = false;
    } else if (arg.rfind("--iterations=", 0) == 0) {
      iterations = std::stoll(arg.substr(13));
    } else {
      args.push_back(argv[i]);
    }
  }
  OdbcDriver driver;
  if (counts) {
    PrintCounts(Side::kEmbedded);
    PrintCounts(Side::kOdbc);
  }
  if (!timings) return 0;
  std::vector<bench::Ratio> ratios;
  for (const bench::Place& place : bench::Places()) {
    for (Side side : {Side::kEmbedded, Side::kOdbc}) {
      const std::string name =
          std::string(side == Side::kEmbedded ? "Embedded/" : "Odbc/") + place.name;
      auto* b = benchmark::RegisterBenchmark(name.c_str(), RoundTrips, side, place.dir)
                    ->Unit(benchmark::kMicrosecond);
      if (iterations > 0) b->Iterations(iterations);
    }
    const std::string paired_name = std::string("Paired/") + place.name;
    auto* paired = benchmark::RegisterBenchmark(paired_name.c_str(), PairedRoundTrips, place.dir)
                       ->Unit(benchmark::kMicrosecond);
    if (iterations > 0) paired->Iterations(iterations);
    ratios.push_back({std::string("odbc / embedded on ") + place.name,
                      std::string("Odbc/") + place.name, std::string("Embedded/") + place.name});
    ratios.push_back(
        {std::string("odbc / embedded on ") + place.name + ", paired", paired_name, ""});
  }
  return bench::RunWithRatios(static_cast<int>(args.size()), args.data(), std::move(ratios));
}
