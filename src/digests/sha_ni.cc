// SHA-1 and SHA-256 compression with the x86 SHA extensions. Compiled for those
// instructions function by function, so the rest of the library stays baseline
// x86-64; callers pick these only when CpuHasShaNi() says the CPU has them.
#include <utility>

#include "digests/digest_core.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define MERVOX_SHA_TARGET __attribute__((target("sha,sse4.1")))
#define MERVOX_SHA_INLINE __attribute__((target("sha,sse4.1"), always_inline)) inline

namespace mervox::digests::internal {

namespace {

// SHA-1: four message vectors in rotation, e carried in two registers that
// alternate between the four-round groups.
struct Sha1Regs {
  __m128i abcd, e0, e1;
  __m128i m[4];
};

// Group G does rounds 4G..4G+3 and advances the schedule by the one-, two- and
// three-step parts that the later groups need.
template <int G>
MERVOX_SHA_INLINE void Sha1Group(Sha1Regs& r, const unsigned char* data) {
  if constexpr (G < 4) {
    const __m128i swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    r.m[G] =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * G)), swap);
  }
  if constexpr (G == 0) {
    r.e0 = _mm_add_epi32(r.e0, r.m[0]);
    r.e1 = r.abcd;
    r.abcd = _mm_sha1rnds4_epu32(r.abcd, r.e0, 0);
  } else if constexpr (G % 2 == 1) {
    r.e1 = _mm_sha1nexte_epu32(r.e1, r.m[G % 4]);
    r.e0 = r.abcd;
    r.abcd = _mm_sha1rnds4_epu32(r.abcd, r.e1, G / 5);
  } else {
    r.e0 = _mm_sha1nexte_epu32(r.e0, r.m[G % 4]);
    r.e1 = r.abcd;
    r.abcd = _mm_sha1rnds4_epu32(r.abcd, r.e0, G / 5);
  }
  if constexpr (G >= 3 && G <= 18) {
    r.m[(G + 1) % 4] = _mm_sha1msg2_epu32(r.m[(G + 1) % 4], r.m[G % 4]);
  }
  if constexpr (G >= 1 && G <= 16) {
    r.m[(G + 3) % 4] = _mm_sha1msg1_epu32(r.m[(G + 3) % 4], r.m[G % 4]);
  }
  if constexpr (G >= 2 && G <= 17) {
    r.m[(G + 2) % 4] = _mm_xor_si128(r.m[(G + 2) % 4], r.m[G % 4]);
  }
}

template <int... G>
MERVOX_SHA_INLINE void Sha1AllGroups(std::integer_sequence<int, G...>, Sha1Regs& r,
                                     const unsigned char* data) {
  (Sha1Group<G>(r, data), ...);
}

// SHA-256: the state as ABEF and CDGH, four message vectors in rotation.
struct Sha256Regs {
  __m128i abef, cdgh;
  __m128i m[4];
};

template <int G>
MERVOX_SHA_INLINE void Sha256Group(Sha256Regs& r, const unsigned char* data) {
  if constexpr (G < 4) {
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    r.m[G] =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * G)), swap);
  }
  __m128i msg = _mm_add_epi32(r.m[G % 4],
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256K + 4 * G)));
  r.cdgh = _mm_sha256rnds2_epu32(r.cdgh, r.abef, msg);
  if constexpr (G >= 3 && G <= 14) {
    const __m128i prev = _mm_alignr_epi8(r.m[G % 4], r.m[(G + 3) % 4], 4);
    r.m[(G + 1) % 4] = _mm_add_epi32(r.m[(G + 1) % 4], prev);
    r.m[(G + 1) % 4] = _mm_sha256msg2_epu32(r.m[(G + 1) % 4], r.m[G % 4]);
  }
  msg = _mm_shuffle_epi32(msg, 0x0E);
  r.abef = _mm_sha256rnds2_epu32(r.abef, r.cdgh, msg);
  if constexpr (G >= 1 && G <= 12) {
    r.m[(G + 3) % 4] = _mm_sha256msg1_epu32(r.m[(G + 3) % 4], r.m[G % 4]);
  }
}

template <int... G>
MERVOX_SHA_INLINE void Sha256AllGroups(std::integer_sequence<int, G...>, Sha256Regs& r,
                                       const unsigned char* data) {
  (Sha256Group<G>(r, data), ...);
}

}  // namespace

MERVOX_SHA_TARGET void Sha1BlocksShaNi(uint32_t* state, const unsigned char* data, size_t blocks) {
  Sha1Regs r;
  // Lanes hold a..d from the top down; e sits in the top lane of its register.
  r.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abcd_saved = r.abcd;
    const __m128i e_saved = e;
    r.e0 = e;
    Sha1AllGroups(std::make_integer_sequence<int, 20>{}, r, data);
    // The next block's e is the a of four rounds back, rotated, plus the saved e.
    e = _mm_sha1nexte_epu32(r.e0, e_saved);
    r.abcd = _mm_add_epi32(r.abcd, abcd_saved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(r.abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

MERVOX_SHA_TARGET void Sha256BlocksShaNi(uint32_t* state, const unsigned char* data,
                                         size_t blocks) {
  Sha256Regs r;
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  r.abef = _mm_alignr_epi8(cdab, efgh, 8);
  r.cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abef_saved = r.abef;
    const __m128i cdgh_saved = r.cdgh;
    Sha256AllGroups(std::make_integer_sequence<int, 16>{}, r, data);
    r.abef = _mm_add_epi32(r.abef, abef_saved);
    r.cdgh = _mm_add_epi32(r.cdgh, cdgh_saved);
  }
  const __m128i feba = _mm_shuffle_epi32(r.abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(r.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace mervox::digests::internal

#else  // no SHA extensions on this target: never selected, kept for the linker

namespace mervox::digests::internal {

void Sha1BlocksShaNi(uint32_t* state, const unsigned char* data, size_t blocks) {
  Sha1BlocksPortable(state, data, blocks);
}

void Sha256BlocksShaNi(uint32_t* state, const unsigned char* data, size_t blocks) {
  Sha256BlocksPortable(state, data, blocks);
}

}  // namespace mervox::digests::internal

#endif
