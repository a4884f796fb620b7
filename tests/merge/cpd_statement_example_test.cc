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

using host_test::ResultValue;

class CpdStatementScript : public host_test::ExampleScriptTest {};

TEST_F(CpdStatementScript, WritesTheStatementOfTheDemoProgramme) {
  const std::string examples = std::string(MERVOX_SOURCE_DIR) + "/examples";
  // The script names its template relative to the current directory, too.
  std::filesystem::create_directory(dir_.File("examples"));
  std::filesystem::copy_file(examples + "/cpd_statement_template.dotx",
                             dir_.File("examples/cpd_statement_template.dotx"));
  ASSERT_NO_FATAL_FAILURE(RunScript("cpd_statement.jsonl"));
  EXPECT_EQ(log_, "");  // nothing reached the log
  host_test::ExpectAllOk(answers_);
  EXPECT_EQ(ResultValue(answers_["generate"]), true);
  EXPECT_EQ(answers_["err-no"]["result"], (json{{"type", "String"}, {"value", ""}}));
  EXPECT_EQ(ResultValue(answers_["address"]),
            "12 Rose Cottage / High Street / Whitstable / Kent / CT5 1BQ / United Kingdom");

  host_test::RunResult check = host_test::RunProgram(
      "/usr/bin/python3", {examples + "/check_cpd_statement.py", dir_.File("cpd_statement.docx")});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

}  // namespace
}  // namespace mervox
