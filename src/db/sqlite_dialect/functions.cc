#include "db/sqlite_dialect/functions.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "db/sqlite_dialect/values.h"
#include "mervox/env.h"
#include "mervox/variant.h"

namespace mervox::db::sqlite {
namespace {

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view ValueText(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string_view(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v))
           : std::string_view();
}

// A date argument: ISO text, another date text the library reads, or a number
// of days since 1900-01-01 as SQL Server takes it. False when it is none.
bool DateArgument(sqlite3_value* v, DateParts* out) {
  int type = sqlite3_value_type(v);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    constexpr double kDay1900 = 2;  // 1900-01-01 as an OLE date
    double days = sqlite3_value_double(v);
    if (!(days > -53690 && days < 2958464)) return false;  // 1753-01-01 .. 9999-12-31
    *out = SplitDate(Date{days + kDay1900});
    return true;
  }
  std::string_view text = ValueText(v);
  if (ParseIsoDate(text, out)) return true;
  try {
    *out = SplitDate(CDate(Variant(text)));
    return true;
  } catch (const AutomationError&) {
    return false;
  }
}

// Whole days of a civil date on the platform's day count.
int64_t DayNumber(int y, int m, int d) { return static_cast<int64_t>(MakeDate(y, m, d).oa); }

void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* state = static_cast<BatchState*>(sqlite3_user_data(ctx));
  std::string now = IsoDateText(state->now ? *state->now : CurrentClock().Now(), true);
  sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

void ScopeIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* state = static_cast<BatchState*>(sqlite3_user_data(ctx));
  if (state->identity) {
    sqlite3_result_int64(ctx, *state->identity);
  } else {
    sqlite3_result_null(ctx);
  }
}

void DateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string part = Lower(ValueText(argv[0]));
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  DateParts a, b;
  if (!DateArgument(argv[1], &a) || !DateArgument(argv[2], &b)) {
    sqlite3_result_error(
        ctx, "Conversion failed when converting date and/or time from character string.", -1);
    return;
  }
  int64_t days = DayNumber(b.year, b.month, b.day) - DayNumber(a.year, a.month, a.day);
  int64_t hours = days * 24 + (b.hour - a.hour);
  int64_t minutes = hours * 60 + (b.minute - a.minute);
  int64_t result;
  if (part == "d" || part == "dd" || part == "day") {
    result = days;
  } else if (part == "m" || part == "mm" || part == "month") {
    result = (b.year - a.year) * 12 + (b.month - a.month);
  } else if (part == "yy" || part == "yyyy" || part == "year") {
    result = b.year - a.year;
  } else if (part == "hh" || part == "hour") {
    result = hours;
  } else if (part == "mi" || part == "minute") {
    result = minutes;
  } else if (part == "ss" || part == "second") {
    result = minutes * 60 + (b.second - a.second);
  } else {
    std::string msg = "'" + part + "' is not a recognized datediff option.";
    sqlite3_result_error(ctx, msg.c_str(), -1);
    return;
  }
  sqlite3_result_int64(ctx, result);
}

// convert(type, x[, style]): to a character type, x as text, a date in style 106
// as "dd Mon yyyy"; to an integer type, x as an integer; to other types, x.
void Convert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  sqlite3_value* x = argv[1];
  if (sqlite3_value_type(x) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string type = Lower(ValueText(argv[0]));
  type = type.substr(0, type.find('('));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  bool to_text = type == "char" || type == "varchar" || type == "nchar" || type == "nvarchar" ||
                 type == "text" || type == "ntext";
  if (to_text) {
    DateParts p;
    if (argc == 3 && sqlite3_value_int(argv[2]) == 106 && sqlite3_value_type(x) == SQLITE_TEXT &&
        DateArgument(x, &p)) {
      static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      char buf[32];
      std::snprintf(buf, sizeof buf, "%02d %s %04d", p.day, kMonths[p.month - 1], p.year);
      sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
      return;
    }
    std::string_view text = ValueText(x);
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return;
  }
  if (type == "int" || type == "smallint" || type == "tinyint" || type == "bigint") {
    if (sqlite3_value_numeric_type(x) == SQLITE_INTEGER) {
      sqlite3_result_int64(ctx, sqlite3_value_int64(x));
    } else if (sqlite3_value_type(x) == SQLITE_FLOAT) {
      sqlite3_result_int64(ctx, static_cast<int64_t>(sqlite3_value_double(x)));  // truncates
    } else {
      std::string msg = "Conversion failed when converting the value '" +
                        std::string(ValueText(x)) + "' to data type " + type + ".";
      sqlite3_result_error(ctx, msg.c_str(), -1);
    }
    return;
  }
  sqlite3_result_value(ctx, x);
}

