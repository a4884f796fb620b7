// PageFixture: a test fixture that starts every test with a fresh page context
// on the test's thread, the library clock fixed, and a fresh embedded database
// (schema without demo data) whose connection string is already in
// PageContext.ConnectionString. The page context is reset again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/db_fixture.h"

namespace mervox::testing {

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The connection string of this test's database.
  std::string connection_string() const { return db_.connection_string(); }

  FixedClockScope clock_;
  TempDatabase db_{/*with_demo_data=*/false};
};

}  // namespace mervox::testing
