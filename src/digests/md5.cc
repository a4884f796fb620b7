// MD5 (RFC 1321) over bytes, in unsigned 32-bit words, all 64 steps unrolled.
#include <bit>

#include "digests/byte_order.h"
#include "digests/digest_core.h"
#include "digests/text_bytes.h"

namespace mervox::digests {

namespace internal {

// Each step adds the message word and constant first, so that only the auxiliary
// function waits for the previous step's result. G's two halves have no bit in
// common, so they are added one at a time, the half that needs b last.
#define MERVOX_MD5_F(a, b, c, d, x, s, t) \
  a += (x) + (t);                         \
  a += (d) ^ ((b) & ((c) ^ (d)));         \
  a = std::rotl(a, s) + (b)
// Bit by bit, d picks b where it is 1 and c where it is 0. The two masked halves cannot carry into
// each other, so adding them gives the same result as OR. Like the other step macros this expands
// to several statements, so it must not be the body of an unbraced if or loop.
#define MERVOX_MD5_G(a, b, c, d, x, s, t) \
  a += (x) + (t);                         \
  a += (c) & ~(d);                        \
  a += (b) & (d);                         \
  a = std::rotl(a, s) + (b)
// c ^ d is grouped so that b, the result of the previous step, enters last.
#define MERVOX_MD5_H(a, b, c, d, x, s, t) \
  a += (x) + (t);                         \
  a += (b) ^ ((c) ^ (d));                 \
  a = std::rotl(a, s) + (b)
#define MERVOX_MD5_I(a, b, c, d, x, s, t) \
  a += (x) + (t);                         \
  a += (c) ^ ((b) | ~(d));                \
  a = std::rotl(a, s) + (b)

// The chaining value stays in a to d from one block to the next and is written back to state only
// at the end. With zero blocks the state comes out unchanged.
void Md5Blocks(uint32_t* state, const unsigned char* data, size_t blocks) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    uint32_t x[16];
    // MD5 reads its words low byte first: the bytes 61 62 63 80 become 0x80636261.
    for (int i = 0; i < 16; ++i) x[i] = LoadLe32(data + 4 * i);
    // Kept because the 64 steps overwrite a to d, and the block's result is the sum of the old and
    // new values.
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

    // Each step changes only its first argument, which the next step then takes as b. The names
    // therefore shift one place per line and are back in their first order after four steps. No
    // line can be moved, since each one depends on the line before it. This round takes the
    // message words in order.
    MERVOX_MD5_F(a, b, c, d, x[0], 7, 0xd76aa478u);
    MERVOX_MD5_F(d, a, b, c, x[1], 12, 0xe8c7b756u);
    MERVOX_MD5_F(c, d, a, b, x[2], 17, 0x242070dbu);
    MERVOX_MD5_F(b, c, d, a, x[3], 22, 0xc1bdceeeu);
    MERVOX_MD5_F(a, b, c, d, x[4], 7, 0xf57c0fafu);
    MERVOX_MD5_F(d, a, b, c, x[5], 12, 0x4787c62au);
    MERVOX_MD5_F(c, d, a, b, x[6], 17, 0xa8304613u);
    MERVOX_MD5_F(b, c, d, a, x[7], 22, 0xfd469501u);
    MERVOX_MD5_F(a, b, c, d, x[8], 7, 0x698098d8u);
    MERVOX_MD5_F(d, a, b, c, x[9], 12, 0x8b44f7afu);
    MERVOX_MD5_F(c, d, a, b, x[10], 17, 0xffff5bb1u);
    MERVOX_MD5_F(b, c, d, a, x[11], 22, 0x895cd7beu);
    MERVOX_MD5_F(a, b, c, d, x[12], 7, 0x6b901122u);
    MERVOX_MD5_F(d, a, b, c, x[13], 12, 0xfd987193u);
    MERVOX_MD5_F(c, d, a, b, x[14], 17, 0xa679438eu);
    MERVOX_MD5_F(b, c, d, a, x[15], 22, 0x49b40821u);

    // Here the word index starts at 1 and grows by 5 modulo 16: 1, 6, 11, then 16 which wraps to
    // 0.
    MERVOX_MD5_G(a, b, c, d, x[1], 5, 0xf61e2562u);
    MERVOX_MD5_G(d, a, b, c, x[6], 9, 0xc040b340u);
    MERVOX_MD5_G(c, d, a, b, x[11], 14, 0x265e5a51u);
    MERVOX_MD5_G(b, c, d, a, x[0], 20, 0xe9b6c7aau);
    MERVOX_MD5_G(a, b, c, d, x[5], 5, 0xd62f105du);
    MERVOX_MD5_G(d, a, b, c, x[10], 9, 0x02441453u);
    MERVOX_MD5_G(c, d, a, b, x[15], 14, 0xd8a1e681u);
    MERVOX_MD5_G(b, c, d, a, x[4], 20, 0xe7d3fbc8u);
    MERVOX_MD5_G(a, b, c, d, x[9], 5, 0x21e1cde6u);
    MERVOX_MD5_G(d, a, b, c, x[14], 9, 0xc33707d6u);
    MERVOX_MD5_G(c, d, a, b, x[3], 14, 0xf4d50d87u);
    MERVOX_MD5_G(b, c, d, a, x[8], 20, 0x455a14edu);
    MERVOX_MD5_G(a, b, c, d, x[13], 5, 0xa9e3e905u);
    MERVOX_MD5_G(d, a, b, c, x[2], 9, 0xfcefa3f8u);
    MERVOX_MD5_G(c, d, a, b, x[7], 14, 0x676f02d9u);
    MERVOX_MD5_G(b, c, d, a, x[12], 20, 0x8d2a4c8au);

