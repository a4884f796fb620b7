// The digests' text conversion: the sink, the Windows-1252 tables, the portable
// converter and the choice between it and the AVX-512 one.
#include "digests/text_bytes.h"

#include <algorithm>
#include <cstring>

#include "mervox/text.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace mervox::digests::internal {

// --- the sink ------------------------------------------------------------------

void BlockSink::Commit(size_t count) {
  // A remainder shorter than one block stays pending for the next call: with 10 bytes pending and
  // 120 added, whole is 130 / 64 = 2, so 128 bytes go out and 2 remain.
  end_ += count;
  total_ += count;
  const size_t whole = (end_ - begin_) / 64;
  if (whole == 0) return;
  if (copy_) {
    copy_->append(reinterpret_cast<const char*>(buffer_ + begin_), whole * 64);
  } else {
    blocks_(state_, buffer_ + begin_, whole);
  }
  begin_ += whole * 64;
}

// Skips the buffer, so it needs Buffered() == 0: pending bytes come earlier in the text and would
// otherwise be hashed after these. total_ still advances, because the padding needs the length of
// the full message.
void BlockSink::Direct(const unsigned char* data, size_t blocks) {
  if (copy_) {
    copy_->append(reinterpret_cast<const char*>(data), blocks * 64);
  } else {
    blocks_(state_, data, blocks);
  }
  total_ += blocks * 64;
}

// Commit has already sent the whole blocks, so fewer than 64 bytes are left here. In copy mode
// they are appended without padding and the flag has no effect.
void BlockSink::Finish(bool big_endian_length) {
  if (copy_) {
    copy_->append(reinterpret_cast<const char*>(buffer_ + begin_), end_ - begin_);
    return;
  }
  FinishPadded(buffer_ + begin_, end_ - begin_, total_, state_, blocks_, big_endian_length);
}

// --- Windows-1252 ------------------------------------------------------------

namespace {

// Goes through UTF-8 because the text helper takes that form. The table builder passes only units
// up to 0x213F, so no lone surrogate gets here.
unsigned char AnsiOfUnit(uint32_t unit) {
  std::u16string one(1, static_cast<char16_t>(unit));
  return static_cast<unsigned char>(text::ToWindows1252(text::ToUtf8(one))[0]);
}

}  // namespace

const AnsiTables& Ansi() {
  // A function-local static is built once, on the first call, and concurrent first callers wait
  // for it.
  static const AnsiTables tables = [] {
    AnsiTables t;
    for (uint32_t unit = 0; unit < 256; ++unit) t.low[unit] = AnsiOfUnit(unit);
    for (size_t k = 0; k < kAnsiPageCount; ++k) {
      for (uint32_t i = 0; i < 64; ++i) t.pages[k][i] = AnsiOfUnit(kAnsiPages[k] * 64 + i);
    }
    return t;
  }();
  return tables;
}

unsigned char Windows1252Of(uint32_t unit) {
  const AnsiTables& ansi = Ansi();
  if (unit < 256) return ansi.low[unit];
  // Example: unit 0x20AC has page 0x20AC >> 6 = 0x82, which is kAnsiPages[4], and entry 0x20AC &
  // 63 = 44.
  for (size_t k = 0; k < kAnsiPageCount; ++k) {
    if (unit >> 6 == kAnsiPages[k]) return ansi.pages[k][unit & 63];
  }
  return '?';
}

// --- the portable converter --------------------------------------------------

