// Two `mervox host` processes saving keys of one initialisation file at the
// same time, as a site's worker processes do: every key of both lands in it.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_document.h"
#include "support/host_process.h"

namespace mervox::host_test {
namespace {

constexpr int kProcesses = 2;
constexpr int kKeys = 1000;  // per process, each a key of its own

// One request per line: a create, then kKeys saves. Process 0 stores for instance "17" under
// p0k17, so the two processes never share a key.
std::string Script(const std::string& file, int process) {
  using nlohmann::json;
  std::ostringstream lines;
  lines << json({{"op", "create"}, {"name", "p"}, {"progid", "mervox170100.InIPrefs"}}).dump()
        << "\n";
  for (int key = 0; key < kKeys; ++key) {
    lines << json({{"op", "call"},
                   {"object", "p"},
                   {"member", "ProfileSaveItem"},
                   {"args",
                    {"Site", "p" + std::to_string(process) + "k" + std::to_string(key),
                     std::to_string(key), file}}})
                 .dump()
          << "\n";
  }
  return lines.str();
}

TEST(ConcurrentIniTest, TwoProcessesSavingAtOnceKeepEveryKey) {
  TempDir dir;
  const std::string file = dir.File("shared.ini");
  std::vector<std::future<RunResult>> runs;
  for (int p = 0; p < kProcesses; ++p) {
    // The async policy starts both runs at once; a deferred run would wait for get() and the
    // processes would follow each other. p is captured by value because the loop goes on changing
    // it.
    runs.push_back(
        std::async(std::launch::async, [&, p] { return RunMervox({"host"}, Script(file, p)); }));
  }
  for (int p = 0; p < kProcesses; ++p) {
    RunResult run = runs[p].get();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    int answers = 0;
    for (std::string line; std::getline(lines, line); ++answers) {
      EXPECT_TRUE(nlohmann::json::parse(line).value("ok", false))
          << "process " << p << ": " << line;
    }
    // One answer for the create and one per save, 1001 in all; fewer means a process stopped
    // early.
    EXPECT_EQ(answers, 1 + kKeys) << "process " << p;
  }
  // Read only after both get() calls have returned, when neither process can still be writing.
  const platform::IniDocument doc = platform::IniDocument::Parse(ReadAll(file));
  int found = 0;
  for (int p = 0; p < kProcesses; ++p) {
    for (int key = 0; key < kKeys; ++key) {
      // Each match adds 1, so the total must be 2000. A save that wrote back an outdated copy of
      // the file would lose keys of the other process and lower it.
      found += doc.Get("Site", "p" + std::to_string(p) + "k" + std::to_string(key)) ==
               std::to_string(key);
    }
  }
  EXPECT_EQ(found, kProcesses * kKeys);
}

}  // namespace
}  // namespace mervox::host_test
