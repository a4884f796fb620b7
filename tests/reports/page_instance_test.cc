// ReportPageInstance on the embedded procedures and the demo report (page
// instance 100 "North (O''Brien''s list)", page 2 of report 1).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/reports/report_page_instance.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using testing::Rows;

// Runs a page instance through loads and saves on the demo database and checks both the object and
// the stored rows. A save writes the page row first and then its parameter set, which files its
// cross-references under the page's key. A reference of 0 marks something without a row, so it
// decides between insert and update. When a save fails or an enclosing unit rolls back, the page,
// the set and its parameters must all return to 0 together. Query and Value read the tables
// directly, while SentBy records the procedure calls in order.
class PageInstanceTest : public testing::DemoSiteTest {};

TEST_F(PageInstanceTest, LoadReadsTheRowAndTheSetAndKeepsTheLists) {
  ReportPageInstance page;
  // Both lists are filled before the load, so finding the entries afterwards shows that loading
  // does not clear them.
  page.AddTempParameter("Start", "1");
  page.AddUserDefinedParameter("Region", "West");
  page.LoadPageInstance(100, "anne");
  EXPECT_EQ(page.ReportPageInstanceRef(), 100);
  EXPECT_EQ(page.ReportRef, 1);
  // The row stores the quotes doubled, as "North (O''Brien''s list)"; the getter gives them back
  // single.
  EXPECT_EQ(page.PageName(), "North (O'Brien's list)");
  EXPECT_EQ(page.PageReportRef, 2);
  EXPECT_EQ(page.PageReportStatus, rpisActive);
  EXPECT_EQ(page.ReportPageUserContext(), "anne");
  std::shared_ptr<ReportParameterSet> set = page.ParameterSet();
  ASSERT_EQ(set->ParameterCount(), 3);
  // An integer Variant is a position, a string one a definition key. Defaults without a saved row
  // come first, so definition 100 stands at position 1 and the saved date and region follow.
  EXPECT_EQ(set->Item(Variant(int32_t{1}))->ParameterDefinitionRef, 100);  // the default
  EXPECT_EQ(set->Item(Variant(int32_t{2}))->ParameterValue(), Variant("05/03/2024"));
  EXPECT_EQ(set->Item(Variant(int32_t{3}))->ParameterValue(), Variant("North"));
  EXPECT_EQ(set->PageInstanceRef(), 100);
  // Added as "Start" and found as "start": the lookup ignores case.
  EXPECT_TRUE(page.CheckInstanceTempParameterExists(Variant("start")));
  EXPECT_TRUE(page.CheckInstanceUserDefinedParameterExists(Variant("region")));

  // No such row: the reference is taken, the rest stays as it was.
  EXPECT_AUTOMATION_ERROR(page.LoadPageInstance(555, "bob"), db::kDbErrNoCurrentRecord);
  EXPECT_EQ(page.ReportPageInstanceRef(), 555);
  EXPECT_EQ(page.PageReportRef, 2);
  EXPECT_EQ(page.ReportPageUserContext(), "anne");
  EXPECT_EQ(page.ParameterSet()->ParameterCount(), 3);
}

// A never-loaded page instance: the insert gives it its key, which its set takes
// for the cross-references; the second save updates the same rows.
TEST_F(PageInstanceTest, FirstSaveInsertsUnderTheNewKeySecondSaveUpdates) {
  ReportPageInstance page;
  page.ReportRef = 1;
  page.SetPageName("O'Brien's page");
  page.PageReportRef = 3;
  page.SetReportPageUserContext("anne");
  // No parameter reference is passed, so this parameter counts as having no row and the first save
  // inserts it.
  page.ParameterSet()->AddParameter(2, false, "Region", Variant("West"), "Region", rpdtText);
  std::vector<std::string> sent = SentBy([&] { page.SavePageInstance(); });
  // The order matters: a cross-reference row joins the page's key to the parameter's, so both
  // inserts have to come before it.
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "{call usp_insertNewPageInstance}",
                      // rows saved meanwhile, for the parameter without a row
                      "{call usp_getReportParameterPropsFromPageInstanceRef}",
                      "{call usp_insertNewReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                  }));
  std::string key = std::to_string(page.ReportPageInstanceRef());
  EXPECT_EQ(key, "101");
  EXPECT_EQ(page.ParameterSet()->PageInstanceRef(), 101);
  // The status reads 1 although the test never set it, and the user context ends up in
  // modified_by.
  EXPECT_EQ(Query("SELECT report_ref, page_name, page_report_ref, page_report_status, modified_by "
                  "FROM report_page_instance WHERE report_page_instance_ref = 101"),
            (Rows{{"1", "O''Brien''s page", "3", "1", "anne"}}));
  const std::string kXref =
      "SELECT report_page_instance_ref, report_parameter_definition_ref, p.parameter_value "
      "FROM report_page_parameter x JOIN report_parameter p "
      "ON p.report_parameter_ref = x.report_parameter_ref WHERE p.parameter_name = 'Region' "
      "AND p.parameter_value = 'West'";
  EXPECT_EQ(Query(kXref), (Rows{{"101", "2", "West"}}));
  // A row under page 0 would mean that the set had written its cross-references before it took the
  // new key.
  EXPECT_EQ(Value("SELECT count(*) FROM report_page_parameter WHERE report_page_instance_ref = 0"),
            "0");

  page.PageReportStatus = rpisPaused;
  sent = SentBy([&] { page.SavePageInstance(); });
  // Page and parameter now hold references, so both are updated and the lookup for rows saved
  // meanwhile drops out.
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "{call usp_updateReportPageInstance}",
                      "{call usp_updateReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                  }));
  EXPECT_EQ(Query("SELECT page_name, page_report_status FROM report_page_instance "
                  "WHERE report_page_instance_ref = 101"),
            (Rows{{"O''Brien''s page", "2"}}));
  // Still a single row: the second save did not add another cross-reference.
  EXPECT_EQ(Query(kXref), (Rows{{"101", "2", "West"}}));
}

