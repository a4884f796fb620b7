// The quote helper class.
#include "mervox/helper.h"

#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {

// One method hands quoting to general::SqlQuote; the other reduces doubled single quotes, so
// O''Brien reads O'Brien.
std::string Helper::returnSQLFriendlyString(std::string theString) {
  return general::SqlQuote(theString);
}

std::string Helper::returnDisplayFriendlyStringFromSQL(std::string theString) {
  return text::Replace(theString, "''", "'");
}

}  // namespace mervox
