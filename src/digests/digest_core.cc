// Padding, hexadecimal output and the choice of SHA implementation.
#include "digests/digest_core.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace mervox::digests {

namespace internal {

void HashPadded(std::string_view bytes, uint32_t* state, BlockFunction blocks,
                bool big_endian_length) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t whole = bytes.size() / 64;
  if (whole > 0) blocks(state, data, whole);
  // A 150-byte message has two whole blocks, so the tail starts at offset 128 and holds 22 bytes.
  // An empty message skips the call above but still gets its padding block here.
  FinishPadded(data + whole * 64, bytes.size() % 64, bytes.size(), state, blocks,
               big_endian_length);
}

void FinishPadded(const unsigned char* tail, size_t tail_size, uint64_t total, uint32_t* state,
                  BlockFunction blocks, bool big_endian_length) {
  // The tail, the 0x80 byte and the 8-byte length fit in one block when the tail
  // leaves at least 9 bytes free, else in two.
  unsigned char last[128] = {};
  // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (tail_size > 0) std::memcpy(last, tail, tail_size);
  last[tail_size] = 0x80;
  // With a 55-byte tail the 0x80 lands at index 55 and the length fills 56 to 63. With 56 bytes
  // the length has to move to indexes 120 to 127.
  const size_t last_blocks = tail_size < 56 ? 1 : 2;
  const uint64_t bits = total * 8;
  unsigned char* length = last + last_blocks * 64 - 8;
  for (int i = 0; i < 8; ++i) {
    const int shift = big_endian_length ? 56 - 8 * i : 8 * i;
    length[i] = static_cast<unsigned char>(bits >> shift);
  }
  blocks(state, last, last_blocks);
}

std::string ToHex(const unsigned char* bytes, size_t count, const char* digits) {
  std::string out(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace internal

bool CpuHasShaNi() {
#if defined(__x86_64__)
  static const bool has = [] {
    unsigned eax, ebx, ecx, edx;
    // Fails when the CPU does not offer this leaf.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    // Both ecx bits are taken now because the leaf 7 query below overwrites the registers.
    const bool ssse3 = (ecx & (1u << 9)) != 0;
    const bool sse41 = (ecx & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    const bool sha = (ebx & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
  }();
  return has;
#else
  // 32-bit x86 ends up here too.
  return false;
#endif
}

ShaPath DefaultShaPath() { return CpuHasShaNi() ? ShaPath::kShaNi : ShaPath::kPortable; }

}  // namespace mervox::digests
