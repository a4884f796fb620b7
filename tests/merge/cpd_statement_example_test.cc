// The development-statement script of examples/ run through `mervox host` on a
// fresh demo database, and its output read back by an independent reader
// (python-docx, through examples/check_cpd_statement.py).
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

TEST(CpdStatementScript, WritesTheStatementOfTheDemoProgramme) {
  const std::string examples = std::string(MERVOX_SOURCE_DIR) + "/examples";
  host_test::TempDir dir;
  ASSERT_EQ(host_test::RunMervox({"init-db", dir.File("demo.db")}).exit_code, 0);
  // The script names its database and template relative to the current directory.
  std::filesystem::create_directory(dir.File("examples"));
  std::filesystem::copy_file(examples + "/cpd_statement_template.dotx",
                             dir.File("examples/cpd_statement_template.dotx"));
  const std::string script = host_test::ReadAll(examples + "/cpd_statement.jsonl");
  ASSERT_FALSE(script.empty());

  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.File(""));
  host_test::RunResult run = host_test::RunMervox({"host"}, script);
  std::filesystem::current_path(before);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");  // nothing reached the log

  std::map<std::string, json> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    json answer = json::parse(line);
    EXPECT_TRUE(answer["ok"].get<bool>()) << line;
    answers[answer["id"].get<std::string>()] = answer;
  }
  EXPECT_EQ(answers["generate"]["result"]["value"], true);
  EXPECT_EQ(answers["err-no"]["result"], (json{{"type", "String"}, {"value", ""}}));
  EXPECT_EQ(answers["address"]["result"]["value"],
            "12 Rose Cottage / High Street / Whitstable / Kent / CT5 1BQ / United Kingdom");

  host_test::RunResult check = host_test::RunProgram(
      "/usr/bin/python3", {examples + "/check_cpd_statement.py", dir.File("cpd_statement.docx")});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

}  // namespace
}  // namespace mervox
