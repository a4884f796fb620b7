// orderNumber (ProgID mervox170100.orderNumber): order identifiers made of five
// random hexadecimal characters and the current date and time. Nothing checks
// them for uniqueness: two calls in one second differ only in the random part.
// An object holds no state; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class orderNumber : public Object {
 public:
  std::string_view ClassName() const override { return "orderNumber"; }

  // Five upper-case hexadecimal characters from the library's random source, then
  // day, month, year, hour, minute and second of the library clock (read once),
  // as "A1B2C" "05032024" "103000". A failing random source raises its error.
  std::string GetOrderId() const;
};

}  // namespace mervox
