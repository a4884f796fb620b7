// ReportParameter (mervox170100.ReportParameter): one parameter value of a page
// instance, with its saved row's flags and copies of the columns of its
// parameter definition. Texts are kept exactly as received; the saves double
// their single quotes and the loads keep what the database returns, so the
// getters marked "undo" turn every doubled quote back into one. References are
// 16-bit. One thread uses an object at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/helper.h"
#include "mervox/object.h"
#include "mervox/reports/report_enums.h"
#include "mervox/variant.h"

namespace mervox {

class ReportParameter : public Object {
 public:
  // Every field at its initial value: 0, False, "", the types rpdtUnknown, and
  // ParameterValue a variant holding "".
  ReportParameter();
  std::string_view ClassName() const override { return "ReportParameter"; }

  // Key of the saved parameter row; 0 while the parameter has not been saved.
  int16_t ParameterRef = 0;
  // Key of the parameter definition; also the parameter's key in its set.
  int16_t ParameterDefinitionRef = 0;
  bool ParameterUserDefined = false;

  // The parameter's name in this page instance (undo).
  std::string ParameterName() const;
  void SetParameterName(const std::string& value) { parameter_name_ = value; }

  // The value as text, undone and trimmed of spaces; the stored text "[/NULL]"
  // means "no value" to the render address. A Null value raises 94.
  Variant ParameterValue() const;
  // Stores a copy; an object is stored as the value of its default member
  // (Nothing raises 91, an object without one 438).
  void SetParameterValue(const Variant& value);
  // The value as stored (Null included).
  const Variant& StoredParameterValue() const { return parameter_value_; }

  int32_t ParameterDataType = rpdtUnknown;

  // The prompt shown for the value (undo).
  std::string ParameterPrompt() const;
  void SetParameterPrompt(const std::string& value) { parameter_prompt_ = value; }

  // The definition's pass name: the field name of the value in the render address.
  std::string ParameterDefPassName;

  // The definition's name, the key of a user-defined parameter that overrides
  // the value (undo).
  std::string ParameterDefName() const;
  void SetParameterDefName(const std::string& value) { parameter_def_name_ = value; }

  std::string ParameterDefDefaultValue;
  int32_t ParameterDefValueType = rpdtUnknown;
  int16_t ParameterDefOrder = 0;

  // The definition's prompt (undo).
  std::string ParameterDefPrompt() const;
  void SetParameterDefPrompt(const std::string& value) { parameter_def_prompt_ = value; }

  // The user context of the set that built the parameter (undo).
  std::string ParameterUserContext() const;
  void SetParameterUserContext(const std::string& value) { parameter_user_context_ = value; }

  bool ParameterPublic = false;

 private:
  // Every field but the user context back to its initial value.
  void ResetProperties();

  std::string parameter_name_;
  Variant parameter_value_;
  std::string parameter_prompt_;
  std::string parameter_def_name_;
  std::string parameter_def_prompt_;
  std::string parameter_user_context_;
  mutable Helper quote_;  // the undo getters' helper
};

}  // namespace mervox
