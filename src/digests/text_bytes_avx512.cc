// The digests' text conversion with AVX-512 (BW, VBMI, VBMI2), 64 bytes of text
// at a time. Compiled for those instructions function by function, so the rest
// of the library stays baseline x86-64; chosen only when CpuHasAvx512Text().
//
// Each byte of a block is judged with its three predecessors and its successor
// (loaded unaligned from the text, so blocks need no carried state):
//   - a byte whose successor is no continuation byte ends a character, and the
//     character's unit goes out there: an ASCII byte itself, else the low byte
//     of the code point, which is ((predecessor & 3) << 6) | (byte & 0x3F)
//     whatever the length; for SHA-1 a table lookup by page of 64 units;
//   - the third byte of a four-byte character sends its first (high surrogate)
//     unit; its last byte sends the second;
//   - the units are packed with a compress and stored;
//   - validity: three nibble lookups of each byte pair and the rule that the
//     third and fourth bytes of longer characters are continuation bytes
//     (after Keiser and Lemire, "Validating UTF-8 In Less Than One Instruction
//     Per Byte", 2021), and no character cut short at the end.
#include "digests/text_bytes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <algorithm>

#define MERVOX_AVX512_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))
#define MERVOX_AVX512_INLINE \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"), always_inline)) inline

namespace mervox::digests::internal {
namespace {

// What a pair of bytes (predecessor, byte) can be wrong in; a pair is invalid
// when all three lookups share a bit.
constexpr uint8_t kTooShort = 1 << 0;      // lead or ASCII, then lead or ASCII after a lead
constexpr uint8_t kTooLong = 1 << 1;       // ASCII, then a continuation
constexpr uint8_t kOverlong3 = 1 << 2;     // E0 then 80..9F
constexpr uint8_t kTooLarge = 1 << 3;      // F4 then 90..BF, F5..FF then 90..BF
constexpr uint8_t kSurrogate = 1 << 4;     // ED then A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;     // C0, C1 then a continuation
constexpr uint8_t kTooLarge1000 = 1 << 6;  // F5..FF then 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;     // F0 then 80..8F
constexpr uint8_t kTwoConts = 1 << 7;      // a continuation after a continuation
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

// By the predecessor's high nibble.
constexpr uint8_t kByte1High[16] = {kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTooLong,
                                    kTwoConts,
                                    kTwoConts,
                                    kTwoConts,
                                    kTwoConts,
                                    kTooShort | kOverlong2,
                                    kTooShort,
                                    kTooShort | kOverlong3 | kSurrogate,
                                    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
// By the predecessor's low nibble.
constexpr uint8_t kByte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                   kCarry | kOverlong2,
                                   kCarry,
                                   kCarry,
                                   kCarry | kTooLarge,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
                                   kCarry | kTooLarge | kTooLarge1000,
                                   kCarry | kTooLarge | kTooLarge1000};
// By the byte's high nibble.
constexpr uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};

// A nibble table as 64 entries for _mm512_permutexvar_epi8, which indexes by
// the low six bits of a byte: by the low nibble (entry i is table[i % 16]), or
// by the high one of a byte shifted right by two (entry i is table[i / 4]).
struct Table64 {
  alignas(64) uint8_t bytes[64];
};
constexpr Table64 ByLowNibble(const uint8_t (&table)[16]) {
  Table64 out{};
  for (int i = 0; i < 64; ++i) out.bytes[i] = table[i % 16];
  return out;
}
constexpr Table64 ByHighNibble(const uint8_t (&table)[16]) {
  Table64 out{};
  for (int i = 0; i < 64; ++i) out.bytes[i] = table[i / 4];
  return out;
}
constexpr Table64 kByte1HighTable = ByHighNibble(kByte1High);
constexpr Table64 kByte1LowTable = ByLowNibble(kByte1Low);
constexpr Table64 kByte2HighTable = ByHighNibble(kByte2High);

MERVOX_AVX512_INLINE __m512i Load64(const uint8_t* table) { return _mm512_loadu_si512(table); }

// table[index & 63] per byte (the zero-masking form: GCC 12 warns about the plain
// one's undefined source).
MERVOX_AVX512_INLINE __m512i Lookup64(__m512i index, __m512i table) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

// The lanes i of a block at p whose byte p + i + offset lies in the text.
MERVOX_AVX512_INLINE __mmask64 LanesInText(size_t n, size_t p, int offset) {
  const int64_t first = static_cast<int64_t>(p) + offset;  // text position of lane 0
  __mmask64 mask = ~__mmask64{0};
  if (first < 0) mask <<= -first;
  const int64_t left = static_cast<int64_t>(n) - first;  // lanes before the end
  if (left < 64) mask &= left <= 0 ? 0 : (__mmask64{1} << left) - 1;
  return mask;
}

struct Tables {
  __m512i byte1_high, byte1_low, byte2_high;
  // Constants, made once (the compiler does not keep them out of the loop).
  __m512i third_base, fourth_base, top_bit, low2, low6, minus64, f0, forty, question;
  // SHA-1: the codes of the units 0x80..0xBF, 0xC0..0xFF, then of kAnsiPages;
  // the two-byte leads of their pages (C2, C3, C5, C6, CB), and the lead E2 and
  // the second bytes (80, 82, 84) of the three-byte ones.
  __m512i ansi[8];
  __m512i leads[5], lead_span, c4, top_bit_of_six, e2, seconds[3];
};

// Converts the block of text at p (a multiple of 64) into out (room for 64
// bytes); returns the count. Errors go into *error.
template <ByteRule kRule>
MERVOX_AVX512_INLINE size_t Block(const unsigned char* s, size_t n, size_t p, const Tables& t,
                                  unsigned char* out, __m512i* error) {
  __m512i cur, prev1, prev2, prev3, next;
  __mmask64 in_text;
  if (p >= 3 && p + 65 <= n) {
    in_text = ~__mmask64{0};
    cur = _mm512_loadu_si512(s + p);
    prev1 = _mm512_loadu_si512(s + p - 1);
    prev2 = _mm512_loadu_si512(s + p - 2);
    prev3 = _mm512_loadu_si512(s + p - 3);
    next = _mm512_loadu_si512(s + p + 1);
  } else {
    // The first or the last block: nothing is read outside the text, and lanes
    // outside it read as zero bytes (ASCII).
    in_text = LanesInText(n, p, 0);
    cur = _mm512_maskz_loadu_epi8(in_text, s + p);
    next = _mm512_maskz_loadu_epi8(LanesInText(n, p, 1), s + p + 1);
    if (p == 0) {
      const __m512i lanes = _mm512_set_epi8(
          63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
          41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
          19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
      const __m512i one = _mm512_set1_epi8(1);
      const __m512i back1 = _mm512_sub_epi8(lanes, one);
      const __m512i back2 = _mm512_sub_epi8(back1, one);
      const __m512i back3 = _mm512_sub_epi8(back2, one);
      prev1 = _mm512_maskz_permutexvar_epi8(~__mmask64{0} << 1, back1, cur);
      prev2 = _mm512_maskz_permutexvar_epi8(~__mmask64{0} << 2, back2, cur);
      prev3 = _mm512_maskz_permutexvar_epi8(~__mmask64{0} << 3, back3, cur);
    } else {
      prev1 = _mm512_maskz_loadu_epi8(LanesInText(n, p, -1), s + p - 1);
      prev2 = _mm512_maskz_loadu_epi8(LanesInText(n, p, -2), s + p - 2);
      prev3 = _mm512_maskz_loadu_epi8(LanesInText(n, p, -3), s + p - 3);
    }
  }

  // Validity.
  // (The shifts by two bring a neighbour's bits into bits 6 and 7 only, which
  // the lookups ignore.)
  const __m512i b1h = Lookup64(_mm512_srli_epi16(prev1, 2), t.byte1_high);
  const __m512i b1l = Lookup64(prev1, t.byte1_low);
  const __m512i b2h = Lookup64(_mm512_srli_epi16(cur, 2), t.byte2_high);
  const __m512i special = _mm512_ternarylogic_epi64(b1h, b1l, b2h, 0x80);  // a & b & c
  const __m512i third = _mm512_subs_epu8(prev2, t.third_base);
  const __m512i fourth = _mm512_subs_epu8(prev3, t.fourth_base);
  const __m512i must_continue = _mm512_and_si512(_mm512_or_si512(third, fourth), t.top_bit);
  *error = _mm512_ternarylogic_epi64(*error, must_continue, special, 0xF6);  // a | (b ^ c)

  // Where units go out.
  const __mmask64 non_ascii = _mm512_movepi8_mask(cur);
  const __mmask64 next_continues = _mm512_cmplt_epi8_mask(next, t.minus64);
  const __mmask64 four_third = _mm512_cmpge_epu8_mask(prev2, t.f0);
  const __mmask64 out_lanes = (~next_continues | four_third) & in_text;

  __m512i units;
  if constexpr (kRule == ByteRule::kLowByte) {
    units = cur;
    if (non_ascii & in_text) {
      const __m512i low = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, t.low2), 6),
                                          _mm512_and_si512(cur, t.low6));
      units = _mm512_mask_mov_epi8(cur, non_ascii, low);
      if (four_third & in_text) {
        // (((b1 & 0x3F) << 2) | ((b2 >> 4) & 3)) - 0x40: the high surrogate's low byte.
        const __m512i high =
            _mm512_sub_epi8(_mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, t.low6), 2),
                                            _mm512_and_si512(_mm512_srli_epi16(cur, 4), t.low2)),
                            t.forty);
        units = _mm512_mask_mov_epi8(units, four_third, high);
      }
    }
  } else {
    units = cur;
    if (non_ascii & in_text) {
      units = _mm512_mask_mov_epi8(cur, non_ascii, t.question);
      const __mmask64 cur_continues = _mm512_cmplt_epi8_mask(cur, t.minus64);
      const __m512i index = _mm512_and_si512(cur, t.low6);
      // The pages with codes: two-byte characters of leads C2, C3 (Latin-1, one
      // lookup in 128 codes), C5, C6 and CB; three-byte ones of lead E2 and
      // second byte 80 (punctuation), 82 and 84. The rarer ones only when met.
      const __mmask64 two = _mm512_mask_cmple_epu8_mask(
          cur_continues, _mm512_sub_epi8(prev1, t.leads[0]), t.lead_span);
      if (two) {
        const __mmask64 latin1 = _mm512_mask_cmplt_epu8_mask(two, prev1, t.c4);
        // C2 or C3: the lead's lowest bit picks the half of the 128 codes.
        const __m512i index7 = _mm512_ternarylogic_epi64(index, _mm512_slli_epi16(prev1, 6),
                                                         t.top_bit_of_six, 0xF8);  // a | (b & c)
        units = _mm512_mask_mov_epi8(
            units, latin1, _mm512_maskz_permutex2var_epi8(latin1, t.ansi[0], index7, t.ansi[1]));
        const __mmask64 rest = two & ~latin1;
        if (rest) {
          for (int k = 2; k < 5; ++k) {
            const __mmask64 lanes = _mm512_mask_cmpeq_epi8_mask(rest, prev1, t.leads[k]);
            units = _mm512_mask_permutexvar_epi8(units, lanes, index, t.ansi[k]);
          }
        }
      }
      const __mmask64 e2 = _mm512_mask_cmpeq_epi8_mask(cur_continues, prev2, t.e2);
      if (e2) {
        const __mmask64 punctuation = _mm512_mask_cmpeq_epi8_mask(e2, prev1, t.seconds[0]);
        units = _mm512_mask_permutexvar_epi8(units, punctuation, index, t.ansi[5]);
        const __mmask64 rest = e2 & ~punctuation;
        if (rest) {
          for (int k = 1; k < 3; ++k) {
            const __mmask64 lanes = _mm512_mask_cmpeq_epi8_mask(rest, prev1, t.seconds[k]);
            units = _mm512_mask_permutexvar_epi8(units, lanes, index, t.ansi[5 + k]);
          }
        }
      }
    }
  }
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(out_lanes, units));
  return static_cast<size_t>(_mm_popcnt_u64(out_lanes));
}

