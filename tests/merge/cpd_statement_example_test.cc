// The development-statement script of examples/ run through `mervox host` on a
// fresh demo database, and its output read back by an independent reader
// (python-docx, through examples/check_cpd_statement.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/example_script.h"

namespace mervox {
namespace {

using nlohmann::json;

TEST(CpdStatementScript, WritesTheStatementOfTheDemoProgramme) {
  const std::string examples = std::string(MERVOX_SOURCE_DIR) + "/examples";
  host_test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(dir));
  // The script names its template relative to the current directory, too.
  std::filesystem::create_directory(dir.File("examples"));
  std::filesystem::copy_file(examples + "/cpd_statement_template.dotx",
                             dir.File("examples/cpd_statement_template.dotx"));
  host_test::Answers answers;
  std::string log;
  ASSERT_NO_FATAL_FAILURE(host_test::RunExample(dir, "cpd_statement.jsonl", &answers, &log));
  EXPECT_EQ(log, "");  // nothing reached the log
  host_test::ExpectAllOk(answers);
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
