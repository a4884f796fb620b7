// The pool of idle embedded sessions of each thread. Every Connection::Open of
// an embedded database asks the pool first; closing the connection gives the
// session back after it has reset itself (see SqliteSession::ResetForReuse).
// A pooled session serves only the same database path, and only while that
// path still names the file it has open. Each thread has its own pool, bounded
// and freed when the thread ends; nothing in it is shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervox::db::sqlite {

// At most this many idle sessions are kept per thread; the oldest go first.
constexpr size_t kMaxIdleSessions = 4;

// What this thread's pool has done so far, for tests and diagnostics.
struct PoolCounters {
  int64_t opened = 0;  // sessions newly opened
  int64_t reused = 0;  // opens served from the pool
  size_t idle = 0;     // sessions waiting in the pool now
};
PoolCounters ThisThreadPoolCounters();

// Closes the idle sessions of this thread's pool (sessions in use stay open).
void CloseIdleSessions();

}  // namespace mervox::db::sqlite
