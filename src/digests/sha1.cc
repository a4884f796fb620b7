// SHA-1 (FIPS 180-1) over bytes: the portable compression function, 80 rounds
// unrolled over a 16-word circular schedule, and the dispatch.
#include <bit>

#include "digests/byte_order.h"
#include "digests/digest_core.h"
#include "digests/text_bytes.h"

namespace mervox::digests {

namespace internal {

// The schedule word for round i >= 16, computed in place in the circular buffer.
#define MERVOX_SHA1_W(i) \
  (w[(i)&15] = std::rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))

// One round with the roles of a..e passed in; b is rotated in place, e takes T.
// The parts that wait for the newest word (a) are added last.
#define MERVOX_SHA1_ROUND(a, b, c, d, e, f, k, wi) \
  e += (wi) + (k);                                 \
  e += f;                                          \
  e += std::rotl(a, 5);                            \
  b = std::rotl(b, 30)

// Takes c where a bit of b is 1 and d where it is 0, without needing the complement of b.
#define MERVOX_SHA1_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define MERVOX_SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
// The sum equals OR because the halves never share a bit: b & c needs both set, b ^ c exactly one.
// With b = 1, c = 0, d = 1 it gives 0 + 1 = 1.
#define MERVOX_SHA1_MAJ(b, c, d) (((b) & (c)) + ((d) & ((b) ^ (c))))

// Reads the loaded word directly, so it is valid for i below 16 only.
#define MERVOX_SHA1_R0(a, b, c, d, e, i) \
  MERVOX_SHA1_ROUND(a, b, c, d, e, MERVOX_SHA1_CH(b, c, d), 0x5a827999u, w[i])
// Same function and constant as R0, but the word argument assigns to the schedule. The round macro
// must expand it exactly once, or the word would be advanced twice.
#define MERVOX_SHA1_R1(a, b, c, d, e, i) \
  MERVOX_SHA1_ROUND(a, b, c, d, e, MERVOX_SHA1_CH(b, c, d), 0x5a827999u, MERVOX_SHA1_W(i))
#define MERVOX_SHA1_R2(a, b, c, d, e, i) \
  MERVOX_SHA1_ROUND(a, b, c, d, e, MERVOX_SHA1_PARITY(b, c, d), 0x6ed9eba1u, MERVOX_SHA1_W(i))
#define MERVOX_SHA1_R3(a, b, c, d, e, i) \
  MERVOX_SHA1_ROUND(a, b, c, d, e, MERVOX_SHA1_MAJ(b, c, d), 0x8f1bbcdcu, MERVOX_SHA1_W(i))
#define MERVOX_SHA1_R4(a, b, c, d, e, i) \
  MERVOX_SHA1_ROUND(a, b, c, d, e, MERVOX_SHA1_PARITY(b, c, d), 0xca62c1d6u, MERVOX_SHA1_W(i))

// Five rounds bring the roles back to where they started.
#define MERVOX_SHA1_FIVE(R, i) \
  R(a, b, c, d, e, i);         \
  R(e, a, b, c, d, (i) + 1);   \
  R(d, e, a, b, c, (i) + 2);   \
  R(c, d, e, a, b, (i) + 3);   \
  R(b, c, d, e, a, (i) + 4)

void Sha1BlocksPortable(uint32_t* state, const unsigned char* data, size_t blocks) {
  uint32_t a0 = state[0], b0 = state[1], c0 = state[2], d0 = state[3], e0 = state[4];
  for (; blocks > 0; --blocks, data += 64) {
    uint32_t w[16];
    // SHA-1 words are big-endian: the bytes 61 62 63 80 become 0x61626380.
    for (int i = 0; i < 16; ++i) w[i] = LoadBe32(data + 4 * i);
    uint32_t a = a0, b = b0, c = c0, d = d0, e = e0;

    // Rounds must run in ascending order, since from round 16 on each one overwrites the word of
    // 16 rounds earlier.
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R0, 0);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R0, 5);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R0, 10);
    // This group of five is written out because it straddles the change from loaded to computed
    // words. Round 15 uses the last loaded word. Round 16 replaces w[0] with the rotated XOR of
    // w[13], w[8], w[2] and w[0]. After round 19 the roles are back in place for the grouped
    // macros.
    MERVOX_SHA1_R0(a, b, c, d, e, 15);
    MERVOX_SHA1_R1(e, a, b, c, d, 16);
    MERVOX_SHA1_R1(d, e, a, b, c, 17);
    MERVOX_SHA1_R1(c, d, e, a, b, 18);
    MERVOX_SHA1_R1(b, c, d, e, a, 19);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R2, 20);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R2, 25);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R2, 30);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R2, 35);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R3, 40);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R3, 45);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R3, 50);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R3, 55);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R4, 60);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R4, 65);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R4, 70);
    MERVOX_SHA1_FIVE(MERVOX_SHA1_R4, 75);

    // The chaining value lives in a0 to e0 across blocks, so state is written once, after the
    // loop.
    a0 += a;
    b0 += b;
    c0 += c;
    d0 += d;
    e0 += e;
  }
  state[0] = a0;
  state[1] = b0;
  state[2] = c0;
  state[3] = d0;
  state[4] = e0;
}

#undef MERVOX_SHA1_W
#undef MERVOX_SHA1_ROUND
#undef MERVOX_SHA1_CH
#undef MERVOX_SHA1_PARITY
#undef MERVOX_SHA1_MAJ
#undef MERVOX_SHA1_R0
#undef MERVOX_SHA1_R1
#undef MERVOX_SHA1_R2
#undef MERVOX_SHA1_R3
#undef MERVOX_SHA1_R4
#undef MERVOX_SHA1_FIVE

}  // namespace internal

// The path swaps only the block function; starting state, padding and output order are the same
// for both.
void Sha1(ShaPath path, std::string_view bytes, unsigned char out[kSha1Size]) {
  uint32_t state[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
  internal::HashPadded(
      bytes, state,
      path == ShaPath::kShaNi ? internal::Sha1BlocksShaNi : internal::Sha1BlocksPortable,
      /*big_endian_length=*/true);
  // Five words of four bytes fill the 20 bytes the caller must provide.
  for (int i = 0; i < 5; ++i) internal::StoreBe32(out + 4 * i, state[i]);
}

void Sha1(std::string_view bytes, unsigned char out[kSha1Size]) {
  Sha1(DefaultShaPath(), bytes, out);
}

std::string Sha1Hex(std::string_view bytes) {
  unsigned char digest[kSha1Size];
  Sha1(bytes, digest);
  return internal::ToHex(digest, kSha1Size, "0123456789ABCDEF");
}

// The text is hashed as Windows-1252, so the euro sign counts as the single byte 0x80 and not its
// three UTF-8 bytes. Sha1Hex on the same string would therefore differ, while ASCII text gives the
// same 40 digits from both.
std::string Sha1TextHex(std::string_view utf8) {
  uint32_t state[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
  internal::HashText(utf8, internal::ByteRule::kWindows1252, state, 5,
                     DefaultShaPath() == ShaPath::kShaNi ? internal::Sha1BlocksShaNi
                                                         : internal::Sha1BlocksPortable,
                     /*big_endian_length=*/true);
  unsigned char digest[kSha1Size];
  for (int i = 0; i < 5; ++i) internal::StoreBe32(digest + 4 * i, state[i]);
  return internal::ToHex(digest, kSha1Size, "0123456789ABCDEF");
}

}  // namespace mervox::digests
