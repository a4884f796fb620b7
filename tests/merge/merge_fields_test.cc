// MailMerge: loading a group's merge fields and their SQL, the merged e-mail
// text, and the debug capture around failing statements.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "merge/merge_fixture.h"
#include "mervox/error.h"

namespace mervox::merge_test {
namespace {

// Loads a group's fields and SQL from the test database, merges bodies for an e-mail, and checks
// both the text and the statements sent, which StartTap records and Sent returns. BuildEmailText
// looks up the owner of the e-mail, then the member, then loads the group's SQL, and finally
// queries the keys that occur in the body. A failing statement raises while debug is off and is
// captured in LastError while it is on.
const std::string kGroup2001Fields =
    "SELECT m.merge_field , m.merge_description FROM web_mailmerge m JOIN "
    "web_mailmerge_permission p ON p.web_mailmerge_ref = m.web_mailmerge_ref AND "
    "web_mailmerge_group_ref = 2001 ORDER BY m.merge_description";
// This has the join and the order of the field list but fetches the SQL. Since the statements are
// compared as whole texts, the blank before the comma counts.
const std::string kGroup2001Sql =
    "SELECT m.merge_field , m.merge_sql FROM web_mailmerge m JOIN web_mailmerge_permission p ON "
    "p.web_mailmerge_ref = m.web_mailmerge_ref AND web_mailmerge_group_ref = 2001 ORDER BY "
    "m.merge_description";

class FieldsTest : public MergeTest {};

TEST_F(FieldsTest, LoadsTheGroupInDescriptionOrder) {
  StartTap();
  merge_.GetMergeFields(2001);
  EXPECT_EQ(Sent(), std::vector<std::string>{kGroup2001Fields});
  EXPECT_EQ(merge_.ReturnMergeOptionsList(),
            "<option value=\"[Account]\">Account name</option>"
            "<option value=\"[FirstName]\">First name</option>"
            "<option value=\"[Salutation]\">Salutation <i>(title and surname)</i></option>");
}

// The statements of the older demo rows (group 3, e-mail 1001), as the corpus has them.
TEST_F(FieldsTest, StatementsAsTheCorpusGivesThem) {
  EXPECT_EQ(SentBy([&] { merge_.GetMergeFields(3); }),
            std::vector<std::string>{Corpus("mailmerge-merge-fields")});
  EXPECT_EQ(SentBy([&] { merge_.GetIndividualRef(1001); }),
            std::vector<std::string>{Corpus("mailmerge-individual-of-email")});
  EXPECT_EQ(SentBy([&] { merge_.GetEmailAddress(1001); }),
            std::vector<std::string>{Corpus("mailmerge-email-address")});
  std::string body = "<<Forename>>";
  const std::vector<std::string> sent = SentBy([&] { merge_.BuildEmailText(body, 1005, 3); });
  // Each answer leads to the next statement: e-mail 1005 gives individual 15, who gives the
  // member; then the SQL of group 3 is loaded and the one key in the body is queried.
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "SELECT isNull(individual_ref,0), isNull(organisation_ref,0) FROM email "
                      "WHERE email_ref= 1005",
                      "SELECT member_ref FROM member WHERE individual_ref = 15",
                      Corpus("mailmerge-merge-sql"), Corpus("mailmerge-merge-value-forename")}));
  EXPECT_EQ(body, "Kevin");
}

TEST_F(FieldsTest, SecondLoadWithoutClearFailsOnTheFirstRowAndClearLoadsOnce) {
  merge_.GetMergeFields(2001);
  EXPECT_AUTOMATION_ERROR(merge_.GetMergeFields(2001), kErrDuplicateKey);
  EXPECT_EQ(merge_.LastError, "");  // debug off: nothing captured
  // [Account] belongs to both groups, so without emptying the list first this load would fail on a
  // duplicate key as well.
  merge_.GetMergeFields(2002, /*clear=*/true);
  EXPECT_EQ(merge_.ReturnMergeOptionsList(),
            "<option value=\"[Account]\">Account name</option>"
            "<option value=\"[Company]\">Company name</option>");
}

TEST_F(FieldsTest, ClearFlagOffReadsNothingAndKeepsTheConnectionString) {
  merge_.clearMergeObj = false;
  StartTap();
  // The flag is tested before anything else happens: the connection string names a database that
  // does not exist, and it is neither opened nor stored.
  merge_.GetMergeFields(2001, false, "Driver=SQLite3;Database=/nowhere/else.db");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(CurrentPageContext().ConnectionString, db_.connection_string());
  // clear sets the flag again and loads.
  merge_.GetMergeFields(2002, true);
  EXPECT_TRUE(merge_.clearMergeObj);
  EXPECT_NE(merge_.ReturnMergeOptionsList(), "");
}

