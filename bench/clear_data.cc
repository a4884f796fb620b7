// FormValidator.ClearData on a database whose expired registrations hold 2 and
// 10 million field rows (forms of 20 fields), while another thread commits
// forms of 10 fields in a loop, as the site's pages go on doing. Each run
// reports the longest time ClearData held the write lock (`hold_max_s`), the
// longest a commit beside it took (`wait_max_s`, nearly all of it waiting for
// the lock), the commits made and those that failed busy after the 5 s timeout. Beside it, the same
// work as one unit: both deletes of ClearData in one transaction, which is what ClearData did
// before it deleted in slices, and the fastest plain way to delete those rows. The iteration time
// is the whole clean-up's.
//
//   build-bench/bench/clear_data --benchmark_filter=/10000000/
//
// The databases are built once per size in the temporary folder (about 2 GB
// for 10 million rows) and copied afresh for every run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mervox/clock.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/env.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "validation/form_cleanup.h"

namespace {

using namespace mervox;
using std::chrono::steady_clock;

constexpr int kFieldsPerForm = 20;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-clear-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// A database with `field_rows` expired field rows, built once per size.
std::string Template(int64_t field_rows) {
  static std::map<int64_t, std::string> built;
  auto it = built.find(field_rows);
  if (it != built.end()) return it->second;
  const std::string path = (Folder() / ("template-" + std::to_string(field_rows) + ".db")).string();
  db::CreateEmbeddedDatabase(path, /*with_demo_data=*/false);
  db::Connection c;
  c.Open(db::EmbeddedConnectionString(path));
  const int64_t forms = field_rows / kFieldsPerForm;
  c.Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(forms - 1) +
            ") INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) "
            "SELECT upper(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || "
            "substr(hex(randomblob(2)), 2) || '-A' || substr(hex(randomblob(2)), 2) || '-' || "
            "hex(randomblob(6))), 5, '2024-03-01 09:00:00' FROM n");
  c.Execute("WITH RECURSIVE f(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM f WHERE j < " +
            std::to_string(kFieldsPerForm - 1) +
            ") INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, "
            "InsertedDateTime) SELECT FormGuid, 'field' || j, 'value ' || j, 1, InsertedDateTime "
            "FROM FormValidator, f");
  c.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
  c.Close();
  built[field_rows] = path;
  return path;
}

// Commits forms in a loop until stop, noting how long each commit took (one that
// fails, busy past the timeout, counts with the time it waited).
class Writer {
 public:
  explicit Writer(const std::string& cs) : thread_([this, cs] { Run(cs); }) {}
  // Stops and returns the longest commit, in seconds.
  double Stop() {
    stop_ = true;
    thread_.join();
    return longest_;
  }
  int commits() const { return commits_; }
  int failures() const { return failures_; }

 private:
  void Run(const std::string& cs) {
    CurrentPageContext().ConnectionString = cs;
    while (!stop_) {
      FormValidator form;
      form.Securita(5);
      for (int i = 0; i < 10; ++i) form.Hidden("f" + std::to_string(i), "", "v");
      const auto start = steady_clock::now();
      try {
        form.Commit();
        ++commits_;
      } catch (const std::exception&) {
        ++failures_;
      }
      longest_ =
          std::max(longest_, std::chrono::duration<double>(steady_clock::now() - start).count());
    }
  }

  std::atomic<bool> stop_{false};
  double longest_ = 0;
  int commits_ = 0;
  int failures_ = 0;
  std::thread thread_;
};

// Arguments: field rows; 0 = one unit, 1 = ClearData in slices; 1 = with the
// writer beside it, 0 = alone.
void BM_ClearData(benchmark::State& state) {
  CurrentEnv().SetClock(std::make_shared<FixedClock>(MakeDate(2024, 3, 5, 10, 30)));
  const std::string source = Template(state.range(0));
  const bool slices = state.range(1) == 1;
  double hold_max = 0, wait_max = 0, hold_sum = 0, delete_sum = 0, slice_count = 0, wal_mb = 0;
  int commits = 0, failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A name of its own per run: sessions and journals of the last one never meet it.
    static int run = 0;
    const std::string path = (Folder() / ("work-" + std::to_string(++run) + ".db")).string();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(Folder() / ("work-" + std::to_string(run - 1) + ".db" + suffix));
    }
    std::filesystem::copy_file(source, path);
    const std::string cs = db::EmbeddedConnectionString(path);
    CurrentPageContext().ConnectionString = cs;
    state.ResumeTiming();
    std::optional<Writer> writer;
    if (state.range(2) == 1) writer.emplace(cs);
    if (slices) {
      validation::ClearDataSlicing slicing;
      slicing.after_slice = [&](const validation::SliceTimes& times) {
        const double hold = std::chrono::duration<double>(times.deletes + times.commit).count();
        hold_max = std::max(hold_max, hold);
        hold_sum += hold;
        delete_sum += std::chrono::duration<double>(times.deletes).count();
        ++slice_count;
      };
      validation::ClearExpiredRegistrations(slicing);
    } else {
      db::UnitOfWork work;
      db::Connection begin = OpenContextConnection();  // takes the lock
      const auto start = steady_clock::now();
      general::ExecuteSql(
          "DELETE FROM FormValidator WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ", "");
      general::ExecuteSql(
          "DELETE FROM FormValidatorData WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ", "");
      begin.Close();
      work.Commit();
      hold_max =
          std::max(hold_max, std::chrono::duration<double>(steady_clock::now() - start).count());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (writer) {
      wait_max = std::max(wait_max, writer->Stop());
      commits += writer->commits();
      failures += writer->failures();
    }
    state.PauseTiming();
    std::error_code no_wal;
    const auto wal = std::filesystem::file_size(path + "-wal", no_wal);
    if (!no_wal) wal_mb = std::max(wal_mb, static_cast<double>(wal) / (1 << 20));
    if (CLng(general::GetSqlValue(
            "SELECT count(*) FROM FormValidator WHERE InsertedDateTime < '2024-03-02'", "")) != 0) {
      state.SkipWithError("expired rows were left");
    }
    state.ResumeTiming();
  }
  state.counters["hold_max_s"] = hold_max;
  state.counters["hold_sum_s"] = hold_sum;
  state.counters["delete_sum_s"] = delete_sum;
  state.counters["slices"] = slice_count;
  state.counters["wait_max_s"] = wait_max;
  state.counters["commits"] = commits;
  state.counters["busy_failures"] = failures;
  state.counters["wal_mb"] = wal_mb;
}
BENCHMARK(BM_ClearData)
    ->ArgsProduct({{500000, 2000000, 10000000}, {0, 1}, {1, 0}})
    ->ArgNames({"rows", "slices", "writer"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
