// MergeTest: a fresh demo database per test (its mail-merge rows are keys
// 2000-2999: members 2001-2003, e-mail rows 2001-2004, merge groups 2001 and
// 2002), the clock fixed, a reset page context on that database, and helpers
// for rows and the statement tap.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "mervox/mail_merge.h"
#include "support/db_fixture.h"

namespace mervox::merge_test {

class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPageContext();
    CurrentPageContext().ConnectionString = db_.connection_string();
  }
  void TearDown() override {
    db::TapStop();
    ResetPageContext();
  }

  void Sql(const std::string& sql) {
    db::Connection connection = db_.Open();
    connection.Execute(sql);
  }

  // The statements sent since TapStart, as the library wrote them.
  static std::vector<std::string> Sent() {
    std::vector<std::string> sent;
    for (const db::TapEntry& entry : db::TapEntries()) sent.push_back(entry.sql);
    return sent;
  }
  // How many sent statements contain part.
  static int SentWith(const std::string& part) {
    int n = 0;
    for (const std::string& sql : Sent()) n += sql.find(part) != std::string::npos;
    return n;
  }

  testing::FixedClockScope clock_;
  testing::TempDatabase db_;
  MailMerge merge_;
};

}  // namespace mervox::merge_test
