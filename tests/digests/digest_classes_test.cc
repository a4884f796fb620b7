// The digest classes through their typed API: published vectors, block boundaries,
// how a text becomes bytes, and what happens to the caller's variable.
#include <gtest/gtest.h>

#include <string>

#include "digests/openssl_reference.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

namespace mervox {
namespace {

using digests::reference::RefMd5;
using digests::reference::RefSha1;
using digests::reference::RefSha256;

std::string Md5Of(std::string text) { return cMD5().md5(text); }
std::string Sha1Of(std::string text) { return cSHA1().SHA1(text); }
std::string Sha256Of(std::string text) { return CSHA256().SHA256(text); }

struct Vector {
  std::string text;
  std::string digest;
};

TEST(DigestVectors, Md5Rfc1321Suite) {
  const Vector kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Vector& v : kCases) EXPECT_EQ(Md5Of(v.text), v.digest) << v.text.size();
}

TEST(DigestVectors, Sha1Fips180_1) {
  const Vector kCases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  for (const Vector& v : kCases) EXPECT_EQ(Sha1Of(v.text), v.digest) << v.text.size();
}

TEST(DigestVectors, Sha256Fips180_2) {
  const Vector kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& v : kCases) EXPECT_EQ(Sha256Of(v.text), v.digest) << v.text.size();
}

// 55 bytes leave room for 0x80 and the length in one block, 56 do not; 64 is one
// whole block followed by a padding block; 3000 is longer than two 1024-byte steps.
TEST(DigestVectors, BlockBoundaries) {
  for (size_t n : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 3000u}) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('0' + i % 75);
    EXPECT_EQ(Md5Of(text), RefMd5(text)) << n;
    EXPECT_EQ(Sha1Of(text), RefSha1(text)) << n;
    EXPECT_EQ(Sha256Of(text), RefSha256(text)) << n;
  }
}

// Each row: a text, the bytes MD5 and SHA-256 hash (low byte of each UTF-16 unit)
// and the bytes SHA-1 hashes (the Windows-1252 code of each UTF-16 unit, "?"
// where it has none), both written out byte by byte.
TEST(DigestBytes, TextBecomesBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::string low_bytes;
    std::string ansi;
  };
  const Case kCases[] = {
      {"euro", "\xE2\x82\xAC", "\xAC", "\x80"},
      {"e acute", "caf\xC3\xA9", "caf\xE9", "caf\xE9"},
      {"U+0100", "\xC4\x80", std::string(1, '\0'), "?"},
      {"U+00FF", "\xC3\xBF", "\xFF", "\xFF"},
      {"embedded U+0000", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
      {"only U+0000", std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0')},
      {"Greek alpha", "\xCE\xB1", "\xB1", "?"},
      // Outside the BMP: two UTF-16 units (D83D DE00), two characters, each "?".
      {"emoji", "\xF0\x9F\x98\x80", std::string("\x3D\x00", 2), "??"},
      // 55 characters of which the last two are one emoji: 56 bytes, two blocks.
      {"emoji ends 55 units", std::string(53, 'a') + "\xF0\x9F\x98\x80",
       std::string(53, 'a') + std::string("\x3D\x00", 2), std::string(53, 'a') + "??"},
      {"emoji ends 56 units", std::string(54, 'a') + "\xF0\x9F\x98\x80",
       std::string(54, 'a') + std::string("\x3D\x00", 2), std::string(54, 'a') + "??"},
      {"non-ASCII last", "abcdefgh\xC3\xA9", "abcdefgh\xE9", "abcdefgh\xE9"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Md5Of(c.text), RefMd5(c.low_bytes)) << c.name;
    EXPECT_EQ(Sha256Of(c.text), RefSha256(c.low_bytes)) << c.name;
    EXPECT_EQ(Sha1Of(c.text), RefSha1(c.ansi)) << c.name;
  }
}

TEST(DigestBytes, LongNonAsciiText) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "\xC3\xA9\xE2\x82\xAC";  // "é€"
  std::string low, ansi;
  for (int i = 0; i < 100000; ++i) {
    low += "\xE9\xAC";
    ansi += "\xE9\x80";
  }
  EXPECT_EQ(Md5Of(text), RefMd5(low));
  EXPECT_EQ(Sha256Of(text), RefSha256(low));
  EXPECT_EQ(Sha1Of(text), RefSha1(ansi));
}

TEST(DigestCalls, Md5AndSha256LeaveTheArgumentAlone) {
  std::string text = "caf\xC3\xA9 \xE2\x82\xAC";
  const std::string before = text;
  cMD5 md5;
  CSHA256 sha256;
  const std::string first = md5.md5(text);
  EXPECT_EQ(text, before);
  EXPECT_EQ(md5.md5(text), first);
  EXPECT_EQ(cMD5().md5(text), first);
  const std::string first256 = sha256.SHA256(text);
  EXPECT_EQ(text, before);
  EXPECT_EQ(sha256.SHA256(text), first256);
}

TEST(DigestCalls, Sha1EmptiesTheArgument) {
  cSHA1 sha1;
  std::string text = "abc";
  EXPECT_EQ(sha1.SHA1(text), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(text, "");
  // The same variable again: now the empty text.
  EXPECT_EQ(sha1.SHA1(text), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
  EXPECT_EQ(text, "");
  // A long text first leaves nothing behind for a short one.
  std::string long_text(3000, 'x');
  sha1.SHA1(long_text);
  std::string again = "abc";
  EXPECT_EQ(sha1.SHA1(again), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

}  // namespace
}  // namespace mervox
