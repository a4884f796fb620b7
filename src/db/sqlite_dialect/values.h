// How the embedded engine's values become Variants: by the column's declared
// type (BIT -> Boolean, SMALLINT/TINYINT -> Integer, INT -> Long, DATETIME ->
// Date, MONEY -> Currency, FLOAT/REAL -> Double, NUMERIC/DECIMAL -> Decimal,
// character types -> String), else by the stored value (integer -> Long, or
// Double outside 32 bits; real -> Double; text -> String). NULL is always Null.
// A stored value that its declared type cannot hold comes back as it is stored.
// Pure functions, thread-safe.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "db/declared_type.h"
#include "mervox/variant.h"

namespace mervox::db::sqlite {

// An integer as a value without a type that holds it reads: Long within 32
// bits, Double outside.
Variant LongOrDouble(int64_t v);

// The fixed-notation text of a double, the shortest that reads back as the
// same double: how a real in a NUMERIC column reads as Decimal.
std::string FixedText(double d);

// The value of column col of the current row of stmt.
Variant ColumnValue(sqlite3_stmt* stmt, int col);
// The same, given the class of the column's declared type
// (ColumnDeclaredType), which a statement's rows share.
Variant ColumnValue(sqlite3_stmt* stmt, int col, DeclaredType declared);
DeclaredType ColumnDeclaredType(sqlite3_stmt* stmt, int col);

// Reads "YYYY-MM-DD", optionally followed by ' ' or 'T' and "HH:MM", ":SS" and
// ".fff" (fractions beyond milliseconds are dropped). False for anything else
// or an impossible date.
bool ParseIsoDate(std::string_view text, DateParts* out);

}  // namespace mervox::db::sqlite
