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

 private:
  // What every load runs first: both collections new and empty, status 99,
  // texts "", current page-instance reference 0.
  void ResetProperties();

  int16_t report_ref_ = 0;
  std::string report_file_name_old_;
  std::string report_file_name_new_;
  Collection page_instances_;
  std::string asp_file_name_new_;  // the rendering page's address
  int16_t current_page_instance_ref_ = 0;
  std::optional<Collection> original_parameters_;  // none until the first reset
};

}  // namespace mervox
