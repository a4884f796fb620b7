/*
 * Reads SQLite result columns into Variants. ColumnValue takes the declared type's class and the
 * storage class of the value in the row; each case returns when the two fit, and otherwise breaks
 * to StoredValue, which goes by storage alone. Dates pass through ParseIsoDate and reals in
 * decimal columns through FixedText.
 */
#include "db/sqlite_dialect/values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/declared_type.h"

namespace mervox::db::sqlite {
namespace {

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const unsigned char* p = sqlite3_column_text(stmt, col);
  // The byte count is asked after the text, since fetching the text may convert the value and
  // change its size. Using the count also keeps any zero bytes inside the text.
  int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

// The value as stored (of storage class stored), for columns without a
// declared type.
Variant StoredValue(sqlite3_stmt* stmt, int col, int stored) {
  switch (stored) {
    case SQLITE_INTEGER:
      return LongOrDouble(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(stmt, col));
    case SQLITE_NULL:
      return Variant::Null();
    default:
      return Variant(ColumnText(stmt, col));
  }
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 has none.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads exactly n digits at s[pos].
bool Digits(std::string_view s, size_t pos, size_t n, int* out) {
  // The length check comes first, so callers may pass a position at or past the end. The output is
  // written only when all n characters are digits.
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

}  // namespace

Variant LongOrDouble(int64_t v) {
  // 2147483647 stays a Long and 2147483648 becomes a Double. Past 2^53 the Double may be rounded.
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
  return Variant(static_cast<double>(v));
}

std::string FixedText(double d) {
  // Tiny values need even more room: 5e-324 takes 326 characters, and a sign adds one. to_chars
  // writes no terminator, so the length comes from res.ptr.
  char buf[400];  // fixed notation of the largest double
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

bool ParseIsoDate(std::string_view s, DateParts* out) {
  DateParts p{};
  // The size test stands before s[4] and s[7] are read, so a short text fails without an access
  // past its end.
  if (!Digits(s, 0, 4, &p.year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, &p.month) ||
      s[7] != '-' || !Digits(s, 8, 2, &p.day)) {
    return false;
  }
  size_t pos = 10;
  if (pos < s.size()) {
    if ((s[pos] != ' ' && s[pos] != 'T') || !Digits(s, pos + 1, 2, &p.hour) ||
        pos + 3 >= s.size() || s[pos + 3] != ':' || !Digits(s, pos + 4, 2, &p.minute)) {
      return false;
    }
    pos += 6;
    if (pos < s.size()) {
      if (s[pos] != ':' || !Digits(s, pos + 1, 2, &p.second)) return false;
      pos += 3;
      if (pos < s.size()) {
        if (s[pos] != '.' || pos + 1 >= s.size()) return false;
        // The scale runs 100, 10, 1, then 0, so ".5" gives 500 and ".1239" gives 123; later digits
        // add nothing but must still be digits.
        int scale = 100;
        for (++pos; pos < s.size(); ++pos) {
          if (s[pos] < '0' || s[pos] > '9') return false;
          p.millisecond += (s[pos] - '0') * scale;
          scale /= 10;
        }
      }
    }
  }
  // The month's range is tested before DaysInMonth, which uses it as an array index. 2024-02-29
  // passes and 2023-02-29 fails.
  if (p.year < 100 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > DaysInMonth(p.year, p.month) || p.hour > 23 || p.minute > 59 || p.second > 59) {
    return false;
  }
  *out = p;
  return true;
}

DeclaredType ColumnDeclaredType(sqlite3_stmt* stmt, int col) {
  // SQLite has no declared type for an expression, only for a column taken straight from a table,
  // so a computed result is read as stored.
  const char* decl = sqlite3_column_decltype(stmt, col);
  return decl ? ClassifyDeclaredType(decl) : DeclaredType::kNone;
}

Variant ColumnValue(sqlite3_stmt* stmt, int col) {
  if (sqlite3_column_type(stmt, col) == SQLITE_NULL) return Variant::Null();
  return ColumnValue(stmt, col, ColumnDeclaredType(stmt, col));
}

Variant ColumnValue(sqlite3_stmt* stmt, int col, DeclaredType declared) {
  int stored = sqlite3_column_type(stmt, col);
  if (stored == SQLITE_NULL) return Variant::Null();
  bool is_int = stored == SQLITE_INTEGER, is_real = stored == SQLITE_FLOAT;
  switch (declared) {
    case DeclaredType::kNone:
      break;
    case DeclaredType::kBoolean:
      if (is_int) return Variant(sqlite3_column_int64(stmt, col) != 0);
      if (is_real) return Variant(sqlite3_column_double(stmt, col) != 0);
      break;
    case DeclaredType::kInteger:
      if (is_int) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, col);
        // A value beyond 16 bits falls through to StoredValue: 40000 comes back as a Long.
        if (v >= INT16_MIN && v <= INT16_MAX) return Variant(static_cast<int16_t>(v));
      }
      break;
    case DeclaredType::kLong:
      break;  // as stored: Long, Double outside 32 bits
    case DeclaredType::kDate:
      if (stored == SQLITE_TEXT) {
        DateParts p;
        if (ParseIsoDate(ColumnText(stmt, col), &p)) {
          return Variant(
              MakeDate(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond));
        }
      }
      break;
    case DeclaredType::kCurrency: {
      constexpr double kLimit = 922337203685477.0;  // the range of Currency
      double v = is_int ? static_cast<double>(sqlite3_column_int64(stmt, col))
                        : sqlite3_column_double(stmt, col);
      // Currency counts ten-thousandths in 64 bits, and the limit keeps the multiplication from
      // overflowing. The integer 5 becomes 50000 without passing through a double; the real 12.34
      // is rounded to 123400.
      if ((is_int || is_real) && std::fabs(v) < kLimit) {
        if (is_int) return Variant(Currency{sqlite3_column_int64(stmt, col) * 10000});
        return Variant(Currency{std::llround(v * 10000)});
      }
      break;
    }
    case DeclaredType::kDouble:
      if (is_int || is_real) return Variant(sqlite3_column_double(stmt, col));
      break;
    case DeclaredType::kDecimal:
      // Integers are written out directly, because a double would lose digits past 2^53.
      if (is_int) return Variant(Decimal{std::to_string(sqlite3_column_int64(stmt, col))});
      if (is_real) return Variant(Decimal{FixedText(sqlite3_column_double(stmt, col))});
      break;
    case DeclaredType::kText:
      // Numbers in a text column also come back as String, since SQLite converts them when asked
      // for text.
      return Variant(ColumnText(stmt, col));
  }
  return StoredValue(stmt, col, stored);
}

}  // namespace mervox::db::sqlite
