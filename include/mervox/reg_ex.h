// RegEx (ProgID mervox170100.RegEx): tests a text against a regular expression
// of the scripting syntax, without regard to case and anywhere in the text
// (platform/pattern.h: PCRE2 under match limits). An object holds no state; use
// it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class RegEx : public Object {
 public:
  std::string_view ClassName() const override { return "RegEx"; }

  // The text "1" when sPattern matches somewhere in sCheckMe, else "0". A pattern
  // the engine rejects raises 5017; a match that reaches the engine's limits
  // raises 28. Both arguments are only read.
  Variant TestRegExp(std::string& sPattern, std::string& sCheckMe) const;
};

}  // namespace mervox
