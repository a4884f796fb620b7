// Order identifiers: a random part and the date and time.
#include "mervox/order_number.h"

#include <cstdint>
#include <cstdio>

#include "mervox/env.h"
#include "mervox/variant.h"

namespace mervox {

std::string orderNumber::GetOrderId() const {
  uint8_t random[3];
  CurrentRandom().Fill(random);
  const unsigned bits = ((random[0] << 16) | (random[1] << 8) | random[2]) & 0xFFFFF;
  const DateParts now = SplitDate(Now());
  char id[32];
  std::snprintf(id, sizeof id, "%05X%02d%02d%04d%02d%02d%02d", bits, now.day, now.month, now.year,
                now.hour, now.minute, now.second);
  return id;
}

}  // namespace mervox
