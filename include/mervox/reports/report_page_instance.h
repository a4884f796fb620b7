// ReportPageInstance (mervox170100.ReportPageInstance): one saved configuration
// of a report (a name, a page number within the report, a status) with its
// parameter set, loaded and saved through stored procedures. A page may lay two
// run-time lists of key/value pairs over it, the temporary and the user-defined
// parameters (keys compared without regard to case), which the render address
// prefers to the stored values; the lists are never stored and a load leaves
// them as they are. One thread uses an object at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/helper.h"
#include "mervox/object.h"
#include "mervox/reports/report_page_instance_tp_param.h"
#include "mervox/reports/report_parameter_set.h"
#include "mervox/variant.h"

namespace mervox {

class ReportPageInstance : public Object {
 public:
  // Reference 0, an empty parameter set and two empty lists.
  ReportPageInstance();
  std::string_view ClassName() const override { return "ReportPageInstance"; }

  // Key of the page instance row; 0 until saved or loaded.
  int16_t ReportPageInstanceRef() const { return report_page_instance_ref_; }
  int16_t ReportRef = 0;
  // The page instance's name (undo: doubled quotes read back as one).
  std::string PageName() const;
  void SetPageName(const std::string& value) { page_name_ = value; }
  // The page instance's number within its report.
  int16_t PageReportRef = 0;
  int32_t PageReportStatus = 0;  // a ReportPageInstanceStatus
  // The page instance's own set, not a copy.
  std::shared_ptr<ReportParameterSet> ParameterSet() const { return parameter_set_; }
  // The user context of the page instance (undo).
  std::string ReportPageUserContext() const;
  void SetReportPageUserContext(const std::string& value) { user_context_ = value; }

  // Reference 0: inserts the row (PageReportStatus is not sent) and takes the
  // new key, which a set whose own page-instance reference is 0 takes too;
  // otherwise updates the row. Then saves the parameter set. One unit of work:
  // a failure writes nothing and leaves the keys as they were. Texts go as
  // quote(undo(text)); one over 255 characters once doubled raises 5 naming it.
  void SavePageInstance();
  // Reads the row of thePageInstanceRef (3021 when there is none, after
  // ReportPageInstanceRef has taken the new reference; a Null column 94), takes
  // theUserContext and loads the parameter set of the row's report.
  void LoadPageInstance(int16_t thePageInstanceRef, const std::string& theUserContext);

  // Adds the pair at the end of its list, after removing an item of the same
  // key in any case; ParameterKey keeps theKey as given here.
  void AddTempParameter(const std::string& theKey, const std::string& theValue);
  void AddUserDefinedParameter(const std::string& theKey, const std::string& theValue);
  // The item at that position (a number) or under that key (a text): 9 or 5
  // when there is none. The object itself.
  std::shared_ptr<ReportPageInstanceTpParam> PageInstanceTempParameterItem(
      const Variant& vIndex) const;
  std::shared_ptr<ReportPageInstanceTpParam> PageInstanceUserDefinedParameterItem(
      const Variant& vIndex) const;
  // Removes that item (errors as the item operations).
  void RemoveTempParameter(const Variant& vIndex) { temp_parameters_.Remove(vIndex); }
  void RemoveUserDefinedParameter(const Variant& vIndex) {
    user_defined_parameters_.Remove(vIndex);
  }
  // Whether the item operation would find an item; any failed lookup is False.
  bool CheckInstanceTempParameterExists(const Variant& vntIndexKey) const {
    return temp_parameters_.Contains(vntIndexKey);
  }
  bool CheckInstanceUserDefinedParameterExists(const Variant& vntIndexKey) const {
    return user_defined_parameters_.Contains(vntIndexKey);
  }

 private:
  int16_t report_page_instance_ref_ = 0;
  std::string page_name_;
  std::string user_context_;
  std::shared_ptr<ReportParameterSet> parameter_set_;
  Collection temp_parameters_;
  Collection user_defined_parameters_;
  mutable Helper quote_;  // the undo getters' helper
};

}  // namespace mervox
