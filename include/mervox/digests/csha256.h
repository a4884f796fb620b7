// CSHA256 (ProgID mervox170100.CSHA256): the SHA-256 digest (FIPS 180-2) of a text
// as 64 lower-case hexadecimal characters. The text is hashed as one byte per
// UTF-16 code unit, its low byte, as cMD5 does. An object holds no state between
// calls; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class CSHA256 : public Object {
 public:
  std::string_view ClassName() const override { return "CSHA256"; }

  // The digest of sMessage, exactly 64 characters "0"-"9", "a"-"f". sMessage is
  // passed by reference but only read. Raises no error of its own.
  std::string SHA256(std::string& sMessage) const;
};

}  // namespace mervox