TEST_F(FieldsTest, FailingLoadRaisesWithDebugOffAndIsCapturedWithDebugOn) {
  Exec("DROP TABLE web_mailmerge_permission");
  // The marker shows that an error which is raised leaves LastError alone.
  merge_.LastError = "before";
  EXPECT_AUTOMATION_ERROR(merge_.GetMergeFields(2001), db::kDbErrStatement);
  EXPECT_EQ(merge_.LastError, "before");
  EXPECT_EQ(merge_.LastSql, "");

  merge_.SysDebug(true);
  merge_.GetMergeFields(2001);
  // The capture has the form "number: text"; rfind with position 0 tests that the text starts with
  // the number.
  EXPECT_EQ(merge_.LastError.rfind(std::to_string(db::kDbErrStatement) + ": ", 0), 0u)
      << merge_.LastError;
  // The captured message must not give away where the database file lies.
  EXPECT_EQ(merge_.LastError.find(db_.path()), std::string::npos);
  EXPECT_EQ(merge_.LastSql, kGroup2001Fields);
}

// --- BuildEmailText -----------------------------------------------------------

TEST_F(FieldsTest, MergesTheMembersValuesAndWritesTheBodyBack) {
  std::string body = "Dear [Salutation] ([FirstName]), account [Account]. [Company]";
  StartTap();
  const std::string merged = merge_.BuildEmailText(body, 2001, 2001);
  // [Company] is not a key of group 2001 and stays in the text as typed; a known key without a
  // value would be replaced by nothing.
  EXPECT_EQ(merged, "Dear Ms Ashby (Ellen), account Ms E Ashby. [Company]");
  EXPECT_EQ(body, merged);
  EXPECT_EQ(Sent()[0],
            "SELECT isNull(individual_ref,0), isNull(organisation_ref,0) FROM email WHERE "
            "email_ref= 2001");
  EXPECT_EQ(Sent()[1], "SELECT member_ref FROM member WHERE individual_ref = 2001");
  EXPECT_EQ(Sent()[2], kGroup2001Sql);
  // [Account] is queried first although [Salutation] comes first in the body: keys are taken in
  // list order, here that of the descriptions.
  EXPECT_EQ(Sent()[3], "SELECT account_name FROM member WHERE member_ref = 2001");
  // LastSql keeps the member lookup, even though the loader and the value queries ran after it.
  EXPECT_EQ(merge_.LastSql, "SELECT member_ref FROM member WHERE individual_ref = 2001");
}

TEST_F(FieldsTest, OrganisationsEmailFindsItsMemberByTheOrganisation) {
  std::string body = "[Company] / [Account]";
  // E-mail 2003 has an organisation as its owner, so the member is sought by organisation_ref. The
  // ampersand stays bare, since merged values are not encoded.
  EXPECT_EQ(merge_.BuildEmailText(body, 2003, 2002), "Barnes & Hale Ltd / Barnes & Hale Ltd");
  EXPECT_EQ(merge_.LastSql, "SELECT member_ref FROM member WHERE organisation_ref = 2001");
}

// With flag_given false the call leaves the argument out, so that the default itself is tested;
// flag then has no effect.
struct MissingCase {
  const char* name;
  bool flag_given;
  bool flag;
  bool text_returned;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingValueTest : public FieldsTest, public ::testing::WithParamInterface<MissingCase> {};

// [Company] has no row for a person; the body is filled either way.
TEST_P(MissingValueTest, FlagDecidesWhetherTheTextComesBack) {
  const MissingCase& c = GetParam();
  std::string body = "[Company]: [FirstName]";
  const std::string merged = c.flag_given ? merge_.BuildEmailText(body, 2001, 2002, c.flag)
                                          : merge_.BuildEmailText(body, 2001, 2002);
  // Group 2002 has no [FirstName]; the rows of group 2001 are not loaded.
  EXPECT_EQ(body, ": [FirstName]");
  // The flag changes the return value alone: the body is ": [FirstName]" in all three cases, and
  // it is returned just for False. Leaving the flag out acts as True.
  EXPECT_EQ(merged, c.text_returned ? body : "");
}

INSTANTIATE_TEST_SUITE_P(Flag, MissingValueTest,
                         ::testing::Values(MissingCase{"Omitted", false, false, false},
                                           MissingCase{"True", true, true, false},
                                           MissingCase{"False", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldsTest, StoredFalseAndBlankValuesCountAsMissing) {
  merge_.addSqlField(Variant("SELECT 'False'"), Variant("[f]"));
  merge_.addSqlField(Variant("SELECT '   '"), Variant("[b]"));
  merge_.addSqlField(Variant("SELECT 0"), Variant("[zero]"));
  std::string body = "<[f]|[b]|[zero]>";
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "");
  // 'False' and the blanks go in as nothing and empty the result, but the number 0 is a value and
  // goes in as "0": "<[f]|[b]|[zero]>" becomes "<||0>".
  EXPECT_EQ(body, "<||0>");
}

TEST_F(FieldsTest, KeyThreeTimesIsQueriedOnceAndNoKeyNoQuery) {
  std::string body = "[FirstName], [FirstName] and [FirstName]";
  StartTap();
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "Ellen, Ellen and Ellen");
  // One query serves all three places, since its value replaces every occurrence of the key.
  EXPECT_EQ(SentWith("SELECT i.forenames"), 1);

  std::string plain = "Nothing to merge here.";
  StartTap();
  EXPECT_EQ(merge_.BuildEmailText(plain, 2001, 2001), "Nothing to merge here.");
  EXPECT_EQ(plain, "Nothing to merge here.");
  // The owners, the member and the loader; no merge value.
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(FieldsTest, AddedSqlFieldBeatsTheStoredRowAndTheFirstSqlStays) {
  // [/MEM] in a statement stands for the member number. For this e-mail it is 2001, so the
  // condition holds and 'Friend' is selected. The stored row for the same key is then passed over
  // without the error that a second addSqlField would raise.
  merge_.addSqlField(Variant("SELECT 'Friend' WHERE [/MEM] > 0"), Variant("[FirstName]"));
  std::string body = "Hello [FirstName]";
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "Hello Friend");
  // The stored rows were added behind it and stay for later calls.
  std::string again = "[Salutation]";
  // Group 2002 has no [Salutation]; its SQL is still in the list from the first call for group
  // 2001, and runs here for the member of e-mail 2002.
  EXPECT_EQ(merge_.BuildEmailText(again, 2002, 2002), "Mr Carter");
}

TEST_F(FieldsTest, NoEmailRowMergesMemberZero) {
  // The member number is put in at both places, so "0-0" shows that member 0 was used throughout.
  merge_.addSqlField(Variant("SELECT '[/MEM]-[/MEM]'"), Variant("[m]"));
  std::string body = "[m]";
  merge_.LastSql = "untouched";
  EXPECT_EQ(merge_.BuildEmailText(body, 999999, 2001), "0-0");
  EXPECT_EQ(merge_.LastSql, "untouched");  // no member lookup ran
}

TEST_F(FieldsTest, MergedValuesAreSearchedForTheLaterKeys) {
  merge_.addSqlField(Variant("SELECT 'Dear [FirstName]'"), Variant("[Greeting]"));
  std::string body = "[Greeting],";
  // The value of [Greeting] brings [FirstName] into the body. That key is still merged because its
  // stored row was loaded behind the one added by hand, so its turn comes later.
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "Dear Ellen,");
}

