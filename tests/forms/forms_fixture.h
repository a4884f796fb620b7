// FormsTest: a fresh demo database per test (its lookups: address types 3-5,
// e-mail types 30-32, countries 44-49), the clock fixed, a reset page context on
// that database with text set 1 (no stored labels, so every label is its
// default) and the settings the builders read as integers stored as numbers.
// Also a few helpers to write rows, set labels and read the statement tap.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "support/db_fixture.h"

namespace mervox::forms_test {

// Lines joined, each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPageContext();
    CurrentPageContext().ConnectionString = db_.connection_string();
    CurrentPageContext().TextSetId = 1;
    SetSetting("globalDisplayAsReadOnly", "0");
    SetSetting("globalEnablePaf", "False");
  }
  void TearDown() override {
    db::TapStop();
    ResetPageContext();
  }

  void Sql(const std::string& sql) {
    db::Connection connection = db_.Open();
    connection.Execute(sql);
  }
  // Replaces (or, with value "", removes) a setting.
  void SetSetting(const std::string& key, const std::string& value) {
    Sql("DELETE FROM web_config WHERE global_config = '" + key + "'");
    if (!value.empty()) {
      Sql("INSERT INTO web_config (global_config, setting) VALUES ('" + key + "', '" +
          general::SqlQuote(value) + "')");
    }
  }
  // A label of text set 1.
  void SetLabel(const std::string& area, const std::string& label, const std::string& text) {
    Sql("INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES ('" + area +
        "', '" + general::SqlQuote(label) + "', 1, '" + general::SqlQuote(text) + "')");
  }

  // The statements sent since TapStart, as the library wrote them.
  static std::vector<std::string> Sent() {
    std::vector<std::string> sent;
    for (const db::TapEntry& entry : db::TapEntries()) sent.push_back(entry.sql);
    return sent;
  }
  // The sent statements that are no setting or label lookup.
  static std::vector<std::string> SentQueries() {
    std::vector<std::string> sent;
    for (const std::string& sql : Sent()) {
      if (sql.find("FROM web_config") == std::string::npos &&
          sql.find("FROM web_text") == std::string::npos) {
        sent.push_back(sql);
      }
    }
    return sent;
  }

  testing::FixedClockScope clock_;
  testing::TempDatabase db_{/*with_demo_data=*/true};
  std::shared_ptr<FormValidator> validator_ = std::make_shared<FormValidator>();
  Variant validator_arg_{validator_};
  address address_;
};

}  // namespace mervox::forms_test
