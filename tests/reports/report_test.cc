// Report: load, setup for rendering, new page instance and save, on the demo
// report (report 1: page instances 1 and 100, definitions 1, 2 and 100).
#include "mervox/reports/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/page_context.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using testing::Rows;

class ReportDbTest : public testing::DemoSiteTest {
 protected:
  // Counts of the rows that the report writers add.
  Rows Counts() {
    return Query(
        "SELECT (SELECT count(*) FROM report_page_instance), (SELECT count(*) FROM "
        "report_parameter), (SELECT count(*) FROM report_page_parameter)");
  }

  Report report_;
};

TEST_F(ReportDbTest, LoadReadsTheWholeReport) {
  report_.LoadReport(1);
  EXPECT_EQ(report_.Report_REF(), 1);
  EXPECT_EQ(report_.ReportName, "Membership summary");
  EXPECT_EQ(report_.ReportFileNameOld(), "membership.rpt");
  EXPECT_EQ(report_.ReportFileNameNew(), "membership_v2.rpt");
  EXPECT_EQ(report_.ReportStatus, rsRepStatusActive);
  EXPECT_EQ(report_.ReportUserContext, "Unknown");

  ASSERT_EQ(report_.PageInstanceCount(), 2);
  std::shared_ptr<ReportPageInstance> second = report_.PageInstanceItem(Variant("100"));
  EXPECT_EQ(report_.PageInstanceItem(Variant(int32_t{2})), second);
  EXPECT_EQ(second->PageName(), "North (O'Brien's list)");
  std::shared_ptr<Enumerator> pages = report_.NewEnum();
  EXPECT_EQ(pages->Next().ObjectAs<ReportPageInstance>()->ReportPageInstanceRef(), 1);
  EXPECT_EQ(pages->Next().ObjectAs<ReportPageInstance>(), second);
  EXPECT_TRUE(pages->Next().IsEmpty());
  // Every page instance and parameter carries the report's user context.
  for (int32_t i = 1; i <= 2; ++i) {
    std::shared_ptr<ReportPageInstance> page = report_.PageInstanceItem(Variant(i));
    EXPECT_EQ(page->ReportPageUserContext(), "Unknown");
    std::shared_ptr<ReportParameterSet> set = page->ParameterSet();
    ASSERT_EQ(set->ParameterCount(), 3);
    for (int32_t j = 1; j <= 3; ++j) {
      EXPECT_EQ(set->Item(Variant(j))->ParameterUserContext(), "Unknown");
    }
  }

  ASSERT_EQ(report_.OriginalParameterCount(), 3);
  std::shared_ptr<ReportOriginalParameter> grade = report_.OriginalParameterItem(Variant("100"));
  EXPECT_EQ(report_.OriginalParameterItem(Variant(int32_t{3})), grade);
  EXPECT_EQ(grade->ReportRef, 1);
  EXPECT_EQ(grade->ParameterPassName, "grade");
  EXPECT_EQ(grade->ParameterName, "Grade");
  EXPECT_EQ(grade->ParameterDefaultValue, "[/NULL]");
  EXPECT_EQ(grade->ParameterValueType, rpdtText);
  EXPECT_EQ(grade->ParameterOrder, 3);
  EXPECT_EQ(grade->ParameterPrompt, "Membership grade");

  // A plain load has no current page instance.
  EXPECT_AUTOMATION_ERROR(report_.CurrentPageInstance(), kErrInvalidArgument);
}

TEST_F(ReportDbTest, LoadFailuresAndTheConnectionString) {
  // A connection string given replaces the thread's; "" leaves it.
  const std::string mine = connection_string();
  CurrentPageContext().ConnectionString.clear();
  report_.LoadReport(1, "anne", mine);
  EXPECT_EQ(CurrentPageContext().ConnectionString, mine);
  EXPECT_EQ(report_.PageInstanceItem(Variant(int32_t{1}))->ReportPageUserContext(), "anne");
  report_.LoadReport(1, "", "");
  EXPECT_EQ(CurrentPageContext().ConnectionString, mine);

  // No report row: the reference is taken, the rest is reset.
  EXPECT_AUTOMATION_ERROR(report_.LoadReport(7), db::kDbErrNoCurrentRecord);
  EXPECT_EQ(report_.Report_REF(), 7);
  EXPECT_EQ(report_.ReportStatus, rsRepStatusUnknown);
  EXPECT_EQ(report_.PageInstanceCount(), 0);
  EXPECT_EQ(report_.OriginalParameterCount(), 0);

  // A page instance listed twice: 457 at its second add, after the first.
  Exec(
      "UPDATE mervox_procedure SET body = 'SELECT 1 AS ReportPageInstance_Ref UNION ALL "
      "SELECT 1' WHERE name = 'usp_getReportPageInstsRefFromReportRef'");
  EXPECT_AUTOMATION_ERROR(report_.LoadReport(1), kErrDuplicateKey);
  EXPECT_EQ(report_.PageInstanceCount(), 1);
}

