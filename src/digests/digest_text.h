// The bytes a digest class hashes for a text. ASCII text is its own byte form under
// both rules, so it is hashed in place; anything else goes through the text helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "mervox/text.h"

namespace mervox::digests::internal {

// Eight bytes at a time, so that even unvectorised code keeps up with the digests.
inline bool IsAscii(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  uint64_t high = 0;
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    high |= chunk;
  }
  for (; n > 0; --n, ++p) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

// The low byte of each UTF-16 code unit (MD5, SHA-256). Points into `utf8` or `storage`.
inline std::string_view LowByteForm(const std::string& utf8, std::string& storage) {
  if (IsAscii(utf8)) return utf8;
  storage = text::LowBytes(utf8);
  return storage;
}

// The Windows-1252 code of each UTF-16 code unit, 63 where it has none (SHA-1).
inline std::string_view AnsiForm(const std::string& utf8, std::string& storage) {
  if (IsAscii(utf8)) return utf8;
  storage = text::ToWindows1252(utf8);
  return storage;
}

}  // namespace mervox::digests::internal
