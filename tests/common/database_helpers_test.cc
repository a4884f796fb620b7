/*
 * Runs the SQL helpers of general on the fixture's database and pins their results, the errors
 * they raise and what they do to the thread's connection string. An empty connection argument
 * means the string stored in the page context; any other text replaces the stored one, even if the
 * open then fails. The order of calls within a test therefore matters, since a call on a broken
 * string also breaks later calls that pass "". Where the SQL text itself matters, it is read from
 * the db tap, which is started before the calls and stopped after them.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

// SQLite can create a missing file but not a missing directory, so opening this fails. The file
// name carries the text secret-pw, which the error test searches for.
constexpr const char* kBrokenConnection = "Driver=SQLite3;Database=/nonexistent-dir/secret-pw.db";

class DatabaseHelpersTest : public testing::SiteTest {
 protected:
  // GetSqlValue answers a number as text, and a count of 0 comes back as "0", not as False, so
  // CLng gets a number in text form either way.
  int64_t CountRows(const std::string& sql) { return CLng(general::GetSqlValue(sql, "")); }
};

struct ValueCase {
  // Becomes the last part of the generated test name, so it must be unique in the list and hold
  // only letters and digits.
  const char* name;
  std::string sql;
  Variant expected;  // of GetSqlValue
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class GetSqlValueTest : public DatabaseHelpersTest,
                        public ::testing::WithParamInterface<ValueCase> {};

TEST_P(GetSqlValueTest, FirstColumnTrimmedOrFalse) {
  // Set up for each case, though only BitZero and Money read it: the bit 0 must come back as the
  // text "False" and the amount as "12.5".
  general::ExecuteSql("CREATE TABLE flags (flag BIT, amount MONEY)", "");
  general::ExecuteSql("INSERT INTO flags (flag, amount) VALUES (0, 12.5)", "");
  EXPECT_EQ(general::GetSqlValue(GetParam().sql, ""), GetParam().expected);
  // GetSqlText is the same with "" for False.
  const Variant& expected = GetParam().expected;
  // Text is expected unchanged and the Boolean False as "". TextFalse holds the text "False",
  // which is a string, so both helpers must return it as it is.
  EXPECT_EQ(general::GetSqlText(GetParam().sql, ""),
            expected.IsString() ? expected.AsString() : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetSqlValueTest,
    ::testing::Values(ValueCase{"NoRow",
                                "SELECT setting FROM web_config WHERE global_config = 'none'",
                                Variant(false)},
                      ValueCase{"Null", "SELECT NULL", Variant(false)},
                      ValueCase{"EmptyText", "SELECT ''", Variant(false)},
                      ValueCase{"Blanks", "SELECT '   '", Variant(false)},
                      ValueCase{"SpacesAround", "SELECT ' x '", Variant("x")},
                      // Only spaces are trimmed; a tab stays and is not blank.
                      ValueCase{"Tab", "SELECT '\t'", Variant("\t")},
                      ValueCase{"TabsAround", "SELECT ' \tx\t '", Variant("\tx\t")},
                      ValueCase{"Zero", "SELECT 0", Variant("0")},
                      ValueCase{"BitZero", "SELECT flag FROM flags", Variant("False")},
                      ValueCase{"Money", "SELECT amount FROM flags", Variant("12.5")},
                      ValueCase{"TextFalse", "SELECT 'False'", Variant("False")},
                      ValueCase{"SeveralRowsAndColumns",
                                "SELECT 'first', 'second' UNION ALL SELECT 'third', 'fourth'",
                                Variant("first")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseHelpersTest, EmptyArgumentUsesTheStoredConnectionString) {
  general::ExecuteSql("INSERT INTO web_config (global_config, setting) VALUES ('k', 'v')", "");
  std::string stored = CurrentPageContext().ConnectionString;
  EXPECT_EQ(general::GetSqlValue("SELECT setting FROM web_config", ""), Variant("v"));
  EXPECT_EQ(CurrentPageContext().ConnectionString, stored);
  EXPECT_EQ(general::GetConnectionString(), stored);
}

TEST_F(DatabaseHelpersTest, ArgumentReplacesConnectionStringEvenWhenTheCallFails) {
  // With nothing stored, the next call can succeed only through its own argument.
  CurrentPageContext().ConnectionString = "";
  EXPECT_EQ(general::GetSqlText("SELECT 'a'", connection_string()), "a");
  EXPECT_EQ(general::GetConnectionString(), connection_string());

  EXPECT_THROW(general::GetSqlValue("SELECT 1", kBrokenConnection), AutomationError);
  EXPECT_EQ(general::GetConnectionString(), kBrokenConnection);
  // The SQL is valid, but "" now stands for the broken string that the failed call above left in
  // the context.
  EXPECT_THROW(general::ExecuteSql("SELECT 1", ""), AutomationError);
}

TEST_F(DatabaseHelpersTest, ErrorsNeverCarryTheConnectionString) {
  // The three helpers share one signature, so one loop over function pointers covers them.
  for (auto call : {&general::ExecuteSql, &general::GetSqlValue, &general::ExecuteReturnIdentity}) {
    try {
      call("SELECT 1", kBrokenConnection);
      // Without this a helper that raised nothing would pass the test in silence.
      ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
      EXPECT_EQ(std::string(e.what()).find("secret-pw"), std::string::npos) << e.what();
      EXPECT_EQ(e.description().find("secret-pw"), std::string::npos) << e.description();
    }
  }
}

TEST_F(DatabaseHelpersTest, FailingStatementRaises) {
  EXPECT_THROW(general::ExecuteSql("SELECT nothing FROM no_such_table", ""), AutomationError);
  EXPECT_THROW(general::GetSqlValue("SELECT nothing FROM no_such_table", ""), AutomationError);
  // Here the statement itself cannot be parsed, while the two above are well formed and name a
  // table that does not exist.
  EXPECT_THROW(general::GetSqlText("SELEKT 1", ""), AutomationError);
}

// A batch reports the first failing statement wherever it stands; the ones
// before it stay done, the ones after it do not run.
TEST_F(DatabaseHelpersTest, BatchReportsFirstFailureAndKeepsEarlierStatements) {
  EXPECT_THROW(
      general::ExecuteSql("INSERT INTO web_config (global_config, setting) VALUES ('one', '1')\r\n"
                          "INSERT INTO no_such_table (x) VALUES (1)\r\n"
                          "INSERT INTO web_config (global_config, setting) VALUES ('three', '3')",
                          ""),
      AutomationError);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM web_config WHERE global_config = 'one'"), 1);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM web_config WHERE global_config = 'three'"), 0);
}

TEST_F(DatabaseHelpersTest, ExecuteSqlReturnsEmptyAndCommits) {
  EXPECT_TRUE(
      general::ExecuteSql("INSERT INTO web_config (global_config, setting) VALUES ('a', 'b')", "")
          .IsEmpty());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM web_config"), 1);
}

TEST_F(DatabaseHelpersTest, IdentityOfAnInsert) {
  // Started before the first insert, so that the front entry is that insert's batch.
  db::TapStart();
  Variant first =
      general::ExecuteReturnIdentity("INSERT INTO location (display_name) VALUES ('One')", "");
  Variant second =
      general::ExecuteReturnIdentity("INSERT INTO location (display_name) VALUES ('Two')", "");
  ASSERT_FALSE(db::TapEntries().empty());
  // The statement is wrapped into one batch: row counts are turned off first, and a final SELECT
  // returns the new identity in a column named IDENT, which is where the helper gets its answer.
  EXPECT_EQ(db::TapEntries().front().sql,
            "SET NOCOUNT ON\r\nINSERT INTO location (display_name) VALUES ('One')\r\n"
            "SELECT SCOPE_IDENTITY() as IDENT");
  db::TapStop();

  // Empty is ruled out separately because IsNumeric, as VBScript defines it, also accepts Empty.
  ASSERT_TRUE(IsNumeric(first) && !first.IsEmpty()) << TypeName(first);
  // Compared as text, since GetSqlText reads the key column back as text.
  EXPECT_EQ(CStr(first), general::GetSqlText(
                             "SELECT location_ref FROM location WHERE display_name = 'One'", ""));
  // Holds only as long as nothing else inserts into location between the two calls.
  EXPECT_EQ(CLng(second), CLng(first) + 1);
}

TEST_F(DatabaseHelpersTest, IdentityIsNullWhenNothingWasInserted) {
  EXPECT_TRUE(general::ExecuteReturnIdentity(
                  "UPDATE location SET display_name = 'x' WHERE location_ref = -1", "")
                  .IsNull());
  // This statement does insert a row, and the answer is still Null. A caller cannot take Null as a
  // sign that the statement failed; that is what False stands for in the next test.
  EXPECT_TRUE(general::ExecuteReturnIdentity(
                  "INSERT INTO web_config (global_config, setting) VALUES ('k', 'v')", "")
                  .IsNull());
}

// A statement the database rejects gives False here, whereas ExecuteSql raises for the same kind
// of failure. Callers have to tell three results apart: a number, Null and False.
TEST_F(DatabaseHelpersTest, IdentityIsFalseForARejectedStatement) {
  EXPECT_EQ(general::ExecuteReturnIdentity("INSERT INTO no_such_table (x) VALUES (1)", ""),
            Variant(false));
  EXPECT_EQ(general::ExecuteReturnIdentity("INSERT INTO location (no_such_column) VALUES (1)", ""),
            Variant(false));
  // A statement that returns rows of its own hides IDENT.
  EXPECT_EQ(general::ExecuteReturnIdentity("SELECT 1 AS other", ""), Variant(false));
}

// A failed open is not turned into False: it raises, and the broken string stays stored as with
// the other helpers.
TEST_F(DatabaseHelpersTest, IdentityRaisesWhenTheConnectionCannotOpen) {
  EXPECT_THROW(general::ExecuteReturnIdentity("INSERT INTO location (display_name) VALUES ('x')",
                                              kBrokenConnection),
               AutomationError);
  EXPECT_EQ(general::GetConnectionString(), kBrokenConnection);
}

}  // namespace
}  // namespace mervox
