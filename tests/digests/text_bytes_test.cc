// The digests' text conversion against the text helpers it stands in for
// (text::LowBytes for MD5 and SHA-256, text::ToWindows1252 for SHA-1), on each
// implementation: every short byte sequence at the block edges, every BMP
// character, the Windows-1252 pages, characters outside the BMP, invalid
// sequences anywhere, and random texts; then the digests of such texts against
// OpenSSL over the helpers' bytes, across the conversion's steps.
#include "digests/text_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "digests/openssl_reference.h"
#include "mervox/text.h"

namespace mervox::digests::internal {
namespace {

using reference::RefMd5;
using reference::RefSha1;
using reference::RefSha256;

std::string Expected(const std::string& utf8, ByteRule rule) {
  return rule == ByteRule::kLowByte ? text::LowBytes(utf8) : text::ToWindows1252(utf8);
}

std::string Utf8Of(char32_t cp) {
  std::u16string units;
  if (cp >= 0x10000) {
    units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    units += static_cast<char16_t>(cp);
  }
  return text::ToUtf8(units);
}

struct Param {
  TextPath path;
  ByteRule rule;
};

class TextBytesTest : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    if (GetParam().path == TextPath::kAvx512 && !CpuHasAvx512Text()) {
      GTEST_SKIP() << "no AVX-512 (VBMI2) on this CPU";
    }
  }
  // Counts the texts whose bytes differ or that the converter judges otherwise
  // than text::IsValidUtf8 (a valid text must be converted, not handed to the
  // helpers), printing the first few.
  void Check(const std::string& text) {
    std::string converted;
    BlockSink sink(&converted);
    const bool valid = GetParam().path == TextPath::kAvx512
                           ? HashTextAvx512(text, GetParam().rule, sink)
                           : HashTextPortable(text, GetParam().rule, sink);
    sink.Finish(false);
    const std::string got = TextBytes(GetParam().path, text, GetParam().rule);
    const std::string want = Expected(text, GetParam().rule);
    const bool wrong =
        got != want || valid != text::IsValidUtf8(text) || (valid && converted != want);
    if (wrong && ++failures_ <= 5) {
      ADD_FAILURE() << "text of " << text.size() << " bytes: " << Hex(text) << "\n valid "
                    << text::IsValidUtf8(text) << ", converter " << valid << "\n got  " << Hex(got)
                    << "\n want " << Hex(want);
    }
  }
  static std::string Hex(const std::string& bytes) {
    std::string out;
    const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size() && i < 80; ++i) {
      out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
      out += digits[static_cast<unsigned char>(bytes[i]) & 15];
      out += ' ';
    }
    return bytes.size() > 80 ? out + "..." : out;
  }
  int failures_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Paths, TextBytesTest,
                         ::testing::Values(Param{TextPath::kPortable, ByteRule::kLowByte},
                                           Param{TextPath::kPortable, ByteRule::kWindows1252},
                                           Param{TextPath::kAvx512, ByteRule::kLowByte},
                                           Param{TextPath::kAvx512, ByteRule::kWindows1252}),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.path == TextPath::kAvx512 ? "Avx512"
                                                                                   : "Portable") +
                                  (info.param.rule == ByteRule::kLowByte ? "LowByte"
                                                                         : "Windows1252");
                         });

// Where a sequence may sit relative to the 64-byte blocks: at the start, across
// the first block's end, and at the very end of the text.
std::vector<std::string> Placed(const std::string& sequence) {
  return {sequence + "tail", std::string(62, 'a') + sequence + std::string(70, 'b'),
          std::string(61, 'c') + sequence, std::string(127, 'd') + sequence + "e"};
}

TEST_P(TextBytesTest, EveryPairOfBytes) {
  for (int b0 = 0; b0 < 256; ++b0) {
    for (int b1 = 0; b1 < 256; ++b1) {
      const std::string pair = {static_cast<char>(b0), static_cast<char>(b1)};
      for (const std::string& text : Placed(pair)) Check(text);
    }
  }
  EXPECT_EQ(failures_, 0);
}

// Triples and quadruples over the bytes where the rules change.
TEST_P(TextBytesTest, LongerSequencesOfEdgeBytes) {
  const std::vector<unsigned char> edges = {
      0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xC5, 0xCB, 0xDF,
      0xE0, 0xE1, 0xE2, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF, 0x82, 0x84, 0x99, 0xAC};
  for (unsigned char a : edges) {
    for (unsigned char b : edges) {
      for (unsigned char c : edges) {
        const std::string triple = {static_cast<char>(a), static_cast<char>(b),
                                    static_cast<char>(c)};
        Check(triple);
        Check(std::string(62, 'x') + triple + "yz");
        for (unsigned char d : {0x80, 0x8F, 0x90, 0xBF, 0x41, 0xF0}) {
          Check(std::string(61, 'x') + triple + static_cast<char>(d) + "z");
        }
      }
    }
  }
  EXPECT_EQ(failures_, 0);
}

