// The scripts of examples/ run through the mervox executable as their README
// runs them: in a folder of the test's own as the current directory, where a
// script finds demo.db and writes its files. ExampleScriptTest makes the
// folder and the database; the fields of the answers are read with the
// readers of host_answer.h.
//
//   class MailMergeScript : public host_test::ExampleScriptTest {};
//   TEST_F(MailMergeScript, ListsRecipients) {
//     ASSERT_NO_FATAL_FAILURE(RunScript("mail_merge.jsonl"));
//     host_test::ExpectAllOk(answers_);
//     EXPECT_EQ(host_test::ResultValue(answers_["address"]), "ellen.ashby@example.org");
//   }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "mervox/db/connection.h"
#include "support/host_answer.h"
#include "support/host_process.h"

namespace mervox::host_test {

// The answers of a script, by request id.
using Answers = std::map<std::string, nlohmann::json>;

// Creates the demo database demo.db in dir.
inline void InitDemoDatabase(const TempDir& dir) {
  RunResult run = RunMervox({"init-db", dir.File("demo.db")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
}

// Runs `mervox host` on input with dir as the current directory, which is
// restored afterwards.
inline RunResult RunHostIn(const std::string& dir, const std::string& input) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  RunResult result;
  try {
    result = RunMervox({"host"}, input);
  } catch (...) {
    std::filesystem::current_path(before);
    throw;
  }
  std::filesystem::current_path(before);
  return result;
}

// Runs examples/NAME in dir and stores its answers in *answers (and, when log
// is given, what the host wrote to standard error in *log). Fails fatally when
// the script cannot be read, when the host exits with an error, when an
// answer does not carry the id of its request line or when a request is left
// unanswered. Answers that are not ok are kept; ExpectAllOk checks them.
inline void RunExample(const TempDir& dir, const std::string& name, Answers* answers,
                       std::string* log = nullptr) {
  const std::string script = ReadAll(std::string(MERVOX_SOURCE_DIR) + "/examples/" + name);
  ASSERT_FALSE(script.empty()) << name;
  RunResult run = RunHostIn(dir.File(""), script);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  if (log) *log = run.err;

  std::istringstream lines(run.out), requests(script);
  std::string line, request;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::getline(requests, request)) << "an answer without request: " << line;
    nlohmann::json answer = nlohmann::json::parse(line);
    ASSERT_EQ(answer["id"], nlohmann::json::parse(request)["id"]) << line;
    (*answers)[answer["id"].get<std::string>()] = answer;
  }
  ASSERT_FALSE(std::getline(requests, request)) << "unanswered: " << request;
}

// The first row of sql on connection c, its values joined by "|" (Null as
// "NULL"), for checking the rows a script left behind; raises DbError.
inline std::string FirstRow(db::Connection& c, const std::string& sql) {
  db::Recordset rs = c.Execute(sql);
  std::string row;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const Variant& v = rs.Field(i);
    row += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : CStr(v));
  }
  return row;
}

// Every answer is ok.
inline void ExpectAllOk(const Answers& answers) {
  for (const auto& [id, answer] : answers) EXPECT_EQ(answer["ok"], true) << answer.dump();
}

// The fixture of a test that runs an example script: dir_, a folder of the
// test's own, holds a fresh demo database demo.db (made in SetUp, unless the
// test asks for an empty folder), and RunScript runs a script of examples/
// there.
class ExampleScriptTest : public ::testing::Test {
 protected:
  explicit ExampleScriptTest(bool with_demo_database = true)
      : with_demo_database_(with_demo_database) {}
  void SetUp() override {
    if (with_demo_database_) {
      ASSERT_NO_FATAL_FAILURE(InitDemoDatabase(dir_));
    }
  }

  // Runs examples/NAME in dir_ as RunExample does: its answers go to
  // answers_, what the host wrote to standard error to log_.
  void RunScript(const std::string& name) { RunExample(dir_, name, &answers_, &log_); }

  TempDir dir_;
  Answers answers_;
  std::string log_;

 private:
  bool with_demo_database_;
};

}  // namespace mervox::host_test
