// GUIDGenerator: random (version 4) GUIDs in the braced text form.
#include "mervox/guid_generator.h"

#include <array>
#include <cstdint>

#include "mervox/env.h"
#include "mervox/text.h"

namespace mervox::GUIDGenerator {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Byte offsets after which a hyphen follows: 8-4-4-4-12 digits.
bool HyphenAfter(size_t byte_index) {
  return byte_index == 3 || byte_index == 5 || byte_index == 7 || byte_index == 9;
}

// The length in bytes of the UTF-8 sequence that starts with lead.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

std::string NewGuidString(const std::string& stripChars) {
  std::array<uint8_t, 16> bytes{};
  CurrentRandom().Fill(bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  std::string guid = "{";
  for (size_t i = 0; i < bytes.size(); ++i) {
    guid += kHex[bytes[i] >> 4];
    guid += kHex[bytes[i] & 0x0F];
    if (HyphenAfter(i)) guid += '-';
  }
  guid += '}';

  // Each character of stripChars in turn, every occurrence removed.
  const std::string strip = text::MakeValidUtf8(stripChars);
  for (size_t i = 0; i < strip.size();) {
    const size_t n = SequenceLength(static_cast<unsigned char>(strip[i]));
    guid = text::Replace(guid, strip.substr(i, n), "");
    i += n;
  }
  return guid;
}

}  // namespace mervox::GUIDGenerator
