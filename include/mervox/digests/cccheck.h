// cccheck (ProgID mervox170100.cccheck): the payment card check. A card number is
// checked against its type's lengths and leading digits, the Luhn check digit and
// the expiry against the library clock. Card numbers never reach an error text
// or a log line. An object holds no state; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class cccheck : public Object {
 public:
  std::string_view ClassName() const override { return "cccheck"; }

  // "True" when every check passes (type "O", in any case, passes at once),
  // otherwise the failed checks' messages in the order "Wrong card type",
  // ";Wrong length", ";Wrong checksum", ";Unknown cardtype", ";Invalid expiry
  // date", without the first ";". Only digits of ccnumber count. The expiry fails
  // when a field is empty, the year is before the current one, the month is not a
  // whole number from 1 to 12, or the date is before the current month. A year
  // that is not a number raises 13, one outside the 16-bit range 6. Exp_Month and
  // Exp_Year are only read.
  std::string fCheckCC(std::string ccnumber, std::string cctype, std::string& Exp_Month,
                       std::string& Exp_Year) const;
};

}  // namespace mervox
