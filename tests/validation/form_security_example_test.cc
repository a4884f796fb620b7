// The form-security script of examples/ run through `mervox host` on a fresh
// demo database: each kind of form has its own security number, so the
// address page refuses a post that carries the newsletter form's ID.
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

TEST(FormSecurityScript, RefusesAPostOfOneKindOfFormUnderTheIdOfAnother) {
  host_test::TempDir dir;
  ASSERT_EQ(host_test::RunMervox({"init-db", dir.File("demo.db")}).exit_code, 0);
  const std::string script =
      host_test::ReadAll(std::string(MERVOX_SOURCE_DIR) + "/examples/form_security.jsonl");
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
  auto passed = [&](const char* id) { return answers[id]["result"]["value"]; };
  auto reason = [&](const char* id) { return answers[id]["byref"][0]["value"]["value"]; };

  EXPECT_EQ(passed("newsletter-post-check"), true);
  EXPECT_EQ(passed("newsletter-tampered-check"), false);
  EXPECT_EQ(reason("newsletter-tampered-check"), "MemberRef 4410 (single)");
  EXPECT_EQ(passed("cross-post-check"), false);
  EXPECT_EQ(reason("cross-post-check"), "FormGuid Not Found");
  EXPECT_EQ(answers.size(), 25u) << "every request answered";
}

}  // namespace
}  // namespace mervox
