// SHA-256 (FIPS 180-2) over bytes: the portable compression function, 64 scalar
// rounds unrolled beside a four-words-at-a-time message schedule, and the dispatch.
#include <bit>
#include <cstring>

#include "digests/byte_order.h"
#include "digests/digest_core.h"
#include "digests/text_bytes.h"

namespace mervox::digests {

namespace internal {

const uint32_t kSha256K[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u,
    0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu,
    0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu,
    0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau, 0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu,
    0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u, 0x19a4c116u,
    0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u,
    0xc67178f2u};

namespace {

inline uint32_t BigSigma0(uint32_t x) {
  return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22);
}
inline uint32_t BigSigma1(uint32_t x) {
  return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25);
}

// The message schedule runs four words at a time in vector registers (the
// compiler's generic vectors: SSE2 on x86-64, NEON on ARM, scalar code elsewhere),
// beside the scalar rounds, which read W + K from a small array.
using V4 = uint32_t __attribute__((vector_size(16)));

inline V4 LoadV4(const void* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline V4 LoadBeV4(const unsigned char* p) {
  V4 v = LoadV4(p);
  if constexpr (std::endian::native == std::endian::little) {
    v = (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
  }
  return v;
}

inline V4 SmallSigma0(V4 x) { return (x >> 7) ^ (x << 25) ^ (x >> 18) ^ (x << 14) ^ (x >> 3); }
inline V4 SmallSigma1(V4 x) { return (x >> 17) ^ (x << 15) ^ (x >> 19) ^ (x << 13) ^ (x >> 10); }

// W[t..t+3] from the previous sixteen words in m0 (oldest) .. m3. W[t+2] and
// W[t+3] need W[t] and W[t+1], so sigma1 runs twice, on two lanes each time.
inline V4 NextWords(V4 m0, V4 m1, V4 m2, V4 m3) {
  const V4 w15 = __builtin_shufflevector(m0, m1, 1, 2, 3, 4);
  const V4 w7 = __builtin_shufflevector(m2, m3, 1, 2, 3, 4);
  const V4 zero = {0, 0, 0, 0};
  V4 w = m0 + SmallSigma0(w15) + w7;
  w += SmallSigma1(__builtin_shufflevector(m3, zero, 2, 3, 4, 5));
  w += SmallSigma1(__builtin_shufflevector(zero, w, 0, 1, 4, 5));
  return w;
}

// W + K for rounds i .. i + 3, where the rounds read them.
inline void StoreWk(uint32_t* wk, V4 w, int i) {
  w += LoadV4(kSha256K + i);
  std::memcpy(wk + i, &w, sizeof w);
}

}  // namespace

// One round with the roles of a..h passed in: d and h take their new values, the
// others move by renaming. Terms that do not wait for e or a are added first.
#define MERVOX_SHA256_ROUND(a, b, c, d, e, f, g, h, i) \
  h += wk[i];                                          \
  h += (g) ^ ((e) & ((f) ^ (g)));                      \
  h += BigSigma1(e);                                   \
  d += h;                                              \
  h += (b) ^ (((a) ^ (b)) & ((b) ^ (c)));              \
  h += BigSigma0(a)

#define MERVOX_SHA256_EIGHT(i)                        \
  MERVOX_SHA256_ROUND(a, b, c, d, e, f, g, h, i);     \
  MERVOX_SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1); \
  MERVOX_SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2); \
  MERVOX_SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3); \
  MERVOX_SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4); \
  MERVOX_SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5); \
  MERVOX_SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6); \
  MERVOX_SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7)

// The schedule words of rounds i .. i + 3 (i >= 16) and their W + K.
#define MERVOX_SHA256_SCHEDULE(i, m0, m1, m2, m3) \
  m0 = NextWords(m0, m1, m2, m3);                 \
  StoreWk(wk, m0, i)

void Sha256BlocksPortable(uint32_t* state, const unsigned char* data, size_t blocks) {
  alignas(16) uint32_t wk[64];
  for (; blocks > 0; --blocks, data += 64) {
    V4 m0 = LoadBeV4(data), m1 = LoadBeV4(data + 16);
    V4 m2 = LoadBeV4(data + 32), m3 = LoadBeV4(data + 48);
    StoreWk(wk, m0, 0);
    StoreWk(wk, m1, 4);
    StoreWk(wk, m2, 8);
    StoreWk(wk, m3, 12);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];

    // Each group of rounds overlaps the schedule of a later group.
    MERVOX_SHA256_SCHEDULE(16, m0, m1, m2, m3);
    MERVOX_SHA256_SCHEDULE(20, m1, m2, m3, m0);
    MERVOX_SHA256_EIGHT(0);
    MERVOX_SHA256_SCHEDULE(24, m2, m3, m0, m1);
    MERVOX_SHA256_SCHEDULE(28, m3, m0, m1, m2);
    MERVOX_SHA256_EIGHT(8);
    MERVOX_SHA256_SCHEDULE(32, m0, m1, m2, m3);
    MERVOX_SHA256_SCHEDULE(36, m1, m2, m3, m0);
    MERVOX_SHA256_EIGHT(16);
    MERVOX_SHA256_SCHEDULE(40, m2, m3, m0, m1);
    MERVOX_SHA256_SCHEDULE(44, m3, m0, m1, m2);
    MERVOX_SHA256_EIGHT(24);
    MERVOX_SHA256_SCHEDULE(48, m0, m1, m2, m3);
    MERVOX_SHA256_SCHEDULE(52, m1, m2, m3, m0);
    MERVOX_SHA256_EIGHT(32);
    MERVOX_SHA256_SCHEDULE(56, m2, m3, m0, m1);
    MERVOX_SHA256_SCHEDULE(60, m3, m0, m1, m2);
    MERVOX_SHA256_EIGHT(40);
    MERVOX_SHA256_EIGHT(48);
    MERVOX_SHA256_EIGHT(56);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#undef MERVOX_SHA256_ROUND
#undef MERVOX_SHA256_EIGHT
#undef MERVOX_SHA256_SCHEDULE

}  // namespace internal

void Sha256(ShaPath path, std::string_view bytes, unsigned char out[kSha256Size]) {
  uint32_t state[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                       0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  internal::HashPadded(
      bytes, state,
      path == ShaPath::kShaNi ? internal::Sha256BlocksShaNi : internal::Sha256BlocksPortable,
      /*big_endian_length=*/true);
  for (int i = 0; i < 8; ++i) internal::StoreBe32(out + 4 * i, state[i]);
}

void Sha256(std::string_view bytes, unsigned char out[kSha256Size]) {
  Sha256(DefaultShaPath(), bytes, out);
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[kSha256Size];
  Sha256(bytes, digest);
  return internal::ToHex(digest, kSha256Size, "0123456789abcdef");
}

std::string Sha256TextHex(std::string_view utf8) {
  uint32_t state[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                       0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  internal::HashText(utf8, internal::ByteRule::kLowByte, state, 8,
                     DefaultShaPath() == ShaPath::kShaNi ? internal::Sha256BlocksShaNi
                                                         : internal::Sha256BlocksPortable,
                     /*big_endian_length=*/true);
  unsigned char digest[kSha256Size];
  for (int i = 0; i < 8; ++i) internal::StoreBe32(digest + 4 * i, state[i]);
  return internal::ToHex(digest, kSha256Size, "0123456789abcdef");
}

}  // namespace mervox::digests
