// The digest cores against OpenSSL: random texts through the classes, random bytes
// through both SHA implementations.
#include "digests/digest_core.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "digests/openssl_reference.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

namespace mervox::digests {
namespace {

using reference::RefMd5;
using reference::RefSha1;
using reference::RefSha256;

// Compares the digest classes and cores with OpenSSL. The text test builds three strings in step
// from the same random code points: UTF-8 for the classes, and the low-byte and Windows-1252
// forms, by arithmetic of its own, for the reference functions. MD5 and SHA-256 are held to the
// low bytes, SHA-1 to the Windows-1252 bytes. The path tests leave text out and feed raw bytes to
// the SHA implementations, against OpenSSL and against each other. Fixed seeds make a failing
// round repeatable.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A code point from a mix of ASCII (U+0000 included), Latin-1, the characters
// Windows-1252 puts at 0x80-0x9F, the rest of the BMP and beyond it.
char32_t RandomCodePoint(std::mt19937& rng) {
  // Drawn from the whole BMP these would hardly ever come up, so they get a share of their own to
  // exercise the table in AppendAnsi.
  static constexpr char32_t kCp1252High[] = {0x20AC, 0x201A, 0x0192, 0x2026, 0x2030, 0x0160,
                                             0x0152, 0x017D, 0x2122, 0x0161, 0x0178, 0x02DC};
  // Out of ten: 0-3 ASCII, 4-5 U+0080 to U+00FF, 6 the list above, 7-8 the rest of the BMP, 9
  // beyond it.
  const int kind = static_cast<int>(rng() % 10);
  if (kind < 4) return rng() % 0x80;
  if (kind < 6) return 0x80 + rng() % 0x80;
  if (kind < 7) return kCp1252High[rng() % std::size(kCp1252High)];
  if (kind < 9) {
    char32_t cp;
    // Surrogates are drawn again, since a lone one has no valid UTF-8 form.
    do cp = 0x100 + rng() % (0x10000 - 0x100);
    while (cp >= 0xD800 && cp <= 0xDFFF);
    return cp;
  }
  // The largest result is 0x10000 + 0xFFFFF = 0x10FFFF, the last code point there is.
  return 0x10000 + rng() % 0x100000;
}

// The low byte of each UTF-16 code unit, worked out from the code points.
void AppendLowBytes(std::string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char>(cp & 0xFF);
  } else {
    // U+1F600 gives v = 0xF600 and the units 0xD83D and 0xDE00, so one character adds the two
    // bytes 0x3D and 0x00.
    const char32_t v = cp - 0x10000;
    out += static_cast<char>((0xD800 + (v >> 10)) & 0xFF);
    out += static_cast<char>((0xDC00 + (v & 0x3FF)) & 0xFF);
  }
}

// The Windows-1252 code of each UTF-16 code unit, worked out from the code
// points and the code page's table: "?" for a unit it lacks, "??" beyond the BMP.
void AppendAnsi(std::string& out, char32_t cp) {
  // 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for the control characters of the same number. Other
  // controls in that range, such as U+0080, are not listed and end up as "?".
  static constexpr struct {
    char32_t cp;
    unsigned char code;
  } kHigh[] = {{0x20AC, 0x80}, {0x0081, 0x81}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84},
               {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89},
               {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x008D, 0x8D}, {0x017D, 0x8E},
               {0x008F, 0x8F}, {0x0090, 0x90}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93},
               {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
               {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x009D, 0x9D},
               {0x017E, 0x9E}, {0x0178, 0x9F}};
  if (cp >= 0x10000) {
    out += "??";
    return;
  }
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out += static_cast<char>(cp);
    return;
  }
  for (const auto& high : kHigh) {
    if (high.cp == cp) {
      out += static_cast<char>(high.code);
      return;
    }
  }
  out += '?';
}

