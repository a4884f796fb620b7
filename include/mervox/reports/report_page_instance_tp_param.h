// ReportPageInstanceTpParam (mervox170100.ReportPageInstanceTpParam): one
// key/value pair of a page instance's temporary or user-defined parameters,
// which override stored values when the render address is built. Plain
// fields, both "" when new. One thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class ReportPageInstanceTpParam : public Object {
 public:
  std::string_view ClassName() const override { return "ReportPageInstanceTpParam"; }

  std::string ParameterKey;  // the key as the caller wrote it in the last add
  std::string ParameterValue;
};

}  // namespace mervox
