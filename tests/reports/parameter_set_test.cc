// ReportParameterSet on the embedded procedures and the demo report (report 1:
// definitions 1 "fromdate", 2 "region" and 100 "grade"; page instance 1 with a
// saved region, page instance 100 with a saved date and region).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "mervox/reports/report_parameter_set.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using testing::Rows;

class ParameterSetTest : public testing::DemoSiteTest {
 protected:
  // The definition references of the set, in position order.
  static std::vector<int16_t> Definitions(const ReportParameterSet& set) {
    std::vector<int16_t> refs;
    for (int32_t i = 1; i <= set.ParameterCount(); ++i) {
      refs.push_back(set.Item(Variant(i))->ParameterDefinitionRef);
    }
    return refs;
  }
  static bool SlotEmpty() { return CurrentPageContext().ParameterSetConnection == nullptr; }

  ReportParameterSet set_;
};

TEST_F(ParameterSetTest, LoadListsDefaultsFirstThenSavedRows) {
  std::vector<std::string> sent = SentBy([&] { set_.LoadReportParameters(1, 1, "anne"); });
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "{call usp_getReportDefRefsFromReportRef}",
                      "{call usp_getReportDefParamPropsFromReportDefRef}",
                      "{call usp_getReportDefParamPropsFromReportDefRef}",
                      "{call usp_getReportDefParamPropsFromReportDefRef}",
                      "{call usp_getReportParameterPropsFromPageInstanceRef}",
                      "{call usp_getReportDefParamPropsFromReportDefRef}",
                  }));
  EXPECT_TRUE(SlotEmpty());
  // Definitions A (1), B (2), C (100) with a saved row for B only: A, C, B.
  EXPECT_EQ(Definitions(set_), (std::vector<int16_t>{1, 100, 2}));
  EXPECT_EQ(set_.PageInstanceRef(), 1);
  EXPECT_EQ(set_.UserContext(), "anne");

  std::shared_ptr<ReportParameter> from = set_.Item(Variant("1"));
  EXPECT_EQ(from, set_.Item(Variant(int32_t{1})));
  EXPECT_EQ(from->ParameterRef, 0);
  EXPECT_FALSE(from->ParameterPublic);
  EXPECT_EQ(from->ParameterValue(), Variant("01/01/2024"));
  EXPECT_EQ(from->ParameterName(), "FromDate");
  EXPECT_EQ(from->ParameterDataType, rpdtDate);
  EXPECT_EQ(from->ParameterDefPassName, "fromdate");
  EXPECT_EQ(from->ParameterDefOrder, 1);
  EXPECT_EQ(from->ParameterUserContext(), "anne");

  std::shared_ptr<ReportParameter> region = set_.Item(Variant("2"));
  EXPECT_EQ(region, set_.Item(Variant(int32_t{3})));
  EXPECT_EQ(region->ParameterRef, 1);
  EXPECT_TRUE(region->ParameterPublic);
  EXPECT_EQ(region->ParameterValue(), Variant("South East"));
  EXPECT_EQ(region->ParameterDefName(), "Region");
  // "2" is a key, 2 a position.
  EXPECT_EQ(set_.Item(Variant(int32_t{2}))->ParameterDefinitionRef, 100);
  EXPECT_AUTOMATION_ERROR(set_.Item(Variant("3")), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(set_.Item(Variant(int32_t{4})), kErrOutOfRange);
}

