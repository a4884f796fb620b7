// The pool of idle embedded sessions of each thread (db/session_pool.h), keyed
// by database path: a pooled session serves only the same path, and only
// while that path still names the file it has open.
#pragma once

#include "db/session_pool.h"

namespace mervox::db::sqlite {

using db::kMaxIdleSessions;
using db::PoolCounters;

// What this thread's pool has done so far.
PoolCounters ThisThreadPoolCounters();

// Closes the idle sessions of this thread's pool (sessions in use stay open).
void CloseIdleSessions();

}  // namespace mervox::db::sqlite
