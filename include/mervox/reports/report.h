// Report (mervox170100.Report): what a page creates to work with one report: its
// row (name, file names, status, the address of its rendering page), its page
// instances under the decimal text of their references, and its parameter
// definitions (original parameters) under the decimal text of theirs. A new
// report has only its empty page-instance collection and status 0; the reset
// that every load runs first gives it an empty original-parameter collection
// and status 99 until the report row's status replaces it. One thread uses an
// object at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/reports/report_enums.h"
#include "mervox/reports/report_original_parameter.h"
#include "mervox/reports/report_page_instance.h"
#include "mervox/variant.h"

namespace mervox {

class Report : public Object {
 public:
  Report() = default;
  std::string_view ClassName() const override { return "Report"; }

  int16_t Report_REF() const { return report_ref_; }
  // Plain: the text as stored, doubled quotes included.
  std::string ReportName;
  // Columns of the report row, read only.
  const std::string& ReportFileNameOld() const { return report_file_name_old_; }
  const std::string& ReportFileNameNew() const { return report_file_name_new_; }
  int32_t ReportStatus = 0;  // a ReportStatusEnum
  // The number of page instances (6 beyond 32767).
  int16_t PageInstanceCount() const;
  // An enumerator of the page instances in position order.
  std::shared_ptr<Enumerator> NewEnum() const { return page_instances_.NewEnum(); }
  // Handed to every page instance that the report loads.
  std::string ReportUserContext;
  // The number of parameter definitions; 91 while the report was never loaded.
  int16_t OriginalParameterCount() const;
  // The definition at that position or under that key (9 / 5 when none; 91
  // while the report was never loaded). The object itself.
  std::shared_ptr<ReportOriginalParameter> OriginalParameterItem(const Variant& vIndex) const;
  // The page instance under the key of the current page-instance reference
  // (5 when the report holds none there, as after a plain load).
  std::shared_ptr<ReportPageInstance> CurrentPageInstance() const;
  // The page instance at that position (a number) or under that key (a text,
  // the decimal reference): 9 / 5 when none. The object itself.
  std::shared_ptr<ReportPageInstance> PageInstanceItem(const Variant& vIndex) const;

  // Resets the report, then reads the report row of theReportRef (3021 when
  // there is none, after Report_REF has taken the reference; Null columns 94),
  // every page instance with its parameter set under ReportUserContext
  // (theUserContext, "Unknown" when ""), and every parameter definition. A
  // non-empty theConnectionString first becomes the thread's. A failure leaves
  // what was loaded until then; a reference returned twice raises 457.
  void LoadReport(int16_t theReportRef, const std::string& theUserContext = "",
                  const std::string& theConnectionString = "");
  // LoadReport with an empty user context, then makes theReportPageRef the
  // current page instance, whether or not the report has it.
  void SetupReportToRender(int16_t theReportRef, int16_t theReportPageRef,
                           const std::string& strConnectionString = "");
  // Loads the report, inserts a page instance named thePageName with the next
  // page number (1 for a report without any; 6 past 32767, before anything is
  // written), adds it as loaded from the database at the end, makes it current
  // and saves the report. One unit of work: a failure writes nothing and leaves
  // the report as loaded.
  void CreateNewPageInstance(int16_t theReportRef, const std::string& thePageName,
                             const std::string& theUserContext = "",
                             const std::string& theConnectionString = "");
  // Updates the report row (name, status, user context), then saves every page
  // instance with its parameters. One unit of work. The name goes as
  // quote(undo(name)), so a loaded name keeps its stored quotes; the user
  // context as quote(context).
  void SaveReport();
  // The address of the rendering page with the value of every parameter of the
  // page instance ReportPageInstanceRef (0: the current one; 5 when the report
  // holds none there): "page?" then per parameter at position i "P=V&PCheckSumi=
  // MD5(V + key)" (and the date parts for a date of type 2 or 6), joined by "&",
  // then "&ParamCount=n". V is the temporary parameter keyed by the stored
  // value, else the user-defined one keyed by the definition name, else the
  // stored value; "[/NULL]" gives only "PCheckSumi=" MD5(key). The key is never
  // written. A Null stored value raises 94.
  std::string ReportRenderURL(const std::string& theGlobalHashKey,
                              int16_t ReportPageInstanceRef = 0) const;

 private:
  // What every load runs first: both collections new and empty, status 99,
  // texts "", current page-instance reference 0.
  void ResetProperties();
  // Loads the page instance thePageInstanceRef and adds it at the end under its key.
  void AddPageInstance(int16_t thePageInstanceRef);

  int16_t report_ref_ = 0;
  std::string report_file_name_old_;
  std::string report_file_name_new_;
  Collection page_instances_;
  std::string asp_file_name_new_;  // the rendering page's address
  int16_t current_page_instance_ref_ = 0;
  std::optional<Collection> original_parameters_;  // none until the first reset
};

}  // namespace mervox
