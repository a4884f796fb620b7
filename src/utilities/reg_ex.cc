// The pattern test over the pattern engine.
#include "mervox/reg_ex.h"

#include "platform/pattern.h"

namespace mervox {

Variant RegEx::TestRegExp(std::string& sPattern, std::string& sCheckMe) const {
  const platform::Pattern pattern = platform::Pattern::Compile(sPattern, /*ignore_case=*/true);
  return Variant(pattern.Test(sCheckMe) ? "1" : "0");
}

}  // namespace mervox