TEST_P(TextBytesTest, EveryCharacterOfTheBmpAndBeyond) {
  std::string all;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    all += Utf8Of(cp);
    if (cp % 97 == 0) all += ' ';  // ASCII here and there shifts the blocks
  }
  for (char32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu, 0x20BB7u, 0x1D11Eu}) all += Utf8Of(cp);
  Check(all);
  // Each character alone at each offset of a block.
  for (char32_t cp : {0x7Fu,   0x80u,   0x9Du,   0xA0u,    0xFFu,    0x100u,   0x152u,  0x192u,
                      0x2C6u,  0x2DCu,  0x7FFu,  0x800u,   0x2013u,  0x2019u,  0x20ACu, 0x2122u,
                      0x2039u, 0xFFFDu, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
    for (size_t offset = 0; offset < 70; ++offset) {
      Check(std::string(offset, 'o') + Utf8Of(cp) + std::string(offset % 3, 'p'));
    }
  }
  EXPECT_EQ(failures_, 0);
}

// Mostly valid texts of mixed kinds with now and then a stray byte, of lengths
// around the conversion's steps.
TEST_P(TextBytesTest, RandomTexts) {
  std::mt19937 random(20240305);
  const std::vector<char32_t> pool = {'a',     'Z',     ' ',   0xE9,  0xFC,   0x153,
                                      0x20AC,  0x2019,  0x416, 0x44F, 0x4E2D, 0x3042,
                                      0x1F600, 0x10348, 0x80,  0x9F};
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    const size_t length = random() % 3000;
    const bool junk = round % 3 == 0;
    while (text.size() < length) {
      if (random() % 8 == 0) {
        text += std::string(random() % 200, 'k');  // a run of ASCII
      } else if (junk && random() % 50 == 0) {
        text += static_cast<char>(0x80 + random() % 128);
      } else {
        text += Utf8Of(pool[random() % pool.size()]);
      }
    }
    Check(text);
  }
  EXPECT_EQ(failures_, 0);
}

// The digests of texts that cross the conversion's steps, in-place ASCII runs
// and buffered bytes, valid or not, against OpenSSL over the helpers' bytes.
TEST(TextDigests, MatchOpensslOverTheHelpersBytes) {
  std::vector<std::string> texts;
  for (size_t size : {0, 1, 55, 56, 63, 64, 65, 1023, 1024, 1025, 2049, 5000}) {
    texts.push_back(std::string(size, 'a'));
    std::string mixed;
    while (mixed.size() < size) mixed += "na\xC3\xAFve \xE2\x80\x99\xF0\x9F\x98\x80 ";
    texts.push_back(mixed.substr(0, size));  // may cut a character: invalid at the end
    texts.push_back(std::string(size, 'b') + "\xD0\x96" + std::string(size, 'c'));
  }
  texts.push_back(std::string(3000, 'x') + "\xFF" + std::string(3000, 'y'));
  for (const std::string& t : texts) {
    for (TextPath path : {TextPath::kPortable, TextPath::kAvx512}) {
      if (path == TextPath::kAvx512 && !CpuHasAvx512Text()) continue;
      uint32_t md5[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
      HashText(path, t, ByteRule::kLowByte, md5, 4, Md5Blocks, false);
      unsigned char digest[16];
      for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<unsigned char>(md5[i] >> 8 * k);
      }
      EXPECT_EQ(ToHex(digest, 16, "0123456789abcdef"), RefMd5(text::LowBytes(t))) << t.size();
    }
    EXPECT_EQ(Md5TextHex(t), RefMd5(text::LowBytes(t))) << t.size();
    EXPECT_EQ(Sha1TextHex(t), RefSha1(text::ToWindows1252(t))) << t.size();
    EXPECT_EQ(Sha256TextHex(t), RefSha256(text::LowBytes(t))) << t.size();
  }
}

// The Windows-1252 tables cover every unit with a code: the pages they leave
// out give 63 throughout.
TEST(TextBytesTables, PagesWithoutCodesGive63) {
  for (uint32_t unit = 0x100; unit < 0x10000; ++unit) {
    bool listed = false;
    for (uint32_t page : kAnsiPages) listed = listed || unit >> 6 == page;
    if (listed || (unit >= 0xD800 && unit <= 0xDFFF)) continue;
    ASSERT_EQ(text::ToWindows1252(Utf8Of(unit)), "?") << std::hex << unit;
  }
}

}  // namespace
}  // namespace mervox::digests::internal
