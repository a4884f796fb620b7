// FormsTest: a site fixture on the demo database (its lookups: address types
// 3-5, e-mail types 30-32, countries 44-49) with text set 1 (no stored labels,
// so every label is its default) and the settings the builders read as
// integers stored as numbers; a validator and an address object to build with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mervox/address.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "support/site_fixture.h"

namespace mervox::forms_test {

// Lines joined, each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

class FormsTest : public testing::SiteTest {
 protected:
  FormsTest() : SiteTest(/*with_demo_data=*/true) {}
  void SetUp() override {
    SiteTest::SetUp();
    CurrentPageContext().TextSetId = 1;
    SetSetting("globalDisplayAsReadOnly", "0");
    SetSetting("globalEnablePaf", "False");
  }

  // The statements sent since StartTap that are no setting or label lookup; stops the tap.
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

  std::shared_ptr<FormValidator> validator_ = std::make_shared<FormValidator>();
  Variant validator_arg_{validator_};
  address address_;
};

}  // namespace mervox::forms_test