TEST_F(PageInstanceTest, LoadSaveCyclesKeepTheStoredQuotes) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    ReportPageInstance page;
    // The context is passed in already doubled. Saving undoes the doubling before applying it, so
    // "O''Brien" becomes "O'Brien" and then "O''Brien" again; doubling alone would store four
    // quotes.
    page.LoadPageInstance(100, "O''Brien");
    page.SavePageInstance();
    EXPECT_EQ(Query("SELECT page_name, modified_by FROM report_page_instance "
                    "WHERE report_page_instance_ref = 100"),
              (Rows{{"North (O''Brien''s list)", "O''Brien"}}))
        << "cycle " << cycle;
  }
}

TEST_F(PageInstanceTest, ATooLongNameIsRefusedNamingTheField) {
  ReportPageInstance page;
  page.LoadPageInstance(100, "anne");
  // The length after doubling is what counts: 254 letters and one quote are 255 characters, but
  // 256 as sent.
  page.SetPageName(std::string(254, 'n') + "'");
  std::string description;
  EXPECT_EQ(testing::AutomationErrorNumber([&] { page.SavePageInstance(); }, &description),
            kErrInvalidArgument);
  EXPECT_NE(description.find("ReportPageInstance.PageName"), std::string::npos) << description;
  // The refused name leaves the stored one untouched.
  EXPECT_EQ(
      Value("SELECT page_name FROM report_page_instance WHERE report_page_instance_ref = 100"),
      "North (O''Brien''s list)");
}

// A failing save is one unit: no row stays, and the object keeps no key of a
// row that was rolled back, so the next save inserts again.
TEST_F(PageInstanceTest, FailedSaveWritesNothingAndKeepsNoKey) {
  // One row with three counts, so a single comparison covers pages, parameters and
  // cross-references.
  const std::string kCounts =
      "SELECT (SELECT count(*) FROM report_page_instance), (SELECT count(*) FROM "
      "report_parameter), (SELECT count(*) FROM report_page_parameter)";
  const Rows before = Query(kCounts);
  ReportPageInstance page;
  page.ReportRef = 1;
  page.SetPageName("Spring");
  std::shared_ptr<ReportParameterSet> set = page.ParameterSet();
  set->AddParameter(1, false, "From", Variant("01/04/2024"), "From", rpdtDate);
  // The first parameter is valid and this one, at 300 characters, is too long, so the save fails
  // part-way through the set.
  set->AddParameter(2, false, "Region", Variant(std::string(300, 'r')), "Region", rpdtText);
  EXPECT_AUTOMATION_ERROR(page.SavePageInstance(), kErrInvalidArgument);
  EXPECT_EQ(Query(kCounts), before);
  EXPECT_EQ(page.ReportPageInstanceRef(), 0);
  EXPECT_EQ(set->PageInstanceRef(), 0);
  // The valid parameter loses its reference too. Had it kept one, the next save would try to
  // update a row that no longer exists.
  EXPECT_EQ(set->Item(Variant("1"))->ParameterRef, 0);

  // Mending the value on the same objects is enough for a retry; the first call sent shows that
  // the page is inserted, not updated.
  set->Item(Variant("2"))->SetParameterValue(Variant("West"));
  EXPECT_EQ(SentBy([&] { page.SavePageInstance(); }).front(), "{call usp_insertNewPageInstance}");
  EXPECT_EQ(Query("SELECT count(*) FROM report_page_parameter WHERE report_page_instance_ref = " +
                  std::to_string(page.ReportPageInstanceRef())),
            (Rows{{"2"}}));
}

// A save that stood inside an enclosing writer's unit is rolled back with it:
// the keys go back then, not when the save itself ended.
TEST_F(PageInstanceTest, KeysGoBackWhenAnEnclosingUnitRollsBack) {
  ReportPageInstance page;
  page.ReportRef = 1;
  page.SetPageName("Spring");
  std::shared_ptr<ReportParameterSet> set = page.ParameterSet();
  set->AddParameter(1, false, "From", Variant("01/04/2024"), "From", rpdtDate);
  {
    // The inner block ends this unit while the page and the set live on, so their references can
    // be checked after the rollback.
    db::UnitOfWork outer;
    page.SavePageInstance();
    // Until the outer unit ends, the new keys stay readable to other work inside it.
    EXPECT_NE(page.ReportPageInstanceRef(), 0);
    EXPECT_NE(set->Item(Variant("1"))->ParameterRef, 0);
  }  // ends without Commit
  EXPECT_EQ(page.ReportPageInstanceRef(), 0);
  EXPECT_EQ(set->PageInstanceRef(), 0);
  EXPECT_EQ(set->Item(Variant("1"))->ParameterRef, 0);
}

}  // namespace
}  // namespace mervox
