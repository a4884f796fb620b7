// The report writers are each one unit of work: whichever row write the
// database refuses, no row of the call stays (the objects' own state after a
// failure is the business of the other report tests).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "mervox/reports/report.h"
#include "support/site_fixture.h"
#include "support/write_refusal.h"

namespace mervox {
namespace {

struct ReportWriter {
  const char* name;
  std::function<void()> run;  // loads what it needs, then writes
};

void PrintTo(const ReportWriter& w, std::ostream* os) { *os << w.name; }

const ReportWriter kReportWriters[] = {
    {"SaveReportParameters",
     [] {
       ReportParameterSet set;
       set.LoadReportParameters(100, 1, "anne");
       set.AddParameter(1, false, "FromDate", Variant("01/04/2024"), "From", rpdtDate);
       set.AddParameter(2, true, "Region", Variant("West"), "Region", rpdtText, 0, true);
       set.SaveReportParameters();
     }},
    {"SavePageInstanceExisting",
     [] {
       ReportPageInstance page;
       page.LoadPageInstance(100, "anne");
       page.SetPageName("North again");
       page.ParameterSet()->AddParameter(1, false, "FromDate", Variant("01/05/2024"), "From",
                                         rpdtDate);
       page.SavePageInstance();
     }},
    {"SavePageInstanceNew",
     [] {
       ReportPageInstance page;
       page.ReportRef = 1;
       page.SetPageName("Spring");
       page.ParameterSet()->AddParameter(1, false, "FromDate", Variant("01/04/2024"), "From",
                                         rpdtDate);
       page.ParameterSet()->AddParameter(2, false, "Region", Variant("West"), "Region", rpdtText);
       page.SavePageInstance();
     }},
    {"SaveReport",
     [] {
       Report report;
       report.LoadReport(1);
       report.ReportName = "Membership summary 2";
       report.SaveReport();
     }},
    {"CreateNewPageInstance",
     [] {
       Report report;
       report.CreateNewPageInstance(1, "Spring", "anne");
     }},
};

class ReportWritersRefusedTest
    : public testing::DemoSiteTest,
      public ::testing::WithParamInterface<std::tuple<ReportWriter, bool>> {};

TEST_P(ReportWritersRefusedTest, ARefusedWriteAnywhereLeavesNothingBehind) {
  const auto& [w, end_transaction] = GetParam();
  testing::ExpectRefusalsLeaveNothing(db_, end_transaction, nullptr, [&w = w] {
    w.run();
    return std::string("done");
  });
}

INSTANTIATE_TEST_SUITE_P(Writers, ReportWritersRefusedTest,
                         ::testing::Combine(::testing::ValuesIn(kReportWriters), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_EngineEndsTransaction" : "");
                         });

}  // namespace
}  // namespace mervox
