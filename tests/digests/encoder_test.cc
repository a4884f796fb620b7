// The keyed text encoder: the hexadecimal form under a repeated key, the shuffle,
// the caller's key growing in place, round trips and the errors.
#include "mervox/digests/encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/error.h"
#include "mervox/text.h"
#include "support/automation_error.h"
#include "support/interface_order.h"

namespace mervox {
namespace {

// Exercises the encoder from its smallest steps up to whole round trips. fMakeHex adds the codes
// of text and key and writes each sum as two hexadecimal digits, fMakeStr undoes that, and
// fSplitInfo and fZipInfo shuffle and restore the order of characters. fEncrypt and fDecrypt are
// tested as a pair. Arguments go by reference and a short key is lengthened in place, so the tests
// pass named copies and look at them afterwards.
TEST(EncoderShuffle, SplitAndZipExamplesAndInverseForEveryLength) {
  Encoder enc;
  struct Case {
    std::string plain, split;
  };
  // Split puts the 1st, 3rd, 5th characters first and the 2nd, 4th, 6th after them: "abcdefg"
  // gives "aceg" and then "bdf".
  for (const Case& c : {Case{"abcdef", "acebdf"}, Case{"abcdefg", "acegbdf"}, Case{"", ""},
                        Case{"a", "a"}, Case{"ab", "ab"}, Case{"abc", "acb"}}) {
    std::string plain = c.plain, split = c.split;
    EXPECT_EQ(enc.fSplitInfo(plain), c.split) << c.plain;
    EXPECT_EQ(enc.fZipInfo(split), c.plain) << c.split;
  }
  std::string text;
  // n is raised before the letter is added, so text has n letters, beginning with "B", and the
  // lengths run from 0 to 11.
  for (int n = 0; n < 12; ++n, text += static_cast<char>('A' + n)) {
    std::string copy = text;
    std::string split = enc.fSplitInfo(copy);
    EXPECT_EQ(enc.fZipInfo(split), text) << n;
    EXPECT_EQ(copy, text);
  }
  // Positions are UTF-16 units: "é" is one of them.
  std::string accented =
      "\xC3\xA9"
      "ab";
  // The units é, a, b become é, b, a. Splitting by bytes would tear the two bytes of "é" apart.
  EXPECT_EQ(enc.fSplitInfo(accented),
            "\xC3\xA9"
            "ba");
}

TEST(EncoderHex, TwoDigitsOfTheSumModulo256) {
  Encoder enc;
  struct Case {
    const char* name;
    std::string text, key, hex;
    bool decodes_back = true;
  };
  const Case kCases[] = {
      // 97+75, 98+75, 99+75: what every printable text gave before.
      {"printable", "abc", "K", "ACADAE"},
      {"key repeats", "abcd", "Kx", "ACDAAEDC"},
      // 233+75 = 308 wraps to 52; 1+1 = 2 keeps its leading zero.
      {"accented wraps", "\xC3\xA9", "K", "34"},
      {"small sum padded", "\x01", "\x01", "02"},
      // Euro sign is code 128 in Windows-1252.
      {"code page", "\xE2\x82\xAC", "A", "C1"},
      // Outside the BMP: two units, each read as "?" (63); 63+65 = 128.
      {"astral", "\xF0\x9F\x98\x80", "A", "8080", /*decodes_back=*/false},
      {"empty text", "", "K", ""},
  };
  for (const Case& c : kCases) {
    // Both calls take the key by reference and may lengthen it, so encoding and decoding each
    // start from a copy of the short key.
    std::string text = c.text, key = c.key;
    EXPECT_EQ(enc.fMakeHex(text, key), c.hex) << c.name;
    std::string hex = c.hex, key2 = c.key;
    if (c.decodes_back) {
      EXPECT_EQ(enc.fMakeStr(hex, key2), c.text) << c.name;
    }
  }
}

TEST(EncoderKey, GrowsInPlaceAndKeepsItsCharacters) {
  Encoder enc;
  std::string text = "hello", key = "ab";
  const std::string first = enc.fMakeHex(text, key);
  // The length is what doubling gives until the key covers the text: 2, 4, 8 for five characters.
  // Below, position 7 takes "xyz" from 3 through 6 to 12.
  EXPECT_EQ(key, "abababab");
  EXPECT_EQ(enc.fMakeHex(text, key), first);
  EXPECT_EQ(key, "abababab");

  std::string k = "xyz";
  int16_t position = 7;
  // Positions count from 1, so the 7th character of "xyzxyzx" is "x". The result is its code
  // written in decimal digits.
  EXPECT_EQ(enc.fGetKeyMod(position, k), "120");  // "x"
  EXPECT_EQ(k, "xyzxyzxyzxyz");
  EXPECT_EQ(position, 7);
  position = 2;
  EXPECT_EQ(enc.fGetKeyMod(position, k), "121");

  // An empty text leaves the key alone; so does an empty key everywhere.
  std::string empty, key3 = "ab";
  EXPECT_EQ(enc.fEncrypt(empty, key3), "");
  EXPECT_EQ(key3, "ab");
  std::string none;
  std::string some = "text";
  EXPECT_EQ(enc.fMakeHex(some, none), "");
  EXPECT_EQ(enc.fMakeStr(some, none), "");
  EXPECT_EQ(enc.fEncrypt(some, none), "");
  EXPECT_EQ(enc.fDecrypt(some, none), Variant(""));
  EXPECT_EQ(none, "");
}

TEST(EncoderRoundTrip, PrintableAndAccentedTexts) {
  Encoder enc;
  for (std::string text : {std::string("The quick brown fox, 42!"),
                           std::string("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                       "e \xE2\x82\xAC"
                                       "5"),
                           std::string("\xC3\xBF\xC3\xBF\xC3\xBF"), std::string(1, '\0')}) {
    // Seven characters but eight bytes in UTF-8, so a key measured in bytes would fall out of step
    // with the text.
    std::string key =
        "s\xC3\xA9"
        "cret!";
    std::string code = enc.fEncrypt(text, key);
    // Two digits for each UTF-16 unit; text::Len is used because size() would count the accented
    // letters as two bytes or more.
    EXPECT_EQ(text::Len(code), 2 * text::Len(text));
    // The first key may have grown during fEncrypt. Decrypting with a new copy shows that the
    // caller's original short key is enough.
    std::string fresh_key =
        "s\xC3\xA9"
        "cret!";
    EXPECT_EQ(enc.fDecrypt(code, fresh_key), Variant(text)) << code;
  }
}

TEST(EncoderErrors, NumbersAsTheInterfaceRaisesThem) {
  Encoder enc;
  std::string key = "k", empty_key;
  // 32766 characters pass and 32767 overflow. fEncrypt doubles the length, so its edge is at half:
  // 16383 gives 32766 digits, while 16384 would give 32768.
  std::string max(32766, 'a'), over(32767, 'a');
  std::string half(16383, 'a'), half_over(16384, 'a');
  int16_t zero = 0, one = 1;
  std::string bad_pair = "4G";
  // A number of 0 means the call raises nothing. Under an empty key fMakeHex returns before the
  // length matters, yet fDecrypt still overflows, so the cases pin down the order of those checks
  // too.
  const struct {
    const char* name;
    // The calls hold the locals above by reference and share them. The key may have grown by a
    // later case, which changes nothing, as it is "k" throughout.
    std::function<void()> call;
    int number;
  } kCases[] = {
      {"key mod position 0", [&] { enc.fGetKeyMod(zero, key); }, kErrInvalidArgument},
      {"key mod empty key", [&] { enc.fGetKeyMod(one, empty_key); }, kErrInvalidArgument},
      {"not hexadecimal", [&] { enc.fMakeStr(bad_pair, key); }, kErrTypeMismatch},
      {"split 32767", [&] { enc.fSplitInfo(over); }, kErrOverflow},
      {"zip 32767", [&] { enc.fZipInfo(over); }, kErrOverflow},
      {"hex 32767", [&] { enc.fMakeHex(over, key); }, kErrOverflow},
      {"hex 32767 empty key", [&] { enc.fMakeHex(over, empty_key); }, 0},
      {"decrypt 32767 empty key", [&] { enc.fDecrypt(over, empty_key); }, kErrOverflow},
      {"split 32766", [&] { enc.fSplitInfo(max); }, 0},
      {"encrypt 16383", [&] { enc.fEncrypt(half, key); }, 0},
      {"encrypt 16384", [&] { enc.fEncrypt(half_over, key); }, kErrOverflow},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(testing::AutomationErrorNumber(c.call), c.number) << c.name;
}

TEST(EncoderRegistration, InterfaceOrderAndKeyWriteBack) {
  const automation::ClassInfo* info = automation::FindClass("Encoder");
  ASSERT_NE(info, nullptr);
  // The whole list is compared, order included, and the indexes 0 and 6 below rely on it.
  EXPECT_EQ(testing::MemberNames(*info),
            (std::vector<std::string>{"fGetKeyMod", "fMakeHex", "fMakeStr", "fSplitInfo",
                                      "fZipInfo", "fEncrypt", "fDecrypt"}));
  EXPECT_EQ(info->members[0].method->params[0].type, automation::ParamType::kInteger);
  EXPECT_EQ(info->members[6].method->result, automation::ParamType::kVariant);

  ObjectPtr enc = automation::CreateObject("mervox170100.encoder");
  std::vector<Variant> args = {Variant("hello"), Variant("ab")};
  Variant code = automation::Invoke(enc, "fEncrypt", automation::InvokeKind::kMethod, args);
  EXPECT_EQ(args[0], Variant("hello"));
  EXPECT_EQ(args[1], Variant("abababab"));
  // Uses the short key again rather than the lengthened one now in args[1].
  std::vector<Variant> back = {code, Variant("ab")};
  EXPECT_EQ(automation::Invoke(enc, "fDecrypt", automation::InvokeKind::kMethod, back),
            Variant("hello"));
}

}  // namespace
}  // namespace mervox
