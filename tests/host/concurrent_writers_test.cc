// Several `mervox host` processes saving different records of one embedded
// database at the same time, as a site's worker processes do: every save
// completes whole, and the database stays sound.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "support/host_answer.h"
#include "support/host_process.h"
#include "support/site_fixture.h"

namespace mervox::host_test {
namespace {

constexpr int kProcesses = 10;
constexpr int kRounds = 25;  // per process: an address insert and a form registration each
constexpr int kFields = 10;  // per form

// The requests of one process: owner's addresses and forms, kRounds of each.
std::string Script(const std::string& cs, int owner) {
  using nlohmann::json;
  std::ostringstream lines;
  auto add = [&](json request) { lines << request.dump() << "\n"; };
  add({{"op", "create"}, {"name", "a"}, {"progid", "mervox170100.address"}});
  add({{"op", "call"}, {"object", "a"}, {"member", "Connection"}, {"args", {cs}}});
  for (int round = 0; round < kRounds; ++round) {
    add({{"id", "address"},
         {"op", "call"},
         {"object", "a"},
         {"member", "InsertIndividualAddress"},
         {"args",
          {owner, "", "", std::to_string(round) + " Road", "", "", "Leeds", "", "LS1 1AA", "", 0, 3,
           0, 0, "Y", 1, false, "", ""}}});
    add({{"op", "create"}, {"name", "f"}, {"progid", "mervox170100.FormValidator"}});
    add({{"op", "call"}, {"object", "f"}, {"member", "Connection"}, {"args", {cs}}});
    add({{"op", "call"}, {"object", "f"}, {"member", "Securita"}, {"args", {5}}});
    for (int field = 0; field < kFields; ++field) {
      const std::string name = "field" + std::to_string(field);
      add({{"op", "call"}, {"object", "f"}, {"member", "Hidden"}, {"args", {name, name, "v"}}});
    }
    add({{"id", "commit"}, {"op", "call"}, {"object", "f"}, {"member", "Commit"}});
  }
  return lines.str();
}

class ConcurrentWritersTest : public testing::SiteTest {};

TEST_F(ConcurrentWritersTest, ProcessesSavingAtOnceSaveEverythingWhole) {
  std::vector<std::future<RunResult>> runs;
  for (int p = 0; p < kProcesses; ++p) {
    runs.push_back(std::async(std::launch::async, [this, p] {
      return RunMervox({"host"}, Script(connection_string(), 1000 + p));
    }));
  }
  int answers = 0;
  for (int p = 0; p < kProcesses; ++p) {
    RunResult run = runs[p].get();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      nlohmann::json answer = nlohmann::json::parse(line);
      ++answers;
      EXPECT_TRUE(answer.value("ok", false)) << "process " << p << ": " << line;
      if (answer.value("id", "") == "address") {
        EXPECT_GT(ResultValue(answer).get<int>(), 0) << line;
      }
    }
  }
  EXPECT_EQ(answers, kProcesses * (2 + kRounds * (5 + kFields)));

  // Every owner: all its addresses, exactly one of them the main one.
  EXPECT_EQ(Query("SELECT count(*), sum(main_location = 'Y') FROM individual_loc "
                  "GROUP BY individual_ref HAVING count(*) <> " +
                  std::to_string(kRounds) + " OR sum(main_location = 'Y') <> 1"),
            testing::Rows{});
  EXPECT_EQ(Value("SELECT count(DISTINCT individual_ref) FROM individual_loc"),
            std::to_string(kProcesses));
  EXPECT_EQ(Value("SELECT count(*) FROM location"), std::to_string(kProcesses * kRounds));
  // Every form: its row and all its field rows.
  EXPECT_EQ(Value("SELECT count(*) FROM FormValidator"), std::to_string(kProcesses * kRounds));
  EXPECT_EQ(Query("SELECT FormGuid FROM FormValidator f WHERE (SELECT count(*) FROM "
                  "FormValidatorData d WHERE d.FormGuid = f.FormGuid) <> " +
                  std::to_string(kFields)),
            testing::Rows{});
  EXPECT_EQ(Value("SELECT count(*) FROM FormValidatorData"),
            std::to_string(kProcesses * kRounds * kFields));
  EXPECT_EQ(Query("PRAGMA integrity_check"), (testing::Rows{{"ok"}}));
}

}  // namespace
}  // namespace mervox::host_test
