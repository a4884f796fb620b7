#include "db/odbc/odbc_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "db/sqlite_dialect/values.h"
#include "mervox/text.h"

namespace mervox::db::odbc {
namespace {

bool ParseInt64(std::string_view s, int64_t* out) {
  if (s.empty()) return false;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  auto res = std::from_chars(begin, end, *out);
  return res.ec == std::errc() && res.ptr == end;
}

bool ParseDouble(std::string_view s, double* out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, *out);
  return res.ec == std::errc() && res.ptr == end && std::isfinite(*out);
}

// A server's decimal text as Currency, rounded half away from zero to four places;
// false outside Currency's range or for anything but [-]digits[.digits].
bool ParseCurrency(std::string_view s, Currency* out) {
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  size_t dot = s.find('.');
  std::string_view whole = s.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return false;
  constexpr int64_t kMaxWhole = 922337203685477;
  int64_t w = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    if (w > kMaxWhole / 10) return false;
    w = w * 10 + (c - '0');
  }
  int64_t f = 0;
  for (size_t i = 0; i < fraction.size(); ++i) {
    char c = fraction[i];
    if (c < '0' || c > '9') return false;
    if (i < 4) f = f * 10 + (c - '0');
    if (i == 4 && c >= '5') f += 1;  // rounds; the places below it are dropped
  }
  for (size_t i = fraction.size(); i < 4; ++i) f *= 10;
  if (w > kMaxWhole) return false;
  // Unsigned, as -922337203685477.5808 has no positive counterpart.
  const uint64_t magnitude = static_cast<uint64_t>(w) * 10000 + static_cast<uint64_t>(f);
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + negative;
  if (magnitude > limit) return false;
  out->scaled = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A MONEY value of SQLite as the embedded engine reads it: an integer exactly,
// a real (which the driver may give in exponent notation) rounded to four
// places; false outside Currency's range or for a text.
bool SqliteCurrency(std::string_view s, Currency* out) {
  constexpr double kLimit = 922337203685477.0;
  int64_t i;
  double d;
  if (ParseInt64(s, &i)) {
    if (std::fabs(static_cast<double>(i)) >= kLimit) return false;
    out->scaled = i * 10000;
    return true;
  }
  if (!ParseDouble(s, &d) || std::fabs(d) >= kLimit) return false;
  out->scaled = std::llround(d * 10000);
  return true;
}

bool IsNumericSqlType(SQLSMALLINT t) {
  switch (t) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return true;
    default:
      return false;
  }
}

bool IsBinarySqlType(SQLSMALLINT t) {
  return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// The class of a column that its type name does not give, by its ODBC type.
DeclaredType FromSqlType(SQLSMALLINT t) {
  switch (t) {
    case SQL_BIT:
      return DeclaredType::kBoolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return DeclaredType::kInteger;
    case SQL_INTEGER:
    case SQL_BIGINT:
      return DeclaredType::kLong;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return DeclaredType::kDecimal;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return DeclaredType::kDouble;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
      return DeclaredType::kDate;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      return DeclaredType::kText;
    default:
      return DeclaredType::kNone;
  }
}

// A value as the engine holds it, when its declared type says nothing or
// cannot hold it: a number where the column's ODBC type is numeric, else text.
Variant AsStored(const std::string& text, SQLSMALLINT sql_type) {
  if (IsNumericSqlType(sql_type)) {
    int64_t i;
    if (ParseInt64(text, &i)) return sqlite::LongOrDouble(i);
    double d;
    if (ParseDouble(text, &d)) return Variant(d);
  }
  return Variant(text);
}

[[noreturn]] void Fail(SQLHSTMT stmt, const Redactor& redactor) {
  throw DiagnosticError(kDbErrStatement, SQL_HANDLE_STMT, stmt, redactor);
}

// Raises for a failed SQLGetData, or one whose information holds a failure
// (a truncated piece, 01004, is none).
void CheckData(SQLRETURN rc, SQLHSTMT stmt, const Redactor& redactor) {
  if (!SQL_SUCCEEDED(rc)) Fail(stmt, redactor);
  if (rc != SQL_SUCCESS_WITH_INFO) return;
  if (std::optional<DbError> failed = FailureInInfo(SQL_HANDLE_STMT, stmt, redactor)) {
    throw *failed;
  }
}

// A byte no driver writes into a text buffer: not in UTF-8, and the
// terminator comes after what it wrote.
constexpr unsigned char kUntouched = 0xFF;

// How many bytes of text a driver wrote into buf (filled with kUntouched
// before): up to the terminator before the untouched end; all of buf but the
// terminator's place when there is no such end.
size_t TextWritten(const char* buf, size_t size) {
  size_t end = size;
  while (end > 0 && static_cast<unsigned char>(buf[end - 1]) == kUntouched) --end;
  if (end > 0 && buf[end - 1] == '\0') return end - 1;
  return size - 1;
}

}  // namespace

