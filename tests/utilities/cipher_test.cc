// The string cipher under CipherKey and the connection-string builder: round
// trips, the code page both ways, the range errors, the empty key and the
// password written back.
#include "mervox/cipher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/error.h"
#include "mervox/text.h"
#include "support/automation_error.h"
#include "support/settings_scope.h"

namespace mervox {
namespace {

// Pins the cipher key for each test. Enciphering adds the code of a key letter to the code of each
// character and deciphering subtracts it, starting the key again when it runs out; the expected
// values below follow from that sum.
class CipherTest : public ::testing::Test {
 protected:
  // Takes the text by value so that a test can pass a literal while the method gets a named
  // string.
  Variant Encrypt(std::string text) { return decrypt().fEncryptString(text); }
  Variant Decrypt(std::string text) { return decrypt().fDecryptString(text); }
  testing::SettingsScope settings_;  // CipherKey "KettleHarbours"
};

TEST_F(CipherTest, RoundTripsAroundTheKeyLength) {
  const std::string alphabet = "Az09Qm7Tr2Xk5bWp8Lc3Nd6Ye1";
  // The key has 14 letters: the lengths stop just before its end, at it and just after it, and 29
  // starts a third pass. No sum can leave the code page, as the largest letters, "z" (122) and "u"
  // (117), give 239.
  for (size_t n : {1u, 13u, 14u, 15u, 29u}) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += alphabet[i % alphabet.size()];
    Variant code = Encrypt(text);
    ASSERT_TRUE(code.IsString()) << n;
    EXPECT_NE(code.AsString(), text);
    // Counts characters, not bytes: a code above 127 takes two or three bytes in UTF-8.
    EXPECT_EQ(mervox::text::Len(code.AsString()), n);
    EXPECT_EQ(Decrypt(code.AsString()), Variant(text)) << n;
  }
  EXPECT_EQ(Encrypt(""), Variant());
  EXPECT_EQ(Decrypt(""), Variant(false));
}

TEST_F(CipherTest, CodesAreWindows1252BothWays) {
  // "5" (53) + "K" (75) = 128, the euro sign; "6" gives 129, which the code page
  // maps to U+0081. The key's second letter "e" (101) pairs with the second character.
  EXPECT_EQ(Encrypt("5"), Variant("\xE2\x82\xAC"));
  EXPECT_EQ(Encrypt("6"), Variant("\xC2\x81"));
  // Deciphering must map the character back to its code page byte before subtracting: the euro
  // sign is 128, and 128 - 75 = 53 is "5".
  EXPECT_EQ(Decrypt("\xE2\x82\xAC"), Variant("5"));
  EXPECT_EQ(Decrypt("\xC2\x81"), Variant("6"));
  EXPECT_EQ(Encrypt("AA"), Variant("\xC5\x92\xC2\xA6"));  // 140 is U+0152, 166 U+00A6
}

TEST_F(CipherTest, RangeLengthAndKeyErrors) {
  // One character on each side of the length limit. "A" plus any key letter stays within the code
  // page (65 + 117 = 182 at most), so only the length can make a difference.
  const std::string max(32767, 'A'), over(32768, 'A');
  struct Case {
    const char* name;
    std::function<void()> call;
    int number;
  };
  // The number 0 stands for a call that raises nothing. The first two cases leave the range 0 to
  // 255 at either end: 233 + 75 = 308 and 65 - 75 = -10.
  const Case kCases[] = {
      {"e acute + K is 308", [&] { Encrypt("\xC3\xA9"); }, kErrInvalidArgument},
      {"A - K is below 0", [&] { Decrypt("A"); }, kErrInvalidArgument},
      {"32767 characters", [&] { Encrypt(max); }, 0},
      {"32768 characters", [&] { Encrypt(over); }, kErrOverflow},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(testing::AutomationErrorNumber(c.call), c.number) << c.name;

  LibrarySettings no_key;
  no_key.cipher_key = "";
  // Replaces the fixture's settings for the rest of this test; the fixture's destructor clears
  // them.
  settings_.Set(no_key);
  EXPECT_AUTOMATION_ERROR(Encrypt("abc"), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(Decrypt(""), kErrInvalidArgument);
}

// A key of two letters makes the repeat visible: the third "A" meets the first letter again and
// gets the same code as the first.
TEST_F(CipherTest, KeyComesFromTheSettings) {
  LibrarySettings other;
  other.cipher_key = "ab";
  settings_.Set(other);
  EXPECT_EQ(Encrypt("AAA"), Variant("\xC2\xA2\xC2\xA3\xC2\xA2"));  // 65+97, 65+98, 65+97
  EXPECT_EQ(Decrypt("\xC2\xA2\xC2\xA3\xC2\xA2"), Variant("AAA"));
}

// The last argument decides whether the password is deciphered first. Password and flag are
// variables because the method can write to its arguments, which the checks after each call look
// at.
TEST_F(CipherTest, AssembleStringWithAndWithoutDeciphering) {
  OleDB builder;
  std::string server = "db;1", user = "web", database = "site";
  std::string password = "plain";
  bool no = false, yes = true;
  EXPECT_EQ(builder.fAssembleString(server, user, password, database, no),
            Variant("Driver=SQL Server;server=db;1;uid=web;pwd=plain;database=site;"));
  EXPECT_EQ(password, "plain");
  EXPECT_EQ(server, "db;1");

  // At 21 characters it is longer than the key, so deciphering inside the builder has to repeat
  // the key as well.
  const std::string long_password = "AVeryLongPassword2024";
  std::string enciphered = Encrypt(long_password).AsString();
  EXPECT_EQ(
      builder.fAssembleString(server, user, enciphered, database, yes),
      Variant("Driver=SQL Server;server=db;1;uid=web;pwd=" + long_password + ";database=site;"));
  // The caller's variable now holds the plain password. Passing it again with the flag set would
  // decipher plain text.
  EXPECT_EQ(enciphered, long_password);
  EXPECT_TRUE(yes);

  std::string empty;
  EXPECT_EQ(builder.fAssembleString(server, user, empty, database, yes),
            Variant("Driver=SQL Server;server=db;1;uid=web;pwd=;database=site;"));

  // A password that does not decipher raises and stays as it was.
  std::string bad = "A";
  EXPECT_AUTOMATION_ERROR(builder.fAssembleString(server, user, bad, database, yes),
                          kErrInvalidArgument);
  // The argument is written only after deciphering succeeds; here 65 - 75 is below 0 and raises
  // first.
  EXPECT_EQ(bad, "A");
}

// Calls the same methods by name through the registry, where arguments travel as Variants and
// results are written back into the vector.
TEST_F(CipherTest, LateBound) {
  ObjectPtr cipher = automation::CreateObject("mervox170100.decrypt");
  std::vector<Variant> args = {Variant("5")};
  EXPECT_EQ(automation::Invoke(cipher, "fEncryptString", automation::InvokeKind::kMethod, args),
            Variant("\xE2\x82\xAC"));
  EXPECT_EQ(args[0], Variant("5"));

  ObjectPtr builder = automation::CreateObject("mervox170100.OleDB");
  // The flag is given as text on purpose: it has to be converted to a Boolean for the call, and
  // the converted value comes back in assemble[4].
  std::vector<Variant> assemble = {Variant("srv"), Variant("u"), Variant("\xE2\x82\xAC"),
                                   Variant("d"), Variant("True")};
  EXPECT_EQ(
      automation::Invoke(builder, "fAssembleString", automation::InvokeKind::kMethod, assemble),
      Variant("Driver=SQL Server;server=srv;uid=u;pwd=5;database=d;"));
  // The euro sign was deciphered to "5" and written back, just as in the direct call.
  EXPECT_EQ(assemble[2], Variant("5"));
  EXPECT_EQ(assemble[4], Variant(true));
}

}  // namespace
}  // namespace mervox
