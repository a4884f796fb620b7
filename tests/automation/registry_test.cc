// The registry fills a member table on the first lookup of its class or module,
// once whichever threads ask, and RegistrationProblems fills them all first.
#include "mervox/automation/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mervox/env.h"

namespace mervox::automation_test {
namespace {

// Counts the runs of LazyProbe's fill function. It is atomic because the fill may run on any of
// the eight lookup threads below.
std::atomic<int> lazy_fills{0};

TEST(RegistryFillTest, TablesAreFilledOnceOnFirstLookup) {
  automation::detail::AddClass("LazyProbe", [] {
    ++lazy_fills;
    automation::ClassInfo info;
    info.name = "LazyProbe";
    return info;
  });
  const std::vector<std::string> names = automation::ClassNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "LazyProbe"), names.end());
  EXPECT_EQ(lazy_fills.load(), 0);  // listing the names fills nothing

  // One slot for each thread, sized beforehand, so the threads write to different elements without
  // a lock and no resize moves them.
  std::vector<const automation::ClassInfo*> found(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < found.size(); ++t) {
    // The index is captured by value because the loop changes it while the thread runs. The
    // capitals check that the lookup ignores letter case.
    threads.emplace_back([&, t] { found[t] = automation::FindClass("LAZYPROBE"); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(lazy_fills.load(), 1);
  for (const automation::ClassInfo* info : found) {
    ASSERT_NE(info, nullptr);
    // One shared address shows that the threads got the same table, not copies with equal
    // contents.
    EXPECT_EQ(info, found[0]);
    EXPECT_EQ(info->name, "LazyProbe");
  }
}

TEST(RegistryFillTest, ProblemsOfTablesNobodyLookedUpAreFound) {
  auto log = std::make_shared<MemoryLogSink>();
  CurrentEnv().SetLog(log);
  automation::detail::AddModule("LazyProblemProbe", [] {
    automation::detail::ReportProblem("LazyProblemProbe.F: found while filling");
    automation::ModuleInfo info;
    info.name = "LazyProblemProbe";
    return info;
  });
  EXPECT_TRUE(log->Entries().empty());  // not filled yet
  const std::vector<std::string> problems = automation::RegistrationProblems();
  // Taken out before the checks; the local pointer keeps the sink alive, so its entries can still
  // be read.
  CurrentEnv().SetLog(nullptr);
  EXPECT_NE(std::find(problems.begin(), problems.end(), "LazyProblemProbe.F: found while filling"),
            problems.end());
  // Counts the whole log, so any other entry written while the sink was in place would fail here
  // too.
  EXPECT_EQ(log->Entries().size(), 1u);
}

}  // namespace
}  // namespace mervox::automation_test