TEST_F(ReportDbTest, SetupToRenderMakesThePageCurrent) {
  report_.SetupReportToRender(1, 100, connection_string());
  EXPECT_EQ(report_.ReportUserContext, "Unknown");
  EXPECT_EQ(report_.CurrentPageInstance(), report_.PageInstanceItem(Variant("100")));
  report_.SetupReportToRender(1, 555);
  EXPECT_AUTOMATION_ERROR(report_.CurrentPageInstance(), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(report_.ReportRenderURL("k"), kErrInvalidArgument);
}

// The first page instance of a report without any is number 1, also when the
// database answers no maximum at all.
TEST_F(ReportDbTest, NewPageInstanceOnAnEmptyReport) {
  Exec(
      "INSERT INTO report (report_ref, report_name, report_file_name_old, report_file_name_new, "
      "report_status, asp_file_name_new) VALUES (200, 'Empty', '', '', 2, 'r.asp')");
  Exec(
      "INSERT INTO report_parameter_definition (report_parameter_definition_ref, report_ref, "
      "parameter_pass_name, parameter_name, parameter_default_value, parameter_value_type, "
      "parameter_order, parameter_prompt) VALUES (200, 200, 'p', 'P', 'v', 3, 1, 'Prompt')");
  Exec(
      "UPDATE mervox_procedure SET body = 'SELECT max(page_report_ref) AS maxPageReport_Ref "
      "FROM report_page_instance WHERE report_ref = @ReportRef' "
      "WHERE name = 'usp_getnextPageInstanceRefFromReportRef'");
  std::vector<std::string> sent =
      SentBy([&] { report_.CreateNewPageInstance(200, "First", "anne"); });
  EXPECT_EQ(sent, (std::vector<std::string>{
                      // the load
                      "{call usp_getReportPropsFromReportRef}",
                      "{call usp_getReportPageInstsRefFromReportRef}",
                      "{call usp_getReportDefParamPropsFromReportRef}",
                      // the next page number and the insert
                      "{call usp_getnextPageInstanceRefFromReportRef}",
                      "{call usp_insertNewPageInstance}",
                      // the page instance loaded again, with its default
                      "{call usp_getReportPageInstanceFromRptPgInstanceRef}",
                      "{call usp_getReportDefRefsFromReportRef}",
                      "{call usp_getReportDefParamPropsFromReportDefRef}",
                      "{call usp_getReportParameterPropsFromPageInstanceRef}",
                      // the report's save
                      "{call usp_updateReport}",
                      "{call usp_updateReportPageInstance}",
                      "{call usp_getReportParameterPropsFromPageInstanceRef}",
                      "{call usp_insertNewReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                  }));
  ASSERT_EQ(report_.PageInstanceCount(), 1);
  std::shared_ptr<ReportPageInstance> page = report_.CurrentPageInstance();
  EXPECT_EQ(page, report_.PageInstanceItem(Variant(int32_t{1})));
  EXPECT_EQ(page->PageReportRef, 1);
  EXPECT_EQ(page->ReportPageUserContext(), "anne");
  std::string key = std::to_string(page->ReportPageInstanceRef());
  EXPECT_EQ(Query("SELECT page_name, page_report_ref, modified_by FROM report_page_instance "
                  "WHERE report_page_instance_ref = " +
                  key),
            (Rows{{"First", "1", "anne"}}));
  EXPECT_EQ(Query("SELECT x.report_parameter_definition_ref, p.parameter_value FROM "
                  "report_page_parameter x JOIN report_parameter p ON p.report_parameter_ref = "
                  "x.report_parameter_ref WHERE x.report_page_instance_ref = " +
                  key),
            (Rows{{"200", "v"}}));
  EXPECT_EQ(Query("SELECT report_status, modified_by FROM report WHERE report_ref = 200"),
            (Rows{{"2", "anne"}}));
}

TEST_F(ReportDbTest, NewPageInstanceTakesTheNextNumberAndRewritesTheReport) {
  report_.CreateNewPageInstance(1, "O'Neil's renewals", "", connection_string());
  ASSERT_EQ(report_.PageInstanceCount(), 3);
  std::shared_ptr<ReportPageInstance> page = report_.CurrentPageInstance();
  EXPECT_EQ(report_.PageInstanceItem(Variant(int32_t{3})), page);
  EXPECT_EQ(page->PageReportRef, 3);
  EXPECT_EQ(page->PageName(), "O'Neil's renewals");
  // Every definition default without a saved row was inserted, each with its
  // cross-reference: two of page 1, one of page 100, three of the new page.
  EXPECT_EQ(Counts(), (Rows{{"3", "9", "9"}}));
  EXPECT_EQ(Value("SELECT count(*) FROM report_page_parameter WHERE user_context = 'Unknown'"),
            "9");
  for (int32_t i = 1; i <= 3; ++i) {
    std::shared_ptr<ReportParameterSet> set = report_.PageInstanceItem(Variant(i))->ParameterSet();
    for (int32_t j = 1; j <= 3; ++j) EXPECT_NE(set->Item(Variant(j))->ParameterRef, 0);
  }

  // Saving again updates the same rows; a second new page takes number 4.
  const Rows before = Query("SELECT * FROM report_parameter ORDER BY 1");
  std::vector<std::string> sent = SentBy([&] { report_.SaveReport(); });
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "{call usp_insertNewReportParameter}"), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "{call usp_updateReportParameter}"), 9);
  EXPECT_EQ(Query("SELECT * FROM report_parameter ORDER BY 1"), before);
  report_.CreateNewPageInstance(1, "Fourth");
  EXPECT_EQ(report_.CurrentPageInstance()->PageReportRef, 4);
}

// quote(undo(text)) on every save: the stored quotes never grow.
TEST_F(ReportDbTest, QuotedNamesStayAsTheyWereOverNewPages) {
  Exec("UPDATE report SET report_name = 'O''''Brien''''s report' WHERE report_ref = 1");
  report_.CreateNewPageInstance(1, "One", "Mr O'Hara");
  report_.CreateNewPageInstance(1, "Two", "Mr O'Hara");
  EXPECT_EQ(Query("SELECT report_name, modified_by FROM report WHERE report_ref = 1"),
            (Rows{{"O''Brien''s report", "Mr O''Hara"}}));
  EXPECT_EQ(
      Value("SELECT page_name FROM report_page_instance WHERE report_page_instance_ref = 100"),
      "North (O''Brien''s list)");
  EXPECT_EQ(report_.ReportName, "O''Brien''s report");  // not undone

  // The user context is the page's own text, never read from the database: the
  // report row takes it quote-doubled as it stands, pairs of quotes included.
  report_.ReportUserContext = "Say ''hi''";
  report_.SaveReport();
  EXPECT_EQ(Query("SELECT report_name, modified_by FROM report WHERE report_ref = 1"),
            (Rows{{"O''Brien''s report", "Say ''''hi''''"}}));
}

TEST_F(ReportDbTest, NewPageInstanceFailuresWriteNothing) {
  const Rows before = Counts();
  // Page number 32767 is the last: the next fails before anything is written.
  Exec(
      "UPDATE report_page_instance SET page_report_ref = 32767 WHERE report_page_instance_ref = "
      "100");
  EXPECT_AUTOMATION_ERROR(report_.CreateNewPageInstance(1, "Too many"), kErrOverflow);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(report_.PageInstanceCount(), 2);  // loaded all the same
  Exec("UPDATE report_page_instance SET page_report_ref = 2 WHERE report_page_instance_ref = 100");

  // A page name that the save cannot send whole: everything is rolled back, and
  // the report holds neither the new page nor keys of rolled-back rows.
  std::string name;
  // Stored x'x'..., 254 characters (the column holds 255), 381 once doubled.
  for (int i = 0; i < 127; ++i) name += "x''";
  Exec("UPDATE report_page_instance SET page_name = '" + name +
       "' WHERE report_page_instance_ref = 100");
  EXPECT_AUTOMATION_ERROR(report_.CreateNewPageInstance(1, "Spring"), kErrInvalidArgument);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(report_.PageInstanceCount(), 2);
  EXPECT_AUTOMATION_ERROR(report_.CurrentPageInstance(), kErrInvalidArgument);
  std::shared_ptr<ReportParameterSet> first =
      report_.PageInstanceItem(Variant("1"))->ParameterSet();
  EXPECT_EQ(first->Item(Variant("1"))->ParameterRef, 0);
  EXPECT_EQ(first->Item(Variant("2"))->ParameterRef, 1);  // the demo row's, as loaded
}

// Two sessions load the same report, then both save it. The definitions without
// a saved row come to each as parameters without a row; the second save finds
// the rows the first one inserted and updates them, where an insert would point
// the cross-references at its own rows and leave the first ones to nothing.
// Whoever saves last wins, and every page instance stays whole.
TEST_F(ReportDbTest, TwoSessionsThatLoadThenSaveLeaveNoOrphans) {
  const std::string kOrphans =
      "SELECT count(*) FROM report_parameter p WHERE NOT EXISTS (SELECT 1 FROM "
      "report_page_parameter x WHERE x.report_parameter_ref = p.report_parameter_ref)";
  const std::string kDangling =
      "SELECT count(*) FROM report_page_parameter x WHERE NOT EXISTS (SELECT 1 FROM "
      "report_parameter p WHERE p.report_parameter_ref = x.report_parameter_ref)";
  const std::string kGrade =
      "SELECT p.parameter_value FROM report_page_parameter x JOIN report_parameter p ON "
      "p.report_parameter_ref = x.report_parameter_ref WHERE x.report_page_instance_ref = 1 "
      "AND x.report_parameter_definition_ref = 100";
  auto grade = [](Report& report) {
    return report.PageInstanceItem(Variant("1"))->ParameterSet()->Item(Variant("100"));
  };
  const Rows before = Counts();
  ASSERT_EQ(Value(kOrphans), "0");
  // Demo report 1: two definitions without a saved row on page 1, one on page 100.
  for (bool a_first : {true, false}) {
    SCOPED_TRACE(a_first ? "A saves first" : "B saves first");
    Exec("DELETE FROM report_page_parameter WHERE report_parameter_ref > 101");
    Exec("DELETE FROM report_parameter WHERE report_parameter_ref > 101");
    ASSERT_EQ(Counts(), before);
    Report a, b;
    a.LoadReport(1, "anne");
    b.LoadReport(1, "bob");
    grade(a)->SetParameterValue(Variant("from A"));
    grade(b)->SetParameterValue(Variant("from B"));
    Report& first = a_first ? a : b;
    Report& second = a_first ? b : a;
    first.SaveReport();
    second.SaveReport();
    EXPECT_EQ(Value(kOrphans), "0");
    EXPECT_EQ(Value(kDangling), "0");
    EXPECT_EQ(Counts(), (Rows{{"2", "6", "6"}}));  // three rows more, one per missing default
    EXPECT_EQ(Value(kGrade), a_first ? "from B" : "from A");
    EXPECT_EQ(grade(a)->ParameterRef, grade(b)->ParameterRef);

    // Either one saving again updates the same rows.
    first.SaveReport();
    EXPECT_EQ(Value(kGrade), a_first ? "from A" : "from B");
    second.SaveReport();
    EXPECT_EQ(Value(kOrphans), "0");
    EXPECT_EQ(Value(kDangling), "0");
    EXPECT_EQ(Counts(), (Rows{{"2", "6", "6"}}));

    // A third session sees every page instance whole, with its saved rows.
    Report c;
    c.LoadReport(1);
    for (int32_t i = 1; i <= 2; ++i) {
      std::shared_ptr<ReportParameterSet> set = c.PageInstanceItem(Variant(i))->ParameterSet();
      ASSERT_EQ(set->ParameterCount(), 3);
      for (int32_t j = 1; j <= 3; ++j) EXPECT_NE(set->Item(Variant(j))->ParameterRef, 0);
    }
    EXPECT_EQ(CStr(grade(c)->ParameterValue()), a_first ? "from B" : "from A");
  }
}

}  // namespace
}  // namespace mervox
