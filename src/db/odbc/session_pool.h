// The pool of idle ODBC sessions of each thread (db/session_pool.h), keyed by
// connection string: a pooled session serves only the very same string, and
// only while the driver still holds its connection (on SQLite: while its file
// still has its name, OdbcSession::Alive).
#pragma once

#include "db/session_pool.h"

namespace mervox::db::odbc {

using db::kMaxIdleSessions;
using db::PoolCounters;

// What this thread's pool has done so far.
PoolCounters ThisThreadPoolCounters();

// Closes the idle sessions of this thread's pool (sessions in use stay open).
void CloseIdleSessions();

}  // namespace mervox::db::odbc