// Bytes 'A'..'Z' of eight at once made lower case, the others as they are.
uint64_t FoldEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;                         // each byte below 0x80: no carries
  const uint64_t from_a = low7 + (0x80 - 'A') * kOnes;      // high bit where the byte is >= 'A'
  const uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit where it is > 'Z'
  const uint64_t upper = from_a & ~past_z & ~x & kHigh;     // ASCII and in A..Z
  return x | (upper >> 2);                                  // 0x80 >> 2 is the case bit
}

// The order of eight bytes of each text once folded: the first byte that
// differs decides; 0 when none does.
int CompareEight(uint64_t x, uint64_t y) {
  if (x == y) return 0;
  const uint64_t fx = FoldEight(x), fy = FoldEight(y);
  if (fx == fy) return 0;
  const int shift = std::countr_zero(fx ^ fy) & ~7;  // little-endian: the first byte
  return static_cast<int>((fx >> shift) & 0xFF) - static_cast<int>((fy >> shift) & 0xFF);
}

// Text as SQL Server compares it: letters A-Z without regard to case, as the
// built-in NOCASE does, and trailing blanks not counted, so 'Quill ' =
// 'quill'. Trimming (not padding) keeps the order of the built-in NOCASE for
// every text without trailing blanks. Eight bytes at a time where both texts
// have them: equal words are skipped, and the first byte that differs once
// folded decides, as it does byte by byte.
int CompareBytesNoCase(int n1, const unsigned char* a, int n2, const unsigned char* b) {
  while (n1 > 0 && a[n1 - 1] == ' ') --n1;
  while (n2 > 0 && b[n2 - 1] == ' ') --n2;
  const int n = n1 < n2 ? n1 : n2;
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t x = 0, y = 0;
    if (n < 8) {
      // Both padded with zeros alike: the padding never differs.
      if (n > 0) {
        std::memcpy(&x, a, n);
        std::memcpy(&y, b, n);
      }
      if (int d = CompareEight(x, y)) return d;
      return n1 - n2;
    }
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (int d = CompareEight(x, y)) return d;
    }
    if (i < n) {
      // The last eight bytes: those before i are equal once folded already.
      std::memcpy(&x, a + n - 8, 8);
      std::memcpy(&y, b + n - 8, 8);
      if (int d = CompareEight(x, y)) return d;
    }
    return n1 - n2;
  }
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (int i = 0; i < n; ++i) {
    int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return n1 - n2;
}

int CollateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
  return CompareBytesNoCase(n1, static_cast<const unsigned char*>(p1), n2,
                            static_cast<const unsigned char*>(p2));
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  return CompareBytesNoCase(
      static_cast<int>(a.size()), reinterpret_cast<const unsigned char*>(a.data()),
      static_cast<int>(b.size()), reinterpret_cast<const unsigned char*>(b.data()));
}

int RegisterCollation(sqlite3* db) {
  int rc =
      sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, CollateNoCase, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CollateNoCase, nullptr);
  }
  return rc;
}

int RegisterFunctions(sqlite3* db, BatchState* state) {
  int rc = sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, state, GetDate, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "scope_identity", 0, SQLITE_UTF8, state, ScopeIdentity,
                                 nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function(db, "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 DateDiff, nullptr, nullptr);
  }
  for (int argc : {2, 3}) {
    if (rc == SQLITE_OK) {
      rc = sqlite3_create_function(db, "convert", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   Convert, nullptr, nullptr);
    }
  }
  if (rc == SQLITE_OK) rc = RegisterCollation(db);
  return rc;
}

}  // namespace mervox::db::sqlite
