// The functions of ours that every embedded connection has, standing in for
// SQL Server's: getdate() (the library clock, local time, "YYYY-MM-DD
// HH:MM:SS.fff"), SCOPE_IDENTITY() (the last identity the current batch
// inserted, NULL when none), datediff(part, a, b) (boundaries crossed, parts
// d/dd/day, m/mm/month, yy/yyyy/year, hh/hour, mi/minute, ss/second) and
// convert(type, x[, style]) (style 106 gives "dd Mon yyyy").
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>

namespace mervox::db::sqlite {

// The state that SCOPE_IDENTITY() reads; owned by the session, reset per batch.
struct BatchState {
  std::optional<int64_t> identity;
};

// Registers the functions on db; state must outlive the connection. Returns an
// SQLite result code.
int RegisterFunctions(sqlite3* db, BatchState* state);

}  // namespace mervox::db::sqlite
