// The collation of the text columns orders as its rule says, byte by byte:
// trailing blanks dropped, ASCII letters folded, every other byte as it is,
// the shorter text first. Its comparison reads eight bytes at a time; here it
// is compared with the rule written out plainly, on edge texts and on many
// random ones, and through the engine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/sqlite_dialect/functions.h"

namespace mervox::db::sqlite {
namespace {

// The rule, one byte at a time.
int PlainCompare(std::string_view a, std::string_view b) {
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
  };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Sign(int v) { return (v > 0) - (v < 0); }

void ExpectSameOrder(const std::string& a, const std::string& b) {
  const int expected = PlainCompare(a, b);
  EXPECT_EQ(Sign(CompareNoCase(a, b)), expected)
      << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
  EXPECT_EQ(Sign(CompareNoCase(b, a)), -expected)
      << testing::PrintToString(b) << " vs " << testing::PrintToString(a);
}

TEST(Collation, EdgeTexts) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {"",
                                          " ",
                                          "  ",
                                          "a",
                                          "A",
                                          "a ",
                                          "A  ",
                                          " a",
                                          "a\t",
                                          "a\tb",
                                          "a\0b"s,
                                          "a\0"s,
                                          "A\0B"s,
                                          "Quill ",
                                          "quill",
                                          "QUILL",
                                          "quil",
                                          "quilt",
                                          "@",
                                          "[",
                                          "`",
                                          "{",
                                          "Z",
                                          "z",
                                          "^",
                                          "_",
                                          "\x7f",
                                          "\x80",
                                          "\xff",
                                          "\xc3\xa9",
                                          "\xc3\x89",
                                          "\xc3\xa9t\xc3\xa9",
                                          "\xc3",
                                          "\xe2\x82\xac",
                                          "\xdf",
                                          "de Vries",
                                          "De Vries",
                                          "Evans",
                                          "evans ",
                                          "12",
                                          "012",
                                          "1 2",
                                          "6B29FC40-CA47-1067-B31D-00DD010662DA",
                                          "6b29fc40-ca47-1067-b31d-00dd010662da",
                                          "6B29FC40-CA47-1067-B31D-00DD010662DB",
                                          "6B29FC40-CA47-1067-B31D-00DD010662D",
                                          "6B29FC40-CA47-1067-B31D-00DD010662DA ",
                                          "abcdefgh",
                                          "ABCDEFGH",
                                          "abcdefgH",
                                          "abcdefg",
                                          "abcdefghi",
                                          "abcdefgh ",
                                          "abcdefgh\t",
                                          "abcdefghijklmnop",
                                          "ABCDEFGHIJKLMNOp",
                                          "abcdefghijklmnoq",
                                          "abcdefghijklmno@",
                                          "abcdefghijklmno[",
                                          "ABCDEFGH@ABCDEFG",
                                          "abcdefgh`abcdefg"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) ExpectSameOrder(a, b);
  }
}

// Every byte value in every position, against the bytes at the edges of the
// letters, in texts of lengths around the words: shorter than one, one, one
// and a bit (the last word overlaps the first), two and a bit. A changed last
// byte may also be a blank that is dropped, or the other text may end there.
TEST(Collation, EveryByteInEveryPosition) {
  const std::string letters = "aBcDeFgHiJkLmNoPqRsTuVwXy";
  for (size_t length : {1, 2, 7, 8, 9, 15, 16, 17, 23, 25}) {
    const std::string base = letters.substr(0, length);
    for (size_t at = 0; at < base.size(); ++at) {
      for (int x = 0; x < 256; ++x) {
        std::string a = base;
        a[at] = static_cast<char>(x);
        for (int y : {0x00, 0x01, 0x20, 0x40, 0x41, 0x5a, 0x5b, 0x60, 0x61, 0x7a, 0x7b, 0x7f, 0x80,
                      0xc1, 0xda, 0xe1, 0xfa, 0xff, x ^ 0x20}) {
          std::string b = base;
          b[at] = static_cast<char>(y);
          ExpectSameOrder(a, b);
          ExpectSameOrder(a, b.substr(0, at));
          ExpectSameOrder(a + std::string(length % 3, ' '), b);
        }
        if (HasFailure()) return;
      }
    }
  }
}

// Texts from bytes that lie at the edges of the letters, often sharing long
// prefixes, and then one changed in a byte, in case or in its end.
TEST(Collation, RandomTexts) {
  std::mt19937 random(20240305);
  const std::string alphabet =
      std::string("AZaz@[`{ \t\x7f\x80\xc3\xa9\xff\x01_-0", 19) + std::string(1, '\0') + "QqMmEe";
  auto text = [&](size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int n = 0; n < 200000; ++n) {
    std::string a = text(random() % 40);
    std::string b = a;
    switch (random() % 5) {
      case 0:
        b = text(random() % 40);
        break;
      case 1:
        if (!b.empty()) b[random() % b.size()] = alphabet[random() % alphabet.size()];
        break;
      case 2:
        for (char& c : b) {
          if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
        }
        break;
      case 3:
        b.append(random() % 4, ' ');
        break;
      default:
        b.resize(random() % (b.size() + 1));
        break;
    }
    ExpectSameOrder(a, b);
    if (HasFailure()) return;
  }
}

// The engine orders and compares by it under both names it is registered as.
TEST(Collation, TheEngineOrdersByIt) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(RegisterCollation(db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "CREATE TABLE t (v TEXT COLLATE MERVOX_NOCASE)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::mt19937 random(7);
  const std::string alphabet = "AaBbZz@[`{ -\xc3\xa9";
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
  std::vector<std::string> texts;
  for (int n = 0; n < 2000; ++n) {
    std::string s = "Prefix-of-Twenty-ch";
    for (size_t i = random() % 12; i > 0; --i) s += alphabet[random() % alphabet.size()];
    texts.push_back(s);
    sqlite3_bind_text(insert, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  for (const char* order :
       {"SELECT v FROM t ORDER BY v", "SELECT v FROM t ORDER BY v COLLATE NOCASE"}) {
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, order, -1, &select, nullptr), SQLITE_OK);
    std::vector<std::string> ordered;
    while (sqlite3_step(select) == SQLITE_ROW) {
      ordered.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                           sqlite3_column_bytes(select, 0));
    }
    sqlite3_finalize(select);
    ASSERT_EQ(ordered.size(), texts.size());
    for (size_t i = 1; i < ordered.size(); ++i) {
      EXPECT_LE(PlainCompare(ordered[i - 1], ordered[i]), 0) << order << " at " << i;
    }
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace mervox::db::sqlite