    // The index now starts at 5 and grows by 3 modulo 16: 5, 8, 11, 14, then 17 which wraps to 1.
    MERVOX_MD5_H(a, b, c, d, x[5], 4, 0xfffa3942u);
    MERVOX_MD5_H(d, a, b, c, x[8], 11, 0x8771f681u);
    MERVOX_MD5_H(c, d, a, b, x[11], 16, 0x6d9d6122u);
    MERVOX_MD5_H(b, c, d, a, x[14], 23, 0xfde5380cu);
    MERVOX_MD5_H(a, b, c, d, x[1], 4, 0xa4beea44u);
    MERVOX_MD5_H(d, a, b, c, x[4], 11, 0x4bdecfa9u);
    MERVOX_MD5_H(c, d, a, b, x[7], 16, 0xf6bb4b60u);
    MERVOX_MD5_H(b, c, d, a, x[10], 23, 0xbebfbc70u);
    MERVOX_MD5_H(a, b, c, d, x[13], 4, 0x289b7ec6u);
    MERVOX_MD5_H(d, a, b, c, x[0], 11, 0xeaa127fau);
    MERVOX_MD5_H(c, d, a, b, x[3], 16, 0xd4ef3085u);
    MERVOX_MD5_H(b, c, d, a, x[6], 23, 0x04881d05u);
    MERVOX_MD5_H(a, b, c, d, x[9], 4, 0xd9d4d039u);
    MERVOX_MD5_H(d, a, b, c, x[12], 11, 0xe6db99e5u);
    MERVOX_MD5_H(c, d, a, b, x[15], 16, 0x1fa27cf8u);
    MERVOX_MD5_H(b, c, d, a, x[2], 23, 0xc4ac5665u);

    // The index starts at 0 and grows by 7 modulo 16: 0, 7, 14, then 21 which wraps to 5.
    MERVOX_MD5_I(a, b, c, d, x[0], 6, 0xf4292244u);
    MERVOX_MD5_I(d, a, b, c, x[7], 10, 0x432aff97u);
    MERVOX_MD5_I(c, d, a, b, x[14], 15, 0xab9423a7u);
    MERVOX_MD5_I(b, c, d, a, x[5], 21, 0xfc93a039u);
    MERVOX_MD5_I(a, b, c, d, x[12], 6, 0x655b59c3u);
    MERVOX_MD5_I(d, a, b, c, x[3], 10, 0x8f0ccc92u);
    MERVOX_MD5_I(c, d, a, b, x[10], 15, 0xffeff47du);
    MERVOX_MD5_I(b, c, d, a, x[1], 21, 0x85845dd1u);
    MERVOX_MD5_I(a, b, c, d, x[8], 6, 0x6fa87e4fu);
    MERVOX_MD5_I(d, a, b, c, x[15], 10, 0xfe2ce6e0u);
    MERVOX_MD5_I(c, d, a, b, x[6], 15, 0xa3014314u);
    MERVOX_MD5_I(b, c, d, a, x[13], 21, 0x4e0811a1u);
    MERVOX_MD5_I(a, b, c, d, x[4], 6, 0xf7537e82u);
    MERVOX_MD5_I(d, a, b, c, x[11], 10, 0xbd3af235u);
    MERVOX_MD5_I(c, d, a, b, x[2], 15, 0x2ad7d2bbu);
    MERVOX_MD5_I(b, c, d, a, x[9], 21, 0xeb86d391u);

    // Without this addition the steps could be run backwards from the result. The sums wrap modulo
    // 2^32, as unsigned arithmetic does.
    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MERVOX_MD5_F
#undef MERVOX_MD5_G
#undef MERVOX_MD5_H
#undef MERVOX_MD5_I

}  // namespace internal

// The array parameter is really a pointer, so the compiler does not check its size: the caller
// must provide 16 writable bytes.
void Md5(std::string_view bytes, unsigned char out[kMd5Size]) {
  uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  internal::HashPadded(bytes, state, internal::Md5Blocks, /*big_endian_length=*/false);
  // Words go out low byte first, matching how they were loaded: 0x67452301 would be written as 01
  // 23 45 67.
  for (int i = 0; i < 4; ++i) internal::StoreLe32(out + 4 * i, state[i]);
}

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[kMd5Size];
  Md5(bytes, digest);
  return internal::ToHex(digest, kMd5Size, "0123456789abcdef");
}

// Matches Md5Hex for ASCII text only. For U+00E9 the UTF-8 bytes are C3 A9, but the single byte E9
// is hashed. Units that share a low byte hash alike, so U+0141 counts as 0x41, the letter A.
std::string Md5TextHex(std::string_view utf8) {
  uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  // The 4 is the number of words in state, and the little-endian flag has to agree with the one
  // Md5 passes.
  internal::HashText(utf8, internal::ByteRule::kLowByte, state, 4, internal::Md5Blocks,
                     /*big_endian_length=*/false);
  unsigned char digest[kMd5Size];
  for (int i = 0; i < 4; ++i) internal::StoreLe32(digest + 4 * i, state[i]);
  return internal::ToHex(digest, kMd5Size, "0123456789abcdef");
}

}  // namespace mervox::digests
