#include <gtest/gtest.h>

#include <string>

#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/helper.h"
#include "mervox/text.h"
#include "support/automation_error.h"

namespace mervox {
namespace {

struct EncodeCase {
  const char* name;
  std::string input;
  std::string expected;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class HtmlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(HtmlEncodeTest, Encodes) {
  EXPECT_EQ(general::HtmlEncode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEncodeTest,
    ::testing::Values(
        EncodeCase{"Empty", "", ""},
        EncodeCase{"MarkupAndQuotes", "a < b & 'c' > \"d\"",
                   "a &lt; b &amp; 'c' &gt; &quot;d&quot;"},
        // The two characters 194 and 160 (a UTF-8 no-break space read as ANSI) become a space.
        EncodeCase{"NoBreakSpacePair", "a\u00C2\u00A0b", "a b"},
        EncodeCase{"LoneNoBreakSpace", "a\u00A0b", "a&#160;b"},
        EncodeCase{"LoneC2", "\u00C2x", "&#194;x"},
        EncodeCase{"Latin1Letter", "caf\u00E9", "caf&#233;"},
        // The euro sign has ANSI code 128.
        EncodeCase{"Euro", "\u20AC5", "&#128;5"},
        // A character the code page lacks reads as "?" and so stays as it is.
        EncodeCase{"Cjk", "\u6F22\u5B57", "\u6F22\u5B57"},
        EncodeCase{"Emoji", "\U0001F600", "\U0001F600"},
        EncodeCase{"CrLfTab", "a\r\n\tb", "a&#13;&#10;&#9;b"}, EncodeCase{"Delete", "\x7F", "\x7F"},
        EncodeCase{"AlreadyEncoded", "&lt;", "&amp;lt;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlEncodeTest, NoLengthLimit) {
  std::string long_text(40000, 'a');
  long_text += "<";
  std::string encoded = general::HtmlEncode(long_text);
  EXPECT_EQ(encoded.size(), 40004u);
  EXPECT_EQ(encoded.substr(40000), "&lt;");
}

TEST(SqlQuoteTest, DoublesSingleQuotesOnly) {
  EXPECT_EQ(general::SqlQuote(""), "");
  EXPECT_EQ(general::SqlQuote("O'Connell"), "O''Connell");
  EXPECT_EQ(general::SqlQuote("''"), "''''");
  EXPECT_EQ(general::SqlQuote("a\"b;--"), "a\"b;--");
  EXPECT_EQ(general::SqlLiteral(""), "''");
  EXPECT_EQ(general::SqlLiteral("O'Connell"), "'O''Connell'");
}

TEST(HelperTest, QuotesAndUnquotes) {
  Helper helper;
  EXPECT_EQ(helper.returnSQLFriendlyString("it's"), "it''s");
  EXPECT_EQ(helper.returnDisplayFriendlyStringFromSQL("it''s"), "it's");
  // Scanning from the left without overlap: three quotes become two.
  EXPECT_EQ(helper.returnDisplayFriendlyStringFromSQL("'''"), "''");
  EXPECT_EQ(helper.returnDisplayFriendlyStringFromSQL("''''"), "''");
  EXPECT_EQ(helper.returnDisplayFriendlyStringFromSQL("'"), "'");
}

TEST(DigitsOnlyTest, KeepsAsciiDigits) {
  EXPECT_EQ(general::DigitsOnly(""), "");
  EXPECT_EQ(general::DigitsOnly("no digits"), "");
  EXPECT_EQ(general::DigitsOnly("4111-1111 1111/1111"), "4111111111111111");
  EXPECT_EQ(general::DigitsOnly("\uFF11\u0661 9"), "9");  // other scripts' digits are not 48..57
}

struct RepeatCase {
  std::string text;
  std::string key;
  std::string expected;
};
void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" by \"" << c.key << '"';
}

class RepeatKeyTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatKeyTest, ShortestLongerThanText) {
  EXPECT_EQ(general::RepeatKeyToLength(GetParam().text, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatKeyTest,
                         ::testing::Values(RepeatCase{"", "key", "key"},
                                           RepeatCase{"ab", "key", "key"},
                                           RepeatCase{"abc", "key", "keykey"},
                                           RepeatCase{"abcdefg", "key", "keykeykey"},
                                           RepeatCase{"14 characters!", "fourteen chars",
                                                      "fourteen charsfourteen chars"},
                                           // Lengths count UTF-16 units: "é" is one, "😀" two.
                                           RepeatCase{"\u00E9\u00E9", "k\u00E9", "k\u00E9k\u00E9"},
                                           RepeatCase{"ab", "\U0001F600", "\U0001F600\U0001F600"}));

TEST(RepeatKeyTest, EmptyKeyIsInvalidArgument) {
  EXPECT_AUTOMATION_ERROR(general::RepeatKeyToLength("text", ""), kErrInvalidArgument);
}

TEST(RepeatKeyTest, LongTextHasNoLimit) {
  std::string result = general::RepeatKeyToLength(std::string(70000, 'x'), "abcd");
  EXPECT_EQ(result.size(), 70004u);
}

TEST(BitTestTest, MaskAndBit) {
  EXPECT_TRUE(general::BitTest(6, 2));
  EXPECT_FALSE(general::BitTest(6, 1));
  EXPECT_FALSE(general::BitTest(0, 0));
  EXPECT_TRUE(general::BitTest(-1, INT16_MIN));
}

struct EmailCase {
  const char* email;
  bool valid;
};
void PrintTo(const EmailCase& c, std::ostream* os) { *os << c.email; }

class IsValidEmailTest : public ::testing::TestWithParam<EmailCase> {};

TEST_P(IsValidEmailTest, Checks) {
  EXPECT_EQ(general::IsValidEmail(GetParam().email), GetParam().valid) << GetParam().email;
}

INSTANTIATE_TEST_SUITE_P(Cases, IsValidEmailTest,
                         ::testing::Values(EmailCase{"", false}, EmailCase{"a@b.uk", true},
                                           EmailCase{"a@b.com", true}, EmailCase{"a@b.c", false},
                                           EmailCase{"a@b.info", false},  // four letters refused
                                           EmailCase{"@b.com", false}, EmailCase{"ab.com", false},
                                           EmailCase{"first.last@host", false},
                                           EmailCase{"a.b@host", false}, EmailCase{"a@b.", false},
                                           // Only the four rules count.
                                           EmailCase{"a b@c d.e f", true},
                                           EmailCase{"a@@b..uk", true},
                                           EmailCase{"a@b.\u00E9\u00E9", true}));

}  // namespace
}  // namespace mervox
