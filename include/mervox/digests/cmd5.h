// cMD5 (ProgID mervox170100.cMD5): the MD5 digest (RFC 1321) of a text as 32
// lower-case hexadecimal characters. The text is hashed as one byte per UTF-16
// code unit, its low byte, so "\u20AC" hashes like the byte 0xAC. An object holds
// no state between calls; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class cMD5 : public Object {
 public:
  std::string_view ClassName() const override { return "cMD5"; }

  // The digest of sMessage, exactly 32 characters "0"-"9", "a"-"f". sMessage is
  // passed by reference but only read. Raises no error of its own.
  std::string md5(std::string& sMessage) const;
};

}  // namespace mervox
