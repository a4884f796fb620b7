// Report: its fields, collections and reset.
#include "mervox/reports/report.h"

#include "reports/procedure_call.h"

namespace mervox {

// LoadReport calls this first, so nothing of an earlier report survives into the next one, not
// even the current page instance.
void Report::ResetProperties() {
  report_ref_ = 0;
  ReportName.clear();
  report_file_name_old_.clear();
  report_file_name_new_.clear();
  ReportStatus = rsRepStatusUnknown;
  page_instances_ = Collection();
  ReportUserContext.clear();
  asp_file_name_new_.clear();
  current_page_instance_ref_ = 0;
  // Leaves an empty collection rather than none: after a reset OriginalParameterCount gives 0,
  // where without a collection it raises.
  original_parameters_.emplace();
}

int16_t Report::PageInstanceCount() const { return CInt(Variant(page_instances_.Count())); }

int16_t Report::OriginalParameterCount() const {
  if (!original_parameters_) Raise(kErrObjectNotSet);
  return CInt(Variant(original_parameters_->Count()));
}

std::shared_ptr<ReportOriginalParameter> Report::OriginalParameterItem(
    const Variant& vIndex) const {
  if (!original_parameters_) Raise(kErrObjectNotSet);
  return original_parameters_->ItemAs<ReportOriginalParameter>(vIndex);
}

// Looks the page up by key, not by position: reference 12 is searched as the text "12". While no
// page has been chosen the reference is 0 and the key is "0".
std::shared_ptr<ReportPageInstance> Report::CurrentPageInstance() const {
  return PageInstanceItem(Variant(reports::KeyOf(current_page_instance_ref_)));
}

std::shared_ptr<ReportPageInstance> Report::PageInstanceItem(const Variant& vIndex) const {
  return page_instances_.ItemAs<ReportPageInstance>(vIndex);
}

}  // namespace mervox
