// SiteTest: the fixture of every test that runs against a site. Each test gets
// a fresh database of the test backend (test_backend.h: the schema, with or
// without the demo data), the library clock fixed at DefaultTestTime(), and a
// reset page context on the test's thread whose connection string names that
// database. The helpers below read
// and write rows on a connection of the test's own, store settings and labels,
// and read the statement tap. The page context is reset and the tap stopped
// again after each test. DemoSiteTest is the same on the demo data set.
//
//   class SaveTest : public testing::SiteTest {};
//   TEST_F(SaveTest, X) {
//     SetSetting("globalLocationUpdate_3", "1");
//     StartTap();
//     ...
//     EXPECT_EQ(Sent(), (std::vector<std::string>{"UPDATE ..."}));
//     EXPECT_EQ(Query("SELECT town FROM location"), (Rows{{"York"}}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/automation_error.h"
#include "support/db_fixture.h"
#include "support/test_backend.h"

namespace mervox::testing {

// Rows of a query, each value as text (Null as "NULL").
using Rows = std::vector<std::vector<std::string>>;

// Every row of sql on a connection of its own to db; raises DbError.
Rows QueryRows(const TestDatabase& db, const std::string& sql);

class SiteTest : public ::testing::Test {
 protected:
  explicit SiteTest(bool with_demo_data = false, db::BackendKind backend = TestBackend())
      : db_(with_demo_data, backend) {}
  void SetUp() override;
  void TearDown() override;

  // The connection string of this test's database.
  std::string connection_string() const { return db_.connection_string(); }

  // Runs sql on a connection of its own; raises DbError.
  void Exec(const std::string& sql);
  // Every row of sql.
  Rows Query(const std::string& sql);
  // The first value of sql, "<none>" without a row.
  std::string Value(const std::string& sql);

  // Stores setting key of table web_config with value, replacing a stored one;
  // value "" only removes it.
  void SetSetting(const std::string& key, const std::string& value);
  // Stores a label of text set text_id.
  void SetLabel(const std::string& area, const std::string& label, const std::string& text,
                int32_t text_id = 1);

  // Starts recording the statements this thread sends (clears earlier ones).
  static void StartTap();
  // The statements sent since StartTap, as the library wrote them; stops the tap.
  static std::vector<std::string> Sent();
  // The statements that f sends.
  static std::vector<std::string> SentBy(const std::function<void()>& f);

  // The statement text of an entry of the SQL corpus (tests/db/data/sql-corpus.json).
  static std::string Corpus(const std::string& id);

  FixedClockScope clock_;
  TestDatabase db_;
};

// SiteTest on the demo data set.
class DemoSiteTest : public SiteTest {
 protected:
  explicit DemoSiteTest(db::BackendKind backend = TestBackend())
      : SiteTest(/*with_demo_data=*/true, backend) {}
};

}  // namespace mervox::testing