TEST_F(FieldsTest, ConnectionStringArgumentIsAdoptedForLaterCalls) {
  // With the page's own string emptied, the argument is the one way to reach the database.
  CurrentPageContext().ConnectionString = "";
  std::string body = "[FirstName]";
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001, true, db_.connection_string()), "Ellen");
  EXPECT_EQ(CurrentPageContext().ConnectionString, db_.connection_string());
}

TEST_F(FieldsTest, FailingMergeValueRaisesOrIsCapturedWithTheBodySoFar) {
  merge_.addSqlField(Variant("SELECT 'ok'"), Variant("[ok]"));
  merge_.addSqlField(Variant("SELECT nothing FROM nowhere"), Variant("[bad]"));
  std::string body = "[ok] [bad]";
  EXPECT_AUTOMATION_ERROR(merge_.BuildEmailText(body, 2001, 2001), db::kDbErrStatement);
  // The body is updated key by key, so when the exception arrives it already holds the value of
  // [ok].
  EXPECT_EQ(body, "ok [bad]");

  merge_.SysDebug(true);
  merge_.LastSql = "kept";
  // The first run changed the body, so it is set again; the two statements are still in the list
  // and need no second adding.
  body = "[ok] [bad]";
  // A captured failure ends the merge with an empty result, while the body keeps what was merged
  // up to then.
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "");
  EXPECT_EQ(body, "ok [bad]");
  EXPECT_EQ(merge_.LastError.rfind(std::to_string(db::kDbErrStatement) + ": ", 0), 0u);
  // The member lookup wrote LastSql; the capture of this method does not.
  EXPECT_EQ(merge_.LastSql, "SELECT member_ref FROM member WHERE individual_ref = 2001");
}

TEST_F(FieldsTest, CapturedLoaderFailureLetsTheMergeGoOn) {
  Exec("DROP TABLE web_mailmerge_permission");
  merge_.addSqlField(Variant("SELECT 'v'"), Variant("[v]"));
  merge_.SysDebug(true);
  std::string body = "[v]";
  // The SQL for [v] was added by hand and needs no stored row, so the merge is complete although
  // the loader failed.
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "v");
  // The loader's capture writes its failing statement over the member lookup in LastSql, unlike
  // the capture of a failing merge value.
  EXPECT_EQ(merge_.LastSql, kGroup2001Sql);
  EXPECT_NE(merge_.LastError, "");

  merge_.SysDebug(false);
  // The body is already "v" and holds no key, but the loader runs before the body is searched, so
  // its failure is raised all the same.
  EXPECT_AUTOMATION_ERROR(merge_.BuildEmailText(body, 2001, 2001), db::kDbErrStatement);
}

TEST_F(FieldsTest, SqlListNotLoadedWhileItsFlagIsOff) {
  merge_.clearSqlMergeObj = false;
  std::string body = "[FirstName]";
  StartTap();
  // Nothing supplies SQL for [FirstName], so it is treated as plain text and the result is not
  // emptied as it would be for a value that is not there.
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "[FirstName]");
  EXPECT_EQ(SentWith("merge_sql"), 0);
}

}  // namespace
}  // namespace mervox::merge_test
