// Helper: the quote helper class (mervox170100.Helper) through which the report
// classes put text into SQL and read it back. It has no state; an instance is
// used by one thread at a time, as every object of the library.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class Helper : public Object {
 public:
  std::string_view ClassName() const override { return "Helper"; }

  // theString with every "'" doubled, ready to stand between quotes in SQL.
  std::string returnSQLFriendlyString(std::string theString);
  // The inverse: every "''" becomes "'", scanning from the left without overlap.
  std::string returnDisplayFriendlyStringFromSQL(std::string theString);
};

}  // namespace mervox
