// The mail-merge script of examples/ run through `mervox host` on a fresh demo
// database: the group's options, the recipients, a merged body handed back by
// reference, a missing value, and a refused key list.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "host/host_process.h"

namespace mervox {
namespace {

using nlohmann::json;

TEST(MailMergeScript, ListsRecipientsAndMergesABody) {
  host_test::TempDir dir;
  ASSERT_EQ(host_test::RunMervox({"init-db", dir.File("demo.db")}).exit_code, 0);
  const std::string script =
      host_test::ReadAll(std::string(MERVOX_SOURCE_DIR) + "/examples/mail_merge.jsonl");
  ASSERT_FALSE(script.empty());

  // The script names its database relative to the current directory.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.File(""));
  host_test::RunResult run = host_test::RunMervox({"host"}, script);
  std::filesystem::current_path(before);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::map<std::string, json> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    json answer = json::parse(line);
    EXPECT_TRUE(answer["ok"].get<bool>()) << line;
    answers[answer["id"].get<std::string>()] = answer;
  }
  auto value = [&](const char* id) { return answers[id]["result"]["value"]; };
  auto body = [&](const char* id) { return answers[id]["byref"][0]["value"]["value"]; };

  EXPECT_EQ(value("options"),
            "<option value=\"[Account]\">Account name</option>"
            "<option value=\"[FirstName]\">First name</option>"
            "<option value=\"[Salutation]\">Salutation <i>(title and surname)</i></option>");
  EXPECT_EQ(value("recipients"),
            "<option>Ellen Ashby (ellen.ashby@example.org)</option>"
            "<option>Barnes &amp; Hale Ltd (accounts@barnes-hale.example.com)</option>"
            "<option>Tom Carter (tom.carter@example.net)</option>");
  EXPECT_EQ(value("fields-after-recipients"), "");
  EXPECT_EQ(value("address"), "ellen.ashby@example.org");
  const std::string merged =
      "Dear Ms Ashby,\r\n\r\nThank you, Ellen, for renewing the membership of account Ms E "
      "Ashby.\r\n";
  EXPECT_EQ(value("body"), merged);
  EXPECT_EQ(body("body"), merged);
  EXPECT_EQ(value("member-lookup"), "SELECT member_ref FROM member WHERE individual_ref = 2001");
  EXPECT_EQ(value("missing-value"), "");
  EXPECT_EQ(body("missing-value"), " renews: Ms E Ashby");
  EXPECT_EQ(value("missing-value-allowed"), " renews: Ms E Ashby");
  EXPECT_EQ(value("bad-refs"), "");
  EXPECT_EQ(value("bad-refs-error"), "No email refs entered");
  EXPECT_EQ(answers.size(), 15u) << "every request answered";
}

}  // namespace
}  // namespace mervox
