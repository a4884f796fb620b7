// cSHA1 (ProgID mervox170100.cSHA1): the SHA-1 digest (FIPS 180-1) of a text as
// 40 upper-case hexadecimal characters. The text is hashed as its Windows-1252
// bytes, one per character as Len counts them (per UTF-16 code unit), "?" for
// one that code page lacks: a character outside the BMP gives "??". A call
// empties the caller's variable. An object holds no state between calls; use it
// on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class cSHA1 : public Object {
 public:
  std::string_view ClassName() const override { return "cSHA1"; }

  // The digest of inMessage, exactly 40 characters "0"-"9", "A"-"F"; afterwards
  // inMessage holds "". If the digest cannot be computed (out of memory) the
  // exception leaves inMessage as it was.
  std::string SHA1(std::string& inMessage) const;
};

}  // namespace mervox
