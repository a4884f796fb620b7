// MailMerge: the setters, the two field lists and the option list.
#include <gtest/gtest.h>

#include <string>

#include "merge/merge_fixture.h"
#include "mervox/error.h"

namespace mervox::merge_test {
namespace {

using ListsTest = MergeTest;

// Fills a MailMerge object by hand and reads its two lists back: the fields through
// ReturnMergeOptionsList, the SQL through what BuildEmailText makes of a body. Before such a merge
// the tests switch clearSqlMergeObj off, so that the stored rows of the group are not loaded and
// just the entries added by hand count. The last test checks that the setters write to the shared
// page context.
TEST_F(ListsTest, NewObjectHasNoOptionsAndBothClearFlagsSet) {
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "");
  EXPECT_TRUE(merge_.clearMergeObj);
  EXPECT_TRUE(merge_.clearSqlMergeObj);
  EXPECT_EQ(merge_.LastError, "");
  EXPECT_EQ(merge_.LastSql, "");
}

TEST_F(ListsTest, OptionsInInsertionOrderWithCaseDifferentKeysApart) {
  // The label comes first and the key second; the key becomes the option's value.
  merge_.addMergeField(Variant("Zeta"), Variant("[z]"));
  merge_.addMergeField(Variant("Alpha"), Variant("[a]"));
  merge_.addMergeField(Variant("Big A"), Variant("[A]"));
  EXPECT_EQ(merge_.ReturnMergeOptionsList(),
            "<option value=\"[z]\">Zeta</option><option value=\"[a]\">Alpha</option>"
            "<option value=\"[A]\">Big A</option>");
}

TEST_F(ListsTest, ValueIsAttributeEncodedAndTheLabelStaysTheSitesMarkup) {
  // The key stands inside an attribute and must be encoded to keep its quotes from ending it. The
  // label goes out untouched, so markup in it works as markup.
  merge_.addMergeField(Variant("<b>Name</b> & \"title\""), Variant("<<\"Q\" & A>>"));
  EXPECT_EQ(merge_.ReturnMergeOptionsList(),
            "<option value=\"&lt;&lt;&quot;Q&quot; &amp; A&gt;&gt;\"><b>Name</b> & "
            "\"title\"</option>");
}

TEST_F(ListsTest, StoredLabelOfTheTextSetReplacesTheDescription) {
  merge_.addMergeField(Variant("Salutation"), Variant("[Salutation]"));
  // The label is looked up when the list is built and not when the field is added: the same field
  // gives two different texts after two calls of TextID.
  merge_.TextID(0);
  EXPECT_EQ(merge_.ReturnMergeOptionsList(),
            "<option value=\"[Salutation]\">Salutation <i>(title and surname)</i></option>");
  merge_.TextID(5);  // no label in that set: the description
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "<option value=\"[Salutation]\">Salutation</option>");
}

TEST_F(ListsTest, DuplicateKeyFailsAndKeepsTheFirstItem) {
  merge_.addMergeField(Variant("First"), Variant("[k]"));
  EXPECT_AUTOMATION_ERROR(merge_.addMergeField(Variant("Second"), Variant("[k]")),
                          kErrDuplicateKey);
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "<option value=\"[k]\">First</option>");

  merge_.addSqlField(Variant("SELECT 'one'"), Variant("[k]"));
  EXPECT_AUTOMATION_ERROR(merge_.addSqlField(Variant("SELECT 'two'"), Variant("[k]")),
                          kErrDuplicateKey);
  std::string body = "[k]";
  // With the flag off the group's rows are not loaded, so "one" can come just from the SQL added
  // first.
  merge_.clearSqlMergeObj = false;
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "one");
}

TEST_F(ListsTest, NullKeyIsRefused) {
  EXPECT_AUTOMATION_ERROR(merge_.addMergeField(Variant("d"), Variant::Null()), kErrInvalidNull);
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "");
}

TEST_F(ListsTest, ClearingEmptiesTheListsAndLeavesTheFlags) {
  merge_.addMergeField(Variant("d"), Variant("[x]"));
  merge_.addSqlField(Variant("SELECT 'v'"), Variant("[x]"));
  // Both flags start out true, so they are turned off first; otherwise a clear that set them again
  // would go unnoticed.
  merge_.clearMergeObj = false;
  merge_.clearSqlMergeObj = false;
  merge_.ClearMergeList();
  merge_.ClearSqlList();
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "");
  EXPECT_FALSE(merge_.clearMergeObj);
  EXPECT_FALSE(merge_.clearSqlMergeObj);
  std::string body = "[x]";
  EXPECT_EQ(merge_.BuildEmailText(body, 2001, 2001), "[x]");  // nothing left to merge
  // There is nothing to compare here: a key still in the list would raise the duplicate-key error
  // and fail the test.
  merge_.addMergeField(Variant("again"), Variant("[x]"));     // the key is free again
}

TEST_F(ListsTest, SettersWriteThePageContextUnchecked) {
  merge_.SysDebug(true);
  merge_.OnErrorOnly(true);
  merge_.RemoteHostIP(" 10.0.0.1 ");
  merge_.TextID(-3);
  merge_.Connection("");
  // The values are read from the page context and not from merge_. Blanks, a negative set and an
  // empty connection string are all stored as given.
  const PageContext& context = CurrentPageContext();
  EXPECT_TRUE(context.DebugMode);
  EXPECT_TRUE(context.ErrorsOnly);
  EXPECT_EQ(context.CallerIP, " 10.0.0.1 ");
  EXPECT_EQ(context.TextSetId, -3);
  EXPECT_EQ(context.ConnectionString, "");
}

}  // namespace
}  // namespace mervox::merge_test
