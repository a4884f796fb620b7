// The report classes in memory: initial values, the undo getters, the value
// rules, the run-time lists of a page instance and the report's collections.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mervox/collections.h"
#include "mervox/reports/report.h"
#include "mervox/reports/report_page_instance.h"
#include "mervox/reports/report_parameter.h"
#include "support/automation_error.h"

namespace mervox {
namespace {

// A fresh parameter's value is the empty string, not Empty or Null. That matters because
// ParameterValue() raises on a stored Null, so it can be read here before anything has been set.
TEST(ReportParameterTest, StartsAtItsInitialValues) {
  ReportParameter p;
  EXPECT_EQ(p.ParameterRef, 0);
  EXPECT_EQ(p.ParameterDefinitionRef, 0);
  EXPECT_FALSE(p.ParameterUserDefined);
  EXPECT_EQ(p.ParameterValue(), Variant(""));
  EXPECT_EQ(p.StoredParameterValue(), Variant(""));
  // rpdtUnknown is the number 7, as the host test reads it, so a type field merely zero-filled
  // would not match.
  EXPECT_EQ(p.ParameterDataType, rpdtUnknown);
  EXPECT_EQ(p.ParameterDefValueType, rpdtUnknown);
  EXPECT_EQ(p.ParameterUserContext(), "");
  EXPECT_EQ(p.ParameterDefOrder, 0);
  EXPECT_FALSE(p.ParameterPublic);
}

// Texts are kept as given; the undo getters turn each doubled quote into one.
TEST(ReportParameterTest, UndoGettersTurnDoubledQuotesBack) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // Pairs are consumed from left to right and a resulting quote is not paired again: four quotes
  // give two, and in a'''b the first two become one while the third stays, giving a''b. A lone
  // quote is left alone.
  const Case kCases[] = {{"O''Brien", "O'Brien"}, {"'", "'"}, {"''''", "''"}, {"a'''b", "a''b"}};
  for (const Case& c : kCases) {
    ReportParameter p;
    p.SetParameterName(c.stored);
    p.SetParameterPrompt(c.stored);
    p.SetParameterDefName(c.stored);
    p.SetParameterDefPrompt(c.stored);
    p.SetParameterUserContext(c.stored);
    p.ParameterDefPassName = c.stored;  // plain
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(p.ParameterName(), c.read);
    EXPECT_EQ(p.ParameterPrompt(), c.read);
    EXPECT_EQ(p.ParameterDefName(), c.read);
    EXPECT_EQ(p.ParameterDefPrompt(), c.read);
    EXPECT_EQ(p.ParameterUserContext(), c.read);
    EXPECT_EQ(p.ParameterName(), c.read);  // reading changed nothing
    // The pass name is a plain field without an undo getter, so doubled quotes come back exactly
    // as they were assigned.
    EXPECT_EQ(p.ParameterDefPassName, c.stored);

    ReportPageInstance page;
    page.SetPageName(c.stored);
    page.SetReportPageUserContext(c.stored);
    EXPECT_EQ(page.PageName(), c.read);
    EXPECT_EQ(page.ReportPageUserContext(), c.read);
  }
}

// Reading converts the value to text, trims it and undoes doubled quotes, while
// StoredParameterValue() still returns what was set, spaces and pairs included.
TEST(ReportParameterTest, ValueReadsAsTrimmedUndoneText) {
  ReportParameter p;
  p.SetParameterValue(Variant("  O''Brien  "));
  EXPECT_EQ(p.ParameterValue(), Variant("O'Brien"));
  EXPECT_EQ(p.StoredParameterValue(), Variant("  O''Brien  "));
  // A number is read back as a String, so the result equals Variant("42") and not a numeric 42.
  p.SetParameterValue(Variant(int16_t{42}));
  EXPECT_EQ(p.ParameterValue(), Variant("42"));
  p.SetParameterValue(Variant(true));
  EXPECT_EQ(p.ParameterValue(), Variant("True"));
  // The setter accepts Null and only the converting getter raises. Code that may meet a Null has
  // to look at StoredParameterValue() first.
  p.SetParameterValue(Variant::Null());
  EXPECT_AUTOMATION_ERROR(p.ParameterValue(), kErrInvalidNull);
  EXPECT_TRUE(p.StoredParameterValue().IsNull());
}

// An object given as a value is stored as the value of its default member.
TEST(ReportParameterTest, ObjectValueIsItsDefaultMembersValue) {
  auto set = std::make_shared<ReportParameterSet>();  // default member Item(vIndex) needs an index
  ReportParameter p;
  // Three different failures: no object at all, an object without a default member, and a default
  // member that cannot be evaluated without arguments. The default has to be evaluated before the
  // field is assigned, or the last check would not find the initial text.
  EXPECT_AUTOMATION_ERROR(p.SetParameterValue(Variant(ObjectPtr())), kErrObjectNotSet);
  EXPECT_AUTOMATION_ERROR(p.SetParameterValue(Variant(std::make_shared<ReportParameter>())),
                          kErrNoSuchMember);  // no default member
  EXPECT_AUTOMATION_ERROR(p.SetParameterValue(Variant(set)), kErrWrongArgCount);
  EXPECT_EQ(p.ParameterValue(), Variant(""));  // unchanged by the failures
}

TEST(ReportPageInstanceTest, StartsEmpty) {
  ReportPageInstance page;
  EXPECT_EQ(page.ReportPageInstanceRef(), 0);
  EXPECT_EQ(page.ReportRef, 0);
  EXPECT_EQ(page.PageName(), "");
  EXPECT_EQ(page.PageReportRef, 0);
  EXPECT_EQ(page.PageReportStatus, 0);
  // The parameter set exists from construction, before any load, so its count can be asked for
  // without a null check.
  ASSERT_NE(page.ParameterSet(), nullptr);
  EXPECT_EQ(page.ParameterSet(), page.ParameterSet());  // the set itself, not a copy
  EXPECT_EQ(page.ParameterSet()->ParameterCount(), 0);
  EXPECT_FALSE(page.CheckInstanceTempParameterExists(Variant(int32_t{1})));
}

// Keys match without regard to case. Start, End, START leaves the list as End, START: the old
// entry is removed, the new one is appended with its own spelling, and End moves from position 2
// to 1. Positions noted before an add may therefore point elsewhere afterwards.
TEST(ReportPageInstanceTest, AddingAKeyAgainReplacesItAtTheEnd) {
  ReportPageInstance page;
  page.AddTempParameter("Start", "1 Jan");
  page.AddTempParameter("End", "31 Dec");
  page.AddTempParameter("START", "5 Mar");
  EXPECT_TRUE(page.CheckInstanceTempParameterExists(Variant("start")));
  std::shared_ptr<ReportPageInstanceTpParam> first =
      page.PageInstanceTempParameterItem(Variant(int32_t{1}));
  EXPECT_EQ(first->ParameterKey, "End");
  std::shared_ptr<ReportPageInstanceTpParam> last =
      page.PageInstanceTempParameterItem(Variant("Start"));
  EXPECT_EQ(last->ParameterKey, "START");
  EXPECT_EQ(last->ParameterValue, "5 Mar");
  EXPECT_EQ(page.PageInstanceTempParameterItem(Variant(int16_t{2})), last);
  // Three adds left two entries, so position 3 is past the end. A replaced entry that was still
  // held would make this lookup succeed.
  EXPECT_AUTOMATION_ERROR(page.PageInstanceTempParameterItem(Variant(int32_t{3})), kErrOutOfRange);

  // The two lists are separate; the item is the held object itself.
  page.AddUserDefinedParameter("Region", "North");
  EXPECT_FALSE(page.CheckInstanceTempParameterExists(Variant("Region")));
  // Writing through the returned pointer must reach the list's own entry. The lookup by position
  // below would still read "North" if a copy were handed out.
  page.PageInstanceUserDefinedParameterItem(Variant("REGION"))->ParameterValue = "South";
  EXPECT_EQ(page.PageInstanceUserDefinedParameterItem(Variant(int32_t{1}))->ParameterValue,
            "South");
  page.RemoveUserDefinedParameter(Variant("region"));
  EXPECT_FALSE(page.CheckInstanceUserDefinedParameterExists(Variant("Region")));
  // Removing an absent key raises, unlike the existence tests, which answer false.
  EXPECT_AUTOMATION_ERROR(page.RemoveUserDefinedParameter(Variant("Region")), kErrInvalidArgument);
}

// The existence tests answer False for every failed lookup and never raise.
TEST(ReportPageInstanceTest, ExistenceTestsAreFalseForEveryFailedLookup) {
  ReportPageInstance page;
  page.AddTempParameter("5", "five");
  page.AddUserDefinedParameter("x", "y");
  struct Case {
    Variant index;
    bool exists;
  };
  // 1.4 is taken as position 1, while 1e10 is far beyond any 32-bit position. True is not
  // converted to a position, and neither Empty, Null nor an unset object matches anything.
  const Case kCases[] = {
      {Variant("5"), true},          {Variant(int32_t{1}), true}, {Variant(1.4), true},
      {Variant(int32_t{5}), false},  // a number is a position, even when a key reads "5"
      {Variant(int32_t{0}), false},  {Variant("6"), false},       {Variant(), false},
      {Variant::Null(), false},      {Variant(true), false},      {Variant(1e10), false},
      {Variant(ObjectPtr()), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(TypeName(c.index));
    EXPECT_EQ(page.CheckInstanceTempParameterExists(c.index), c.exists);
    // Both lists hold one entry, so positions give the same answer in each. Only the text "5"
    // differs: it is a key of the temporary list, whereas the user-defined list has just "x".
    EXPECT_EQ(page.CheckInstanceUserDefinedParameterExists(c.index),
              c.exists && !c.index.IsString());
  }
}

// The page instance collection exists at once, so its count is 0 and its enumerator ends
// immediately. The original parameters have no collection before a load, so even their count
// raises.
TEST(ReportTest, NewReportHasOnlyItsPageInstanceCollection) {
  Report report;
  EXPECT_EQ(report.Report_REF(), 0);
  EXPECT_EQ(report.ReportStatus, 0);
  EXPECT_EQ(report.PageInstanceCount(), 0);
  EXPECT_TRUE(report.NewEnum()->Next().IsEmpty());
  EXPECT_AUTOMATION_ERROR(report.OriginalParameterCount(), kErrObjectNotSet);
  EXPECT_AUTOMATION_ERROR(report.OriginalParameterItem(Variant(int32_t{1})), kErrObjectNotSet);
  // Without a current page this fails with the error of a missing key, whereas the position lookup
  // below fails with the error of a missing position.
  EXPECT_AUTOMATION_ERROR(report.CurrentPageInstance(), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(report.PageInstanceItem(Variant(int32_t{1})), kErrOutOfRange);
}

}  // namespace
}  // namespace mervox
