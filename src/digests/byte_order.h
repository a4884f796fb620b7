// Word loads and stores in a fixed byte order, independent of the host's.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace mervox::digests::internal {

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
inline uint32_t ByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// memcpy lets p have any alignment, which a cast to uint32_t* would not. The host's order is known
// at compile time, so only one branch is built.
inline uint32_t LoadLe32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = ByteSwap32(v);
  return v;
}

inline uint32_t LoadBe32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = ByteSwap32(v);
  return v;
}

inline void StoreLe32(unsigned char* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) v = ByteSwap32(v);
  std::memcpy(p, &v, 4);
}

// 0x01020304 is written as the bytes 01 02 03 04 on either kind of host.
inline void StoreBe32(unsigned char* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) v = ByteSwap32(v);
  std::memcpy(p, &v, 4);
}

}  // namespace mervox::digests::internal
