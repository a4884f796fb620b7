// ReportParameter: initial values and the undo getters.
#include "mervox/reports/report_parameter.h"

#include "mervox/automation/registry.h"
#include "mervox/text.h"

namespace mervox {

// Starts from the same values a reset gives, so there is one list of defaults to maintain.
ReportParameter::ReportParameter() { ResetProperties(); }

void ReportParameter::ResetProperties() {
  ParameterRef = 0;
  ParameterDefinitionRef = 0;
  ParameterUserDefined = false;
  parameter_name_.clear();
  // An empty text, not Null: ParameterValue of a fresh parameter gives "" where Null would raise
  // 94.
  parameter_value_ = Variant("");
  parameter_prompt_.clear();
  ParameterDataType = rpdtUnknown;
  ParameterDefPassName.clear();
  parameter_def_name_.clear();
  ParameterDefDefaultValue.clear();
  ParameterDefValueType = rpdtUnknown;
  ParameterDefOrder = 0;
  parameter_def_prompt_.clear();
  ParameterPublic = false;
}

std::string ReportParameter::ParameterName() const {
  return quote_.returnDisplayFriendlyStringFromSQL(parameter_name_);
}

// Converts to text, undoes the doubled quotes and trims, in that order, so the result is a text
// even when a number was stored: 5 comes back as "5", and "O''Brien " as "O'Brien". The stored
// value itself stays as it was.
Variant ReportParameter::ParameterValue() const {
  return Variant(text::Trim(quote_.returnDisplayFriendlyStringFromSQL(CStr(parameter_value_))));
}

// The conversion to text waits until ParameterValue reads the field, so a Null is reported there
// and not when it is set.
void ReportParameter::SetParameterValue(const Variant& value) {
  parameter_value_ = automation::ValueOf(value);
}

std::string ReportParameter::ParameterPrompt() const {
  return quote_.returnDisplayFriendlyStringFromSQL(parameter_prompt_);
}

std::string ReportParameter::ParameterDefName() const {
  return quote_.returnDisplayFriendlyStringFromSQL(parameter_def_name_);
}

std::string ReportParameter::ParameterDefPrompt() const {
  return quote_.returnDisplayFriendlyStringFromSQL(parameter_def_prompt_);
}

std::string ReportParameter::ParameterUserContext() const {
  return quote_.returnDisplayFriendlyStringFromSQL(parameter_user_context_);
}

}  // namespace mervox