namespace {

bool AsciiBlock(const unsigned char* p) {
  uint64_t high = 0;
  for (int k = 0; k < 64; k += 8) {
    uint64_t word;
    std::memcpy(&word, p + k, 8);
    high |= word;
  }
  return (high & 0x8080808080808080ull) == 0;
}

// The code point of the valid sequence at s[i] (of *length bytes), or -1 for
// an invalid one: the sequences text::Decode reads as characters.
int32_t DecodeValid(const unsigned char* s, size_t n, size_t i, size_t* length) {
  const unsigned b0 = s[i];
  size_t need;
  uint32_t cp;
  unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
  // Leads C0 and C1 could only start overlong forms, F5 and above would pass U+10FFFF, and 80..BF
  // cannot start a character, so all of them end in -1.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F;
    // The narrowed second-byte ranges reject overlong forms (after E0 and F0), surrogates (after
    // ED) and values above U+10FFFF (after F4).
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  // n - i includes the lead byte, so it must exceed need; this also keeps the loop below from
  // reading past the text.
  if (n - i <= need) return -1;
  for (size_t k = 1; k <= need; ++k) {
    const unsigned b = s[i + k];
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return -1;
    // Example: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  *length = need + 1;
  return static_cast<int32_t>(cp);
}

}  // namespace

bool HashTextPortable(std::string_view text, ByteRule rule, BlockSink& sink) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const AnsiTables* ansi = rule == ByteRule::kWindows1252 ? &Ansi() : nullptr;
  size_t i = 0;
  while (i < n) {
    // ASCII is its own byte form: whole blocks of it are hashed in place.
    if (sink.Buffered() == 0) {
      size_t blocks = 0;
      while ((blocks + 1) * 64 <= n - i && AsciiBlock(s + i + blocks * 64)) ++blocks;
      if (blocks > 0) {
        sink.Direct(s + i, blocks);
        i += blocks * 64;
        continue;
      }
    }
    unsigned char* out = sink.Space();
    size_t o = 0;
    // A character may start before stop and end after it, since DecodeValid is bounded by n.
    // Output still fits in Space(): no character gives more bytes than it takes, and the last one
    // adds at most two.
    const size_t stop = std::min(n, i + BlockSink::kStep);
    while (i < stop) {
      if (stop - i >= 8) {
        uint64_t word;
        std::memcpy(&word, s + i, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          std::memcpy(out + o, &word, 8);
          o += 8;
          i += 8;
          continue;
        }
      }
      if (s[i] < 0x80) {
        out[o++] = s[i++];
        continue;
      }
      size_t length = 0;
      const int32_t cp = DecodeValid(s, n, i, &length);
      // Earlier blocks may already be in the state or the copy, so the caller has to discard both.
      if (cp < 0) return false;
      i += length;
      if (cp < 0x10000) {
        out[o++] = ansi ? (cp < 256 ? ansi->low[cp] : Windows1252Of(static_cast<uint32_t>(cp)))
                        : static_cast<unsigned char>(cp);
      } else if (ansi) {
        out[o++] = '?';  // two units, neither of them in the code page
        out[o++] = '?';
      } else {
        // Example: U+1F600 gives 0xF600 >> 10 = 0x3D, the low byte of 0xD83D, then 0x00, the low
        // byte of 0xDE00. The subtracted and added bases are multiples of 256, so cp's own low
        // byte serves for the second unit.
        out[o++] = static_cast<unsigned char>((cp - 0x10000) >> 10);  // of 0xD800 + ...
        out[o++] = static_cast<unsigned char>(cp);                    // of 0xDC00 + ...
      }
    }
    sink.Commit(o);
  }
  return true;
}

// --- the choice --------------------------------------------------------------

bool CpuHasAvx512Text() {
#if defined(__x86_64__)
  static const bool has = [] {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool osxsave = (ecx & (1u << 27)) != 0;
    const bool popcnt = (ecx & (1u << 23)) != 0;
    // xgetbv faults unless the OS has enabled it, which OSXSAVE reports, so this test has to come
    // first.
    if (!osxsave || !popcnt) return false;
    // The OS saves the AVX-512 state: XCR0 bits 1, 2 (SSE, AVX) and 5 to 7.
    unsigned xcr0_lo, xcr0_hi;
    __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
    if ((xcr0_lo & 0xE6) != 0xE6) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    const bool avx512f = (ebx & (1u << 16)) != 0;
    const bool avx512bw = (ebx & (1u << 30)) != 0;
    const bool vbmi = (ecx & (1u << 1)) != 0;
    const bool vbmi2 = (ecx & (1u << 6)) != 0;
    return avx512f && avx512bw && vbmi && vbmi2;
  }();
  return has;
#else
  return false;
#endif
}

TextPath DefaultTextPath() { return CpuHasAvx512Text() ? TextPath::kAvx512 : TextPath::kPortable; }

namespace {

bool Convert(TextPath path, std::string_view utf8, ByteRule rule, BlockSink& sink) {
  return path == TextPath::kAvx512 ? HashTextAvx512(utf8, rule, sink)
                                   : HashTextPortable(utf8, rule, sink);
}

// The bytes of a text with an invalid sequence, from the text helpers.
std::string HelperBytes(std::string_view utf8, ByteRule rule) {
  return rule == ByteRule::kLowByte ? text::LowBytes(utf8) : text::ToWindows1252(utf8);
}

}  // namespace

void HashText(TextPath path, std::string_view utf8, ByteRule rule, uint32_t* state,
              size_t state_words, BlockFunction blocks, bool big_endian_length) {
  // Conversion hashes as it goes, so an invalid sequence late in the text is found after state has
  // changed. This copy lets the fallback start over from the caller's values.
  uint32_t start[8];
  std::copy(state, state + state_words, start);
  BlockSink sink(state, blocks);
  if (Convert(path, utf8, rule, sink)) {
    sink.Finish(big_endian_length);
    return;
  }
  std::copy(start, start + state_words, state);
  HashPadded(HelperBytes(utf8, rule), state, blocks, big_endian_length);
}

std::string TextBytes(TextPath path, std::string_view utf8, ByteRule rule) {
  std::string bytes;
  BlockSink sink(&bytes);
  // Bytes already appended to the string are dropped here, as the helper converts the whole text
  // again.
  if (!Convert(path, utf8, rule, sink)) return HelperBytes(utf8, rule);
  sink.Finish(false);
  return bytes;
}

}  // namespace mervox::digests::internal
