// The pool of idle ODBC sessions of each thread, as the embedded engine keeps
// one (db/sqlite/session_pool.h): every Connection::Open of an ODBC string asks
// it first; closing the connection gives the session back after it has reset
// itself (OdbcSession::ResetForReuse). A pooled session serves only the very
// same connection string, and only while the driver still holds its
// connection (on SQLite: while its file still has its name,
// OdbcSession::Alive). Bounded, per thread, freed when the thread ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervox::db::odbc {

// At most this many idle sessions are kept per thread; the oldest go first.
constexpr size_t kMaxIdleSessions = 4;

// What this thread's pool has done so far, for tests and diagnostics.
struct PoolCounters {
  int64_t opened = 0;  // sessions newly connected
  int64_t reused = 0;  // opens served from the pool
  size_t idle = 0;     // sessions waiting in the pool now
};
PoolCounters ThisThreadPoolCounters();

// Closes the idle sessions of this thread's pool (sessions in use stay open).
void CloseIdleSessions();

}  // namespace mervox::db::odbc
