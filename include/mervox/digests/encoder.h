// Encoder (ProgID mervox170100.Encoder): a keyed text encoder. Each character's
// Windows-1252 code plus the code of the key character at the same position (the
// key repeated) becomes two hexadecimal digits, modulo 256, and fEncrypt then puts
// the digits at odd positions before those at even ones. This hides a text from a
// casual look; it is obfuscation, not protection. Positions count UTF-16 code
// units in 16-bit integers, so a text of 32767 units or more raises error 6.
// The operations that take a key may lengthen the caller's key variable (see
// fGetKeyMod). An object holds no state; use it on one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class Encoder : public Object {
 public:
  std::string_view ClassName() const override { return "Encoder"; }

  // The decimal code of key character `position` (1-based). While the key is
  // shorter than position it is doubled (key followed by itself) in the caller's
  // variable. position < 1 or an empty key: error 5. position is only read.
  std::string fGetKeyMod(int16_t& position, std::string& key) const;
  // Two upper-case hexadecimal digits of (code + key code) mod 256 per character;
  // "" for an empty key. Raises 6 for a text of 32767 units or more.
  std::string fMakeHex(std::string& str, std::string& sKey) const;
  // The inverse of fMakeHex: each pair of digits (the last may be one digit) less
  // the key code, mod 256; "" for an empty key. A pair that is not hexadecimal: 13.
  std::string fMakeStr(std::string& str, std::string& sKey) const;
  // The characters at odd positions followed by those at even positions.
  std::string fSplitInfo(std::string& str) const;
  // The inverse of fSplitInfo.
  std::string fZipInfo(std::string& str) const;
  // fSplitInfo(fMakeHex(str, sKey)); a hexadecimal form of 32767 digits or more
  // raises 6.
  std::string fEncrypt(std::string& str, std::string& sKey) const;
  // fMakeStr(fZipInfo(str), sKey), as a variant text.
  Variant fDecrypt(std::string& str, std::string& sKey) const;
};

}  // namespace mervox