std::vector<Column> DescribeColumns(SQLHSTMT stmt, const Redactor& redactor) {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &count))) Fail(stmt, redactor);
  std::vector<Column> columns;
  for (SQLUSMALLINT i = 1; i <= count; ++i) {
    Column c;
    SQLCHAR name[512];
    SQLSMALLINT name_length = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, i, name, sizeof name, &name_length, &c.sql_type, &size,
                                      &digits, &nullable))) {
      Fail(stmt, redactor);
    }
    c.name = text::MakeValidUtf8(
        std::string_view(reinterpret_cast<const char*>(name),
                         std::min<size_t>(std::max<SQLSMALLINT>(name_length, 0), sizeof name - 1)));
    SQLCHAR type_name[128] = {0};
    SQLSMALLINT type_length = 0;
    if (SQL_SUCCEEDED(SQLColAttribute(stmt, i, SQL_DESC_TYPE_NAME, type_name, sizeof type_name,
                                      &type_length, nullptr))) {
      c.declared = ClassifyDeclaredType(reinterpret_cast<const char*>(type_name));
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

Variant ValueFromText(const std::string& text, const Column& column, Dialect dialect) {
  DeclaredType declared = column.declared;
  if (declared == DeclaredType::kNone) {
    // The embedded engine reads such a column as stored; a server by its type.
    if (dialect == Dialect::kSqlite || IsBinarySqlType(column.sql_type)) {
      return AsStored(text, column.sql_type);
    }
    declared = FromSqlType(column.sql_type);
  }
  int64_t i;
  double d;
  switch (declared) {
    case DeclaredType::kNone:
    case DeclaredType::kText:
      return Variant(text);
    case DeclaredType::kBoolean:
      if (ParseInt64(text, &i)) return Variant(i != 0);
      if (ParseDouble(text, &d)) return Variant(d != 0);
      break;
    case DeclaredType::kInteger:
      if (ParseInt64(text, &i) && i >= INT16_MIN && i <= INT16_MAX) {
        return Variant(static_cast<int16_t>(i));
      }
      break;
    case DeclaredType::kLong:
      break;  // as stored: Long, Double outside 32 bits
    case DeclaredType::kDate: {
      DateParts p;
      if (sqlite::ParseIsoDate(text, &p)) {
        return Variant(MakeDate(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond));
      }
      break;
    }
    case DeclaredType::kCurrency: {
      Currency c;
      if (dialect == Dialect::kSqlite ? SqliteCurrency(text, &c) : ParseCurrency(text, &c)) {
        return Variant(c);
      }
      break;
    }
    case DeclaredType::kDouble:
      if (ParseDouble(text, &d)) return Variant(d);
      break;
    case DeclaredType::kDecimal:
      if (ParseInt64(text, &i)) return Variant(Decimal{std::to_string(i)});
      if (ParseDouble(text, &d)) {
        // A server's decimal keeps its exact text; SQLite holds a double.
        return Variant(Decimal{dialect == Dialect::kSqlite ? sqlite::FixedText(d) : text});
      }
      break;
  }
  // What the type cannot hold comes back as stored.
  if (ParseInt64(text, &i)) return sqlite::LongOrDouble(i);
  if (ParseDouble(text, &d)) return Variant(d);
  return Variant(text);
}

Variant ReadValue(SQLHSTMT stmt, SQLUSMALLINT number, const Column& column, Dialect dialect,
                  const Redactor& redactor) {
  SQLLEN indicator = 0;
  if (dialect == Dialect::kTsql && column.declared == DeclaredType::kDouble) {
    double d = 0;
    SQLRETURN rc = SQLGetData(stmt, number, SQL_C_DOUBLE, &d, sizeof d, &indicator);
    CheckData(rc, stmt, redactor);
    return indicator == SQL_NULL_DATA ? Variant::Null() : Variant(d);
  }
  bool binary = IsBinarySqlType(column.sql_type);
  SQLSMALLINT c_type = binary ? SQL_C_BINARY : SQL_C_CHAR;
  const SQLLEN terminator = binary ? 0 : 1;
  std::string value;
  char large[8192];
  // From SQLite most values are short: a first piece of a small buffer costs
  // less to mark, and a longer value goes on in large pieces.
  char small[256];
  char* buf = dialect == Dialect::kSqlite ? small : large;
  size_t size = dialect == Dialect::kSqlite ? sizeof small : sizeof large;
  for (;;) {
    // What the driver leaves untouched tells a piece it filled short.
    if (!binary) std::memset(buf, kUntouched, size);
    SQLRETURN rc = SQLGetData(stmt, number, c_type, buf, static_cast<SQLLEN>(size), &indicator);
    if (rc == SQL_NO_DATA) break;  // the last piece came with the call before
    CheckData(rc, stmt, redactor);
    if (indicator == SQL_NULL_DATA) return Variant::Null();
    const SQLLEN room = static_cast<SQLLEN>(size) - terminator;
    const bool more = indicator == SQL_NO_TOTAL || indicator > room;
    size_t written = static_cast<size_t>(more ? room : indicator);
    if (!binary) written = std::min(written, TextWritten(buf, size));
    value.append(buf, written);
    if (!more) break;
    buf = large;
    size = sizeof large;
  }
  if (binary) return Variant(value);
  return ValueFromText(text::MakeValidUtf8(value), column, dialect);
}

ParameterBuffers::Buffer& ParameterBuffers::Next() { return buffers_.emplace_back(); }

void ParameterBuffers::Bind(Buffer& b, SQLSMALLINT c_type, SQLSMALLINT sql_type, SQLULEN size,
                            SQLSMALLINT digits, SQLSMALLINT direction) {
  static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
  SQLPOINTER data = b.fixed;
  SQLLEN length = sizeof b.fixed;
  if (c_type == SQL_C_CHAR) {
    data = b.text.data();
    length = static_cast<SQLLEN>(b.text.size());
  } else if (c_type == SQL_C_WCHAR) {
    data = b.wide.data();
    length = static_cast<SQLLEN>(b.wide.size() * sizeof(char16_t));
  }
  SQLRETURN rc = SQLBindParameter(stmt_, ++count_, direction, c_type, sql_type, size, digits, data,
                                  length, &b.indicator);
  if (!SQL_SUCCEEDED(rc))
    throw DiagnosticError(kDbErrStatement, SQL_HANDLE_STMT, stmt_, *redactor_);
}

void ParameterBuffers::BindText(Buffer& b, std::string text) {
  if (dialect_ == Dialect::kTsql) {
    // Wide, so that what the server's code page lacks still reaches nvarchar.
    b.wide = text::ToUtf16(text);
    b.indicator = static_cast<SQLLEN>(b.wide.size() * sizeof(char16_t));
    SQLULEN size = std::max<SQLULEN>(b.wide.size(), 1);
    Bind(b, SQL_C_WCHAR, b.wide.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, size, 0);
    return;
  }
  b.text = std::move(text);
  b.indicator = static_cast<SQLLEN>(b.text.size());
  SQLULEN size = std::max<SQLULEN>(b.text.size(), 1);
  SQLSMALLINT sql_type = b.text.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
  Bind(b, SQL_C_CHAR, sql_type, size, 0);
}

void ParameterBuffers::BindReturnValue() {
  Buffer& b = Next();
  return_value_ = &b;
  b.indicator = 0;
  Bind(b, SQL_C_SLONG, SQL_INTEGER, 0, 0, SQL_PARAM_OUTPUT);
}

int32_t ParameterBuffers::ReturnValue() const {
  if (!return_value_ || return_value_->indicator == SQL_NULL_DATA) return 0;
  int32_t v;
  std::memcpy(&v, return_value_->fixed, sizeof v);
  return v;
}

void ParameterBuffers::BindInput(const Parameter& p) {
  const Variant& v = p.value;
  Buffer& b = Next();
  auto put = [&](const auto& value) {
    static_assert(sizeof value <= sizeof b.fixed);
    std::memcpy(b.fixed, &value, sizeof value);
    b.indicator = 0;
  };
  const bool null = v.IsNull() || v.IsEmpty();
  if (null) b.indicator = SQL_NULL_DATA;
  const bool sqlite = dialect_ == Dialect::kSqlite;
  switch (p.type) {
    case ParamType::Integer:
      if (!null) put(static_cast<SQLINTEGER>(CInt(v)));
      Bind(b, SQL_C_SLONG, sqlite ? SQL_INTEGER : SQL_SMALLINT, 0, 0);
      break;
    case ParamType::Long:
      if (!null) put(static_cast<SQLINTEGER>(CLng(v)));
      Bind(b, SQL_C_SLONG, SQL_INTEGER, 0, 0);
      break;
    case ParamType::Double:
      if (!null) put(CDbl(v));
      Bind(b, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0);
      break;
    case ParamType::Currency:
      if (sqlite) {  // the embedded engine binds a double
        if (!null) put(static_cast<double>(CCur(v).scaled) / 10000.0);
        Bind(b, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0);
      } else {
        // Currency's own text is exact ("-12.5"), with '.' whatever the locale.
        if (!null) b.text = CStr(Variant(CCur(v)));
        if (!null) b.indicator = static_cast<SQLLEN>(b.text.size());
        Bind(b, SQL_C_CHAR, SQL_DECIMAL, 19, 4);
      }
      break;
    case ParamType::Boolean:
      if (sqlite) {
        if (!null) put(static_cast<SQLINTEGER>(CBool(v) ? 1 : 0));
        Bind(b, SQL_C_SLONG, SQL_INTEGER, 0, 0);
      } else {
        if (!null) put(static_cast<unsigned char>(CBool(v) ? 1 : 0));
        Bind(b, SQL_C_BIT, SQL_BIT, 0, 0);
      }
      break;
    case ParamType::Date:
      if (sqlite) {  // stored as ISO text, as the embedded engine binds it
        if (null) {
          Bind(b, SQL_C_CHAR, SQL_VARCHAR, 1, 0);
        } else {
          Date d = CDate(v);
          BindText(b, IsoDateText(d, SplitDate(d).millisecond != 0));
        }
      } else {
        if (!null) {
          DateParts parts = SplitDate(CDate(v));
          SQL_TIMESTAMP_STRUCT ts{};
          ts.year = static_cast<SQLSMALLINT>(parts.year);
          ts.month = static_cast<SQLUSMALLINT>(parts.month);
          ts.day = static_cast<SQLUSMALLINT>(parts.day);
          ts.hour = static_cast<SQLUSMALLINT>(parts.hour);
          ts.minute = static_cast<SQLUSMALLINT>(parts.minute);
          ts.second = static_cast<SQLUSMALLINT>(parts.second);
          ts.fraction = static_cast<SQLUINTEGER>(parts.millisecond) * 1000000u;
          put(ts);
        }
        Bind(b, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3);
      }
      break;
    case ParamType::Text:
      if (null) {
        if (sqlite) {
          Bind(b, SQL_C_CHAR, SQL_VARCHAR, 1, 0);
        } else {
          Bind(b, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0);
        }
      } else {
        BindText(b, CStr(v));
      }
      break;
  }
}

}  // namespace mervox::db::odbc