template <ByteRule kRule>
MERVOX_AVX512_TARGET bool Run(std::string_view text, BlockSink& sink) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  Tables t;
  t.byte1_high = Load64(kByte1HighTable.bytes);
  t.byte1_low = Load64(kByte1LowTable.bytes);
  t.byte2_high = Load64(kByte2HighTable.bytes);
  t.third_base = _mm512_set1_epi8(static_cast<char>(0xE0 - 0x80));
  t.fourth_base = _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80));
  t.top_bit = _mm512_set1_epi8(static_cast<char>(0x80));
  t.low2 = _mm512_set1_epi8(0x03);
  t.low6 = _mm512_set1_epi8(0x3F);
  t.minus64 = _mm512_set1_epi8(-64);
  t.f0 = _mm512_set1_epi8(static_cast<char>(0xF0));
  t.forty = _mm512_set1_epi8(0x40);
  t.question = _mm512_set1_epi8('?');
  if constexpr (kRule == ByteRule::kWindows1252) {
    const AnsiTables& ansi = Ansi();
    t.ansi[0] = Load64(ansi.low + 0x80);
    t.ansi[1] = Load64(ansi.low + 0xC0);
    for (size_t k = 0; k < kAnsiPageCount; ++k) t.ansi[2 + k] = Load64(ansi.pages[k]);
    constexpr unsigned char kLeads[5] = {0xC2, 0xC3, 0xC5, 0xC6, 0xCB};
    for (int k = 0; k < 5; ++k) t.leads[k] = _mm512_set1_epi8(static_cast<char>(kLeads[k]));
    t.lead_span = _mm512_set1_epi8(0xCB - 0xC2);
    t.c4 = _mm512_set1_epi8(static_cast<char>(0xC4));
    t.top_bit_of_six = _mm512_set1_epi8(0x40);
    t.e2 = _mm512_set1_epi8(static_cast<char>(0xE2));
    constexpr unsigned char kSeconds[3] = {0x80, 0x82, 0x84};
    for (int k = 0; k < 3; ++k) t.seconds[k] = _mm512_set1_epi8(static_cast<char>(kSeconds[k]));
  }
  __m512i error = _mm512_setzero_si512();
  size_t p = 0;
  while (p < n) {
    // ASCII after ASCII is its own byte form: whole blocks of it are hashed in
    // place while nothing is buffered.
    if (sink.Buffered() == 0 && (p == 0 || s[p - 1] < 0x80)) {
      size_t blocks = 0;
      while (p + (blocks + 1) * 64 <= n &&
             _mm512_movepi8_mask(_mm512_loadu_si512(s + p + blocks * 64)) == 0) {
        ++blocks;
      }
      if (blocks > 0) {
        sink.Direct(s + p, blocks);
        p += blocks * 64;
        continue;
      }
    }
    unsigned char* out = sink.Space();
    size_t count = 0;
    const size_t stop = std::min(n, p + BlockSink::kStep);
    for (; p < stop; p += 64) count += Block<kRule>(s, n, p, t, out + count, &error);
    sink.Commit(count);
  }
  // A character cut short by the end of the text.
  const bool cut =
      (n >= 1 && s[n - 1] >= 0xC0) || (n >= 2 && s[n - 2] >= 0xE0) || (n >= 3 && s[n - 3] >= 0xF0);
  return !cut && _mm512_test_epi8_mask(error, error) == 0;
}

}  // namespace

bool HashTextAvx512(std::string_view text, ByteRule rule, BlockSink& sink) {
  return rule == ByteRule::kLowByte ? Run<ByteRule::kLowByte>(text, sink)
                                    : Run<ByteRule::kWindows1252>(text, sink);
}

}  // namespace mervox::digests::internal

#else

namespace mervox::digests::internal {

// Never chosen where CpuHasAvx512Text() is false, as it is on this target.
bool HashTextAvx512(std::string_view text, ByteRule rule, BlockSink& sink) {
  return HashTextPortable(text, rule, sink);
}

}  // namespace mervox::digests::internal

#endif
