// ReportOriginalParameter (mervox170100.ReportOriginalParameter): one parameter
// definition of a report as the report's load reads it. Plain fields; a new
// object holds 0, "" and a ParameterValueType of 0. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class ReportOriginalParameter : public Object {
 public:
  std::string_view ClassName() const override { return "ReportOriginalParameter"; }

  int16_t ReportParameterDefinitionRef = 0;
  int16_t ReportRef = 0;
  std::string ParameterPassName;
  std::string ParameterName;
  std::string ParameterDefaultValue;
  int32_t ParameterValueType = 0;  // a ReportParameterDataType
  int16_t ParameterOrder = 0;
  std::string ParameterPrompt;
};

}  // namespace mervox
