// Text helpers: UTF-16 counting, VB string functions, Windows-1252, case mapping.
#include "mervox/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/error.h"
#include "support/automation_error.h"

namespace mervox::text {
namespace {

// "😀" is one code point and two UTF-16 code units.
const std::string kSmile = "\xF0\x9F\x98\x80";
const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextTest, CountsUtf16Units) {
  struct {
    std::string s;
    size_t len;
  } const cases[] = {
      {"", 0}, {"abc", 3}, {"é€" + kSmile, 4}, {"\xFF", 1},  // invalid byte counts as U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(Len(c.s), c.len) << c.s;
}

TEST(TextTest, LeftRightMid) {
  const std::string s = "a" + kSmile + "b";  // units: a, hi, lo, b
  struct {
    std::string got, want;
  } const cases[] = {
      {Left(s, 0), ""},
      {Left(s, 3), "a" + kSmile},
      {Left(s, 2), "a"},  // a cut never leaves half a pair: it falls before the pair
      {Left(s, 99), s},
      {Right(s, 1), "b"},
      {Right(s, 3), kSmile + "b"},
      {Right(s, 2), "b"},
      {Right(s, 99), s},
      {Mid(s, 2, 2), kSmile},
      {Mid(s, 3), "b"},
      {Mid(s, 2, 1), ""},
      {Mid(s, 3, 1), ""},
      {Mid(s, 1, 2), "a"},
      {Mid(s + kSmile, 3, 3), "b"},
      {Mid(s, 4), "b"},
      {Mid(s, 5), ""},
      {Mid(s, 99, 2), ""},
      {Mid("hello", 2, 3), "ell"},
      {Mid("hello", 4, 99), "lo"},
      {Mid("hello", 1, 0), ""},
      {Mid("héllo", 2, 2), "él"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_AUTOMATION_ERROR(Mid("abc", 0), 5);
  EXPECT_AUTOMATION_ERROR(Mid("abc", 1, -1), 5);
  // Every cut is valid UTF-8 without U+FFFD, and never longer than asked for.
  const std::string text = "𠮷田" + kSmile + "x" + kSmile;
  for (size_t n = 0; n <= Len(text) + 1; ++n) {
    for (const std::string& cut : {Left(text, n), Right(text, n), Mid(text, 2, n)}) {
      EXPECT_TRUE(IsValidUtf8(cut)) << n;
      EXPECT_EQ(cut.find(kFffd), std::string::npos) << n;
      EXPECT_LE(Len(cut), n);
    }
  }
}

TEST(TextTest, CharAtTakesTheWholeCharacter) {
  const std::string s = "a" + kSmile + "b";  // units: a, hi, lo, b
  struct {
    int64_t position;
    std::string want;
  } const cases[] = {
      {1, "a"}, {2, kSmile}, {3, ""}, {4, "b"}, {5, ""}, {99, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CharAt(s, c.position), c.want) << c.position;
  EXPECT_EQ(CharAt("𠮷田", 1), "𠮷");
  EXPECT_EQ(CharAt("héllo", 2), "é");
  EXPECT_EQ(CharAt("", 1), "");
  EXPECT_AUTOMATION_ERROR(CharAt("abc", 0), 5);
}

TEST(TextTest, InStr) {
  struct {
    int64_t start;
    std::string hay, needle;
    bool text;
    int64_t want;
  } const cases[] = {
      {1, "hello", "l", false, 3},      {4, "hello", "l", false, 4},
      {5, "hello", "l", false, 0},      {1, "hello", "L", false, 0},
      {1, "hello", "L", true, 3},       {1, "ÉCOLE", "école", true, 1},
      {1, kSmile + "x", "x", false, 3},  // positions in code units
      {1, "abc", "", false, 1},         {3, "abc", "", false, 3},
      {4, "abc", "", false, 0},         {1, "", "", false, 0},
      {1, "", "a", false, 0},           {9, "abc", "a", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.hay, c.needle, c.text), c.want)
        << c.start << " " << c.hay << " " << c.needle;
  }
  EXPECT_AUTOMATION_ERROR(InStr(0, "abc", "a"), 5);
}

TEST(TextTest, ReplaceAndTrim) {
  EXPECT_EQ(Replace("a-b-c", "-", "+-"), "a+-b+-c");
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("abc", "B", "x"), "abc");  // binary compare
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\t a \t"), "\t a \t");  // tabs stay
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(LTrim("  a  "), "a  ");
  EXPECT_EQ(RTrim("  a  "), "  a");
}

TEST(TextTest, SplitKeepsEveryPiece) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(Split("", ','), Pieces{""});
  EXPECT_EQ(Split("a", ','), Pieces{"a"});
  EXPECT_EQ(Split(" a , b ", ','), (Pieces{" a ", " b "}));  // untrimmed
  EXPECT_EQ(Split(",a,,", ','), (Pieces{"", "a", "", ""}));
  EXPECT_EQ(Split("1|2|3", ','), Pieces{"1|2|3"});
}

TEST(TextTest, CaseMapping) {
  struct {
    std::string in, upper, lower;
  } const cases[] = {
      {"straße", "STRAßE", "straße"},  // simple mapping: ß has no single upper
      {"é", "É", "é"},
      {"ÿ", "Ÿ", "ÿ"},
      {"ǅ", "Ǆ", "ǆ"},
      {"ΑΒΓ αβγ ς", "ΑΒΓ ΑΒΓ Σ", "αβγ αβγ ς"},
      {"Жук", "ЖУК", "жук"},
      {"Հայ", "ՀԱՅ", "հայ"},
      {"ａｂＣ", "ＡＢＣ", "ａｂｃ"},
      {"İ", "İ", "İ"},  // lower case is two code points: left as it is
      {"123 !?", "123 !?", "123 !?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UCase(c.in), c.upper) << c.in;
    EXPECT_EQ(LCase(c.in), c.lower) << c.in;
  }
  EXPECT_TRUE(EqualsNoCase("Straße", "STRAßE"));
  EXPECT_TRUE(EqualsNoCase("ΣΊΣΥΦΟΣ", "σίσυφος"));
  EXPECT_TRUE(EqualsNoCase("ς", "Σ"));
  EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
  EXPECT_FALSE(EqualsNoCase("é", "e"));
}

// The same answers where ASCII meets text that folds to ASCII, and FoldCase
// gives texts that EqualsNoCase finds equal the same key.
TEST(TextTest, CaseFoldingAcrossAsciiAndBeyond) {
  const std::string kelvin = "\xE2\x84\xAA";  // KELVIN SIGN, folds to "k"
  const std::string long_s = "\xC5\xBF";      // LATIN SMALL LETTER LONG S, folds to "s"
  struct Case {
    std::string a, b;
    bool equal;
  };
  for (const Case& c : std::vector<Case>{{"Mark", "MAR" + kelvin, true},
                                         {kelvin + "ey", "KEY", true},
                                         {"Pass", "PA" + long_s + long_s, true},
                                         {"Mark", "MARKS", false},
                                         {"Mar" + kelvin, "Mars", false},
                                         {"ABC@", "abc`", false},
                                         {"[z]", "{Z}", false},
                                         {"", "", true},
                                         {"a\xFF", "A\xEF\xBF\xBD", true}}) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_EQ(FoldCase("Report-42_KEY"), "report-42_key");
}

TEST(TextTest, Windows1252RoundTripsAllBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = FromWindows1252(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(ToWindows1252(utf8), all);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(Asc(Chr(b)), b) << b;
  }
}

TEST(TextTest, AscChrAndWindows1252) {
  EXPECT_EQ(Asc("€"), 128);
  EXPECT_EQ(Asc("Ÿ"), 0x9F);
  EXPECT_EQ(Asc("é"), 0xE9);
  EXPECT_EQ(Asc("Abc"), 65);
  EXPECT_EQ(Asc("中"), 63);
  EXPECT_EQ(Asc(kSmile), 63);
  EXPECT_EQ(Chr(0x80), "€");
  EXPECT_EQ(Chr(0x81), "\xC2\x81");  // undefined code: the C1 control
  EXPECT_AUTOMATION_ERROR(Asc(""), 5);
  EXPECT_AUTOMATION_ERROR(Chr(256), 5);
  EXPECT_AUTOMATION_ERROR(Chr(-1), 5);
  EXPECT_EQ(ToWindows1252("a中€"), "a?\x80");
  // One byte per UTF-16 unit, so the bytes are as many as Len counts: a
  // character outside the BMP gives two.
  EXPECT_EQ(ToWindows1252("a" + kSmile + "b"), "a??b");
  EXPECT_EQ(ToWindows1252(kSmile), "??");
  EXPECT_EQ(Asc(CharAt(kSmile, 1)), 63);
}

TEST(TextTest, LowBytes) {
  EXPECT_EQ(LowBytes("ab"), "ab");
  EXPECT_EQ(LowBytes("€"), "\xAC");                    // U+20AC
  EXPECT_EQ(LowBytes("\xC4\x80"), std::string(1, 0));  // U+0100
  EXPECT_EQ(LowBytes("é"), "\xE9");
  EXPECT_EQ(LowBytes(kSmile), std::string("\x3D\x00", 2));  // D83D DE00
}

TEST(TextTest, Utf8Validation) {
  struct {
    std::string in, valid;
  } const cases[] = {
      {"plain", "plain"},
      {"é€" + kSmile, "é€" + kSmile},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xC3", kFffd},                          // truncated
      {"\xC0\xAF", kFffd + kFffd},              // overlong
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},  // encoded surrogate
      {"\xE2\x82"
       "x",
       kFffd + "x"},                                        // maximal prefix then the next byte
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeValidUtf8(c.in), c.valid);
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.valid);
  }
  EXPECT_EQ(ToUtf8(u"a\xD800z"), "a" + kFffd + "z");
  EXPECT_EQ(ToUtf8(ToUtf16("é€" + kSmile)), "é€" + kSmile);
}

}  // namespace
}  // namespace mervox::text