TEST_F(ParameterSetTest, AddReplacesAtTheEndAndAMissingDefinitionChangesNothing) {
  set_.LoadReportParameters(1, 1, "anne");
  set_.AddParameter(1, true, "From", Variant("02/02/2024"), "Start", rpdtDate, 0, true);
  EXPECT_EQ(Definitions(set_), (std::vector<int16_t>{100, 2, 1}));
  EXPECT_TRUE(set_.Item(Variant("1"))->ParameterPublic);
  EXPECT_TRUE(set_.Item(Variant("1"))->ParameterUserDefined);
  EXPECT_TRUE(SlotEmpty());

  // A definition without a row raises and leaves the set as it was.
  std::shared_ptr<ReportParameter> region = set_.Item(Variant("2"));
  EXPECT_AUTOMATION_ERROR(set_.AddParameter(999, false, "x", Variant("y"), "z", rpdtText),
                          db::kDbErrNoCurrentRecord);
  EXPECT_EQ(Definitions(set_), (std::vector<int16_t>{100, 2, 1}));
  EXPECT_EQ(set_.Item(Variant("2")), region);
  EXPECT_TRUE(SlotEmpty());

  // Outside a load or an add there is no set connection.
  EXPECT_AUTOMATION_ERROR(set_.privAddParameter(2, false, "x", Variant("y"), "z", rpdtText),
                          db::kDbErrClosed);
  EXPECT_EQ(set_.ParameterCount(), 3);
}

// The set connection is closed and the slot emptied however a load or add ends.
TEST_F(ParameterSetTest, SetConnectionSlotIsEmptiedOnEveryExit) {
  // A saved row whose definition is gone fails the load part-way.
  Exec(
      "UPDATE report_page_parameter SET report_parameter_definition_ref = 999 "
      "WHERE report_page_instance_ref = 1");
  EXPECT_AUTOMATION_ERROR(set_.LoadReportParameters(1, 1, ""), db::kDbErrNoCurrentRecord);
  EXPECT_TRUE(SlotEmpty());
  EXPECT_EQ(Definitions(set_), (std::vector<int16_t>{1, 2, 100}));  // the defaults stay

  // A Null column where a text is read.
  Exec(
      "UPDATE report_parameter_definition SET parameter_prompt = NULL WHERE "
      "report_parameter_definition_ref = 100");
  EXPECT_AUTOMATION_ERROR(set_.LoadReportParameters(100, 1, ""), kErrInvalidNull);
  EXPECT_TRUE(SlotEmpty());
  EXPECT_AUTOMATION_ERROR(set_.AddParameter(100, false, "x", Variant("y"), "z", rpdtText),
                          kErrInvalidNull);
  EXPECT_TRUE(SlotEmpty());

  // No connection string: nothing is opened, and the slot stays empty.
  CurrentPageContext().ConnectionString.clear();
  EXPECT_AUTOMATION_ERROR(set_.LoadReportParameters(1, 1, ""), db::kDbErrOpen);
  EXPECT_TRUE(SlotEmpty());
}

