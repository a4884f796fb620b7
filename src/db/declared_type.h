// What a column's declared type name says about the Variant it reads as, the
// same on every backend: BIT -> Boolean, SMALLINT/TINYINT -> Integer,
// INT/INTEGER/BIGINT -> Long, DATETIME/DATE/SMALLDATETIME/DATETIME2 -> Date,
// MONEY/SMALLMONEY -> Currency, FLOAT/REAL/DOUBLE -> Double, NUMERIC/DECIMAL ->
// Decimal, character types -> String. Names are compared without regard to
// case, a size in parentheses ignored. Pure functions, thread-safe.
#pragma once

#include <string_view>

namespace mervox::db {

enum class DeclaredType {
  kNone,  // no declared type, or one of no class above
  kBoolean,
  kInteger,
  kLong,
  kDate,
  kCurrency,
  kDouble,
  kDecimal,
  kText
};

DeclaredType ClassifyDeclaredType(std::string_view type_name);

}  // namespace mervox::db