TEST(DigestCrossCheck, RandomTextsMatchOpenssl) {
  std::mt19937 rng(20240917);
  // One object of each class serves all the rounds, so anything a digest left behind would spoil
  // the next.
  cMD5 md5;
  cSHA1 sha1;
  CSHA256 sha256;
  for (int round = 0; round < 3000; ++round) {
    // 0 to 300 code points, not bytes; the empty text is among them.
    const size_t length = rng() % 301;
    const bool ascii_only = round % 4 == 0;  // the in-place path
    std::string text, low, ansi;
    for (size_t i = 0; i < length; ++i) {
      const char32_t cp = ascii_only ? rng() % 0x80 : RandomCodePoint(rng);
      AppendUtf8(text, cp);
      AppendLowBytes(low, cp);
      AppendAnsi(ansi, cp);
    }
    std::string arg = text;
    ASSERT_EQ(md5.md5(arg), RefMd5(low)) << round;
    ASSERT_EQ(sha256.SHA256(arg), RefSha256(low)) << round;
    // SHA1 goes last because it empties its by-reference argument, as the late-bound test expects;
    // the other two need arg whole.
    ASSERT_EQ(sha1.SHA1(arg), RefSha1(ansi)) << round;
  }
}

// Random bytes of every length up to a few blocks, and some long ones.
std::vector<std::string> RandomByteStrings() {
  std::mt19937 rng(7);
  std::vector<std::string> out;
  // Covers the padding edges of 64-byte blocks: 55 bytes still fit with the end mark and the
  // 8-byte length, 56 need a second block.
  for (size_t n = 0; n <= 300; ++n) out.emplace_back(n, '\0');
  for (size_t n : {1000u, 4096u, 65537u, 1u << 20}) out.emplace_back(n, '\0');
  for (std::string& s : out)
    for (char& c : s) c = static_cast<char>(rng());
  return out;
}

std::string Hex(const unsigned char* bytes, size_t n) {
  return internal::ToHex(bytes, n, "0123456789abcdef");
}

TEST(DigestPaths, ShaPathsMatchOpenssl) {
  // The SHA-NI path joins only where the CPU has the instructions, as running them elsewhere would
  // kill the process.
  std::vector<ShaPath> paths = {ShaPath::kPortable};
  if (CpuHasShaNi()) paths.push_back(ShaPath::kShaNi);
  for (const std::string& bytes : RandomByteStrings()) {
    // Not RefSha1, which writes upper-case digits while Hex writes lower-case ones.
    const std::string want1 = reference::OpensslHex(EVP_sha1(), bytes);
    const std::string want256 = RefSha256(bytes);
    for (ShaPath path : paths) {
      unsigned char out1[kSha1Size], out256[kSha256Size];
      Sha1(path, bytes, out1);
      Sha256(path, bytes, out256);
      ASSERT_EQ(Hex(out1, kSha1Size), want1) << bytes.size() << " path " << int(path);
      ASSERT_EQ(Hex(out256, kSha256Size), want256) << bytes.size() << " path " << int(path);
    }
    ASSERT_EQ(Md5Hex(bytes), RefMd5(bytes)) << bytes.size();
  }
}

TEST(DigestPaths, ShaNiAgreesWithPortable) {
  if (!CpuHasShaNi()) GTEST_SKIP() << "no SHA extensions on this CPU";
  EXPECT_EQ(DefaultShaPath(), ShaPath::kShaNi);
  std::mt19937 rng(99);
  for (int round = 0; round < 500; ++round) {
    std::string bytes(rng() % 2000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    // Both buffers have the SHA-256 size and serve both digests; after Sha1 only the first
    // kSha1Size bytes are compared.
    unsigned char a[kSha256Size], b[kSha256Size];
    Sha1(ShaPath::kPortable, bytes, a);
    Sha1(ShaPath::kShaNi, bytes, b);
    ASSERT_EQ(Hex(a, kSha1Size), Hex(b, kSha1Size)) << bytes.size();
    Sha256(ShaPath::kPortable, bytes, a);
    Sha256(ShaPath::kShaNi, bytes, b);
    ASSERT_EQ(Hex(a, kSha256Size), Hex(b, kSha256Size)) << bytes.size();
  }
}

}  // namespace
}  // namespace mervox::digests
