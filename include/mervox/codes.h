// Codes (ProgID mervox170100.Codes): four-character codes derived from the
// current year and week (weeks begin on Sunday; week 1 holds 1 January). The
// base-10 logarithm of multiplier times the year's last two digits plus the week
// (less an amount, for GetCodes) is written as text; four two-character slices of
// it, each shifted by modCode, make the code. The constants come from the
// library settings (CodesConstants); a site comparing codes with codes made
// elsewhere needs the same constants on both sides. The clock is read once per
// call. An object holds no state; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class Codes : public Object {
 public:
  std::string_view ClassName() const override { return "Codes"; }

  // The code of the current week, as a variant text of four characters. With the
  // default constants no date from 2000 to 2099 fails; other constants may make
  // modCode fail (error 5) or give a sum below 1 (error 5).
  Variant GetCodes() const;
  // code plus the offset, less the wrap amount when above the limit; the number is
  // stored back into code (a Long for an integral argument, else a Double) and its
  // character returned. A code that is not a number: 13 (Null: 94); a result
  // outside 0..255: error 5.
  Variant modCode(Variant& code) const;
  // As GetCodes, with the week itself added (no amount subtracted).
  Variant GetNewCodes() const;
};

}  // namespace mervox
