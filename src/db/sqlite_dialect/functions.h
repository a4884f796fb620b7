// The functions of ours that every embedded connection has, standing in for
// SQL Server's: getdate() (the library clock, local time, "YYYY-MM-DD
// HH:MM:SS.fff"), SCOPE_IDENTITY() (the last identity the current batch
// inserted, NULL when none), datediff(part, a, b) (boundaries crossed, parts
// d/dd/day, m/mm/month, yy/yyyy/year, hh/hour, mi/minute, ss/second) and
// convert(type, x[, style]) (style 106 gives "dd Mon yyyy"); and the collation
// of the text columns, which compares ASCII letters without regard to case and
// leaves trailing blanks out, as SQL Server does. It has a name of its own
// (kCollation), so that a tool without it refuses what needs it ("no such
// collation sequence") instead of ordering an index by another rule.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "mervox/variant.h"

namespace mervox::db::sqlite {

// The collation that the schema names for every text column.
inline constexpr char kCollation[] = "MERVOX_NOCASE";

// The state that the functions read; owned by the session. identity is reset
// per batch; now is set while a unit of work runs, so that getdate() gives its
// statements one time.
struct BatchState {
  std::optional<int64_t> identity;
  std::optional<Date> now;
};

// Registers the functions and the collation on db; state must outlive the
// connection. Returns an SQLite result code.
int RegisterFunctions(sqlite3* db, BatchState* state);
// The collation's order of two texts (negative, 0 or positive): ASCII letters
// without regard to case, trailing blanks not counted, bytes otherwise.
int CompareNoCase(std::string_view a, std::string_view b);

// Registers only the collation (for a connection that builds a schema, so that
// its indexes are ordered as every later connection compares). It also takes
// the built-in name NOCASE, which databases made before kCollation existed name
// and whose indexes were ordered by this rule. An SQLite result code.
int RegisterCollation(sqlite3* db);

}  // namespace mervox::db::sqlite
