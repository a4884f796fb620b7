// dedupe: column keys and the SQL literals of the values, by the column's type.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "contacts/dedupe_internal.h"
#include "mervox/dedupe.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// Checks column keys and turns search values into SQL literals. SplitKey parts a key and admits
// only a plain identifier as column, because the search writes that name into its statement
// unquoted. FormatSqlValue then asks the database for the column's type: numeric types go in bare
// after IsNumberList has passed them, text and date types as one quoted literal. Bad keys and bad
// numbers raise kErrInvalidArgument.
bool IsIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits and an optional decimal point (".5" and "5." too).
bool IsDecimalNumber(const std::string& item) {
  size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < item.size() && IsDigit(item[i]); ++i) ++digits;
  if (i < item.size() && item[i] == '.') {
    for (++i; i < item.size() && IsDigit(item[i]); ++i) ++digits;
  }
  // At least one digit is required, so "-" and "." fail, and anything left over, as in "1e5",
  // fails too.
  return digits > 0 && i == item.size();
}

// NULL, or numbers separated by commas with blanks allowed around each.
bool IsNumberList(const std::string& literal) {
  if (text::EqualsNoCase(literal, "NULL")) return true;
  // An empty item has no digits, so "1,,2" is refused while "1, 2.5" passes.
  for (const std::string& item : text::Split(literal, ',')) {
    if (!IsDecimalNumber(text::Trim(item))) return false;
  }
  return true;
}

bool IsOneOf(const std::string& type, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (type == name) return true;
  }
  return false;
}

}  // namespace

namespace dedupe_internal {

ColumnKey SplitKey(const std::string& key) {
  const size_t dot = key.find('.');
  if (dot == std::string::npos || dot == 0) Raise(kErrInvalidArgument);
  ColumnKey parts{key.substr(0, dot), key.substr(dot + 1)};
  // A second dot lands in the column part and fails here: "a.b.c" gives the column "b.c".
  if (!IsIdentifier(parts.column)) Raise(kErrInvalidArgument);
  return parts;
}

}  // namespace dedupe_internal

std::string dedupe::FormatSqlValue(const std::string& key, const std::string& value) {
  CopyConnectionString(DNSConnectionString);
  const dedupe_internal::ColumnKey parts = dedupe_internal::SplitKey(key);
  const std::string type = text::LCase(CStr(
      general::GetSqlValue("SELECT data_type FROM information_schema.columns WHERE table_name = '" +
                               general::SqlQuote(parts.table) + "' AND column_name = '" +
                               general::SqlQuote(parts.column) + "'",
                           "")));
  if (IsOneOf(type, {"int", "smallint", "decimal", "float", "numeric", "tinyint", "bit", "image",
                     "real"})) {
    std::string literal = value;
    if (literal.empty()) {
      // Inside IN (...) a NULL matches no row, so an empty number finds nothing.
      literal = "NULL";
    } else if (literal.find(',') != std::string::npos) {
      // The page wraps a list in one character on each side: "(1,2)".
      const int64_t length = static_cast<int64_t>(text::Len(literal));
      // "(1,2)" has length 5, so three characters from position 2 give "1,2". A value without a
      // comma is not unwrapped, so "(1)" fails the check below.
      literal = length > 2 ? text::Mid(literal, 2, length - 2) : "";
    }
    if (!IsNumberList(literal)) Raise(kErrInvalidArgument);
    return literal;
  }
  if (IsOneOf(type, {"varchar", "char", "datetime", "nvarchar", "text"})) {
    return general::SqlLiteral(value);
  }
  return "";
}

}  // namespace mervox