TEST_F(ParameterSetTest, SaveInsertsNewRowsThenUpdatesTheSameRows) {
  set_.LoadReportParameters(1, 1, "anne");
  set_.Item(Variant("2"))->SetParameterValue(Variant("  North  "));
  std::vector<std::string> sent = SentBy([&] { set_.SaveReportParameters(); });
  EXPECT_EQ(sent, (std::vector<std::string>{
                      // rows saved meanwhile, for the parameters without a row
                      "{call usp_getReportParameterPropsFromPageInstanceRef}",
                      "{call usp_insertNewReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                      "{call usp_insertNewReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                      "{call usp_updateReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                  }));
  std::string from_ref = std::to_string(set_.Item(Variant("1"))->ParameterRef);
  std::string grade_ref = std::to_string(set_.Item(Variant("100"))->ParameterRef);
  EXPECT_NE(from_ref, "0");
  EXPECT_NE(grade_ref, "0");
  const Rows kRows = {
      {"1", from_ref, "anne", "FromDate", "01/01/2024", "6", "anne", "False"},
      {"2", "1", "anne", "Region", "North", "3", "anne", "True"},  // trimmed on save
      {"100", grade_ref, "anne", "Grade", "[/NULL]", "3", "anne", "False"},
  };
  const std::string kQuery =
      "SELECT x.report_parameter_definition_ref, x.report_parameter_ref, x.user_context, "
      "p.parameter_name, p.parameter_value, p.parameter_value_type, p.parameter_context_ref, "
      "p.parameter_public FROM report_page_parameter x JOIN report_parameter p "
      "ON p.report_parameter_ref = x.report_parameter_ref "
      "WHERE x.report_page_instance_ref = 1 ORDER BY 1";
  EXPECT_EQ(Query(kQuery), kRows);

  sent = SentBy([&] { set_.SaveReportParameters(); });
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "{call usp_updateReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                      "{call usp_updateReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                      "{call usp_updateReportParameter}",
                      "{call usp_updateXrefReportParamTable}",
                  }));
  EXPECT_EQ(Query(kQuery), kRows);
  EXPECT_EQ(Value("SELECT count(*) FROM report_parameter"), "5");  // 3 demo rows + 2 new

  ReportParameterSet empty;
  EXPECT_TRUE(SentBy([&] { empty.SaveReportParameters(); }).empty());
}

// Texts leave as quote(undo(text)): load-save cycles never grow the quotes.
TEST_F(ParameterSetTest, QuotesStayDoubledOnceOverLoadSaveCycles) {
  ReportParameterSet first;
  first.LoadReportParameters(1, 1, "O'Brien");
  first.AddParameter(2, true, "O'Brien", Variant("O'Brien"), "Who's who", rpdtText, 1, false);
  first.SaveReportParameters();
  const Rows kStored = {{"O''Brien", "O''Brien", "Who''s who", "O''Brien", "O''Brien"}};
  const std::string kQuery =
      "SELECT p.parameter_name, p.parameter_value, p.parameter_prompt, p.parameter_context_ref, "
      "x.user_context FROM report_parameter p JOIN report_page_parameter x "
      "ON x.report_parameter_ref = p.report_parameter_ref WHERE p.report_parameter_ref = 1";
  EXPECT_EQ(Query(kQuery), kStored);
  for (int cycle = 0; cycle < 2; ++cycle) {
    ReportParameterSet again;
    // The context as the database now holds it, doubled.
    again.LoadReportParameters(1, 1, "O''Brien");
    EXPECT_EQ(again.Item(Variant("2"))->ParameterValue(), Variant("O'Brien"));
    again.SaveReportParameters();
    EXPECT_EQ(Query(kQuery), kStored) << "cycle " << cycle;
  }
}

TEST_F(ParameterSetTest, SaveRefusesWhatItCannotSendWhole) {
  // 255 characters once the quotes are doubled is the limit; 256 is refused, not cut.
  std::string quotes;
  for (int i = 0; i < 85; ++i) quotes += "x'";  // 170 characters, 255 once doubled
  set_.LoadReportParameters(100, 1, "anne");
  set_.ClearReportParameters();
  set_.AddParameter(2, false, "Region", Variant(quotes), "Region", rpdtText, 101);
  set_.SaveReportParameters();
  EXPECT_EQ(Value("SELECT length(parameter_value) FROM report_parameter "
                  "WHERE report_parameter_ref = 101"),
            "255");
  set_.Item(Variant("2"))->SetParameterValue(Variant(quotes + "y"));
  std::string description;
  EXPECT_EQ(testing::AutomationErrorNumber([&] { set_.SaveReportParameters(); }, &description),
            kErrInvalidArgument);
  EXPECT_NE(description.find("ReportParameter.ParameterValue"), std::string::npos) << description;
  EXPECT_EQ(Value("SELECT length(parameter_value) FROM report_parameter "
                  "WHERE report_parameter_ref = 101"),
            "255");

  // A Null value cannot be saved; a key beyond 16 bits cannot be kept.
  set_.Item(Variant("2"))->SetParameterValue(Variant::Null());
  EXPECT_AUTOMATION_ERROR(set_.SaveReportParameters(), kErrInvalidNull);
  Exec("INSERT INTO report_parameter (report_parameter_ref, parameter_name) VALUES (32767, 'top')");
  ReportParameterSet fresh;
  fresh.LoadReportParameters(1, 1, "anne");
  EXPECT_AUTOMATION_ERROR(fresh.SaveReportParameters(), kErrOverflow);
}

}  // namespace
}  // namespace mervox
