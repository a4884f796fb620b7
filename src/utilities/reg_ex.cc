// The pattern test over the pattern engine.
#include "mervox/reg_ex.h"

#include "platform/pattern.h"

namespace mervox {

Variant RegEx::TestRegExp(std::string& sPattern, std::string& sCheckMe) const {
  // Pages test the same few patterns again and again: they come compiled.
  const platform::Pattern pattern = platform::Pattern::Cached(sPattern, /*ignore_case=*/true);
  return Variant(pattern.Test(sCheckMe) ? "1" : "0");
}

}  // namespace mervox
