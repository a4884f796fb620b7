#include "db/sqlite/session_pool.h"

#include <memory>
#include <string>

#include "db/sqlite/sqlite_backend.h"

namespace mervox::db {
namespace sqlite {
namespace {

// A deleted or replaced file is not served by the session of the old one.
bool StillServesFile(const SqliteSession& session, const std::string& path) {
  return session.ServesFile(path);
}

using Pool = SessionPool<SqliteSession, &StillServesFile>;

}  // namespace

PoolCounters ThisThreadPoolCounters() { return Pool::ThisThreadCounters(); }

void CloseIdleSessions() { Pool::CloseIdle(); }

}  // namespace sqlite

std::unique_ptr<Backend> OpenSqliteBackend(const std::string& path) {
  if (path.empty()) return sqlite::SqliteSession::Open(path);
  return sqlite::Pool::Open(path);
}

}  // namespace mervox::db
