/*
 * Ties the generic per-thread pool to ODBC sessions, with Alive as its test of a connection, and
 * opens backends through that pool.
 */
#include "db/odbc/session_pool.h"

#include <memory>
#include <string>

#include "db/odbc/odbc_backend.h"

namespace mervox::db {
namespace odbc {
namespace {

bool StillConnected(const OdbcSession& session, const std::string&) { return session.Alive(); }

using Pool = SessionPool<OdbcSession, &StillConnected>;

}  // namespace

PoolCounters ThisThreadPoolCounters() { return Pool::ThisThreadCounters(); }

void CloseIdleSessions() { Pool::CloseIdle(); }

}  // namespace odbc

std::unique_ptr<Backend> OpenOdbcBackend(const std::string& connection_string) {
  return odbc::Pool::Open(connection_string);
}

bool ReachesSameDatabase(const Backend& session, const std::string& connection_string) {
  const std::string identity = session.ServerIdentity();
  // Two sessions without an identity would compare equal, so an empty one counts as no match, and
  // no session is opened to compare.
  if (identity.empty() || ParseConnectionString(connection_string).backend != BackendKind::kOdbc) {
    return false;
  }
  return OpenOdbcBackend(connection_string)->ServerIdentity() == identity;
}

}  // namespace mervox::db
