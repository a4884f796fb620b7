// The per-thread pool of idle ODBC sessions, and the backend that gives its
// session back to the pool when the connection closes.
#include "db/odbc/session_pool.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/odbc/odbc_backend.h"

namespace mervox::db {
namespace odbc {
namespace {

// Set once this thread's pool has been destroyed (thread exit), so that a
// connection that outlives it closes its session instead of pooling it.
thread_local bool pool_gone = false;

class SessionPool {
 public:
  ~SessionPool() { pool_gone = true; }

  // An idle session for connection_string whose connection still stands, or null.
  std::unique_ptr<OdbcSession> Take(const std::string& connection_string) {
    for (size_t i = idle_.size(); i-- > 0;) {
      if (idle_[i].connection_string != connection_string) continue;
      std::unique_ptr<OdbcSession> session = std::move(idle_[i].session);
      idle_.erase(idle_.begin() + static_cast<ptrdiff_t>(i));
      if (session->Alive()) {
        ++counters_.reused;
        return session;
      }
    }
    return nullptr;
  }

  void Give(std::string connection_string, std::unique_ptr<OdbcSession> session) {
    if (!session->ResetForReuse()) return;
    if (idle_.size() >= kMaxIdleSessions) idle_.erase(idle_.begin());
    idle_.push_back(Idle{std::move(connection_string), std::move(session)});
  }

  void CountOpened() { ++counters_.opened; }
  void Clear() { idle_.clear(); }

  PoolCounters counters() const {
    PoolCounters c = counters_;
    c.idle = idle_.size();
    return c;
  }

 private:
  struct Idle {
    std::string connection_string;
    std::unique_ptr<OdbcSession> session;
  };
  std::vector<Idle> idle_;  // oldest first
  PoolCounters counters_;
};

SessionPool* ThisThreadPool() {
  if (pool_gone) return nullptr;
  thread_local SessionPool pool;
  return &pool;
}

// The backend a Connection holds: a session on loan from the pool.
class PooledSession : public Backend {
 public:
  PooledSession(std::string connection_string, std::unique_ptr<OdbcSession> session)
      : connection_string_(std::move(connection_string)), session_(std::move(session)) {}
  ~PooledSession() override {
    SessionPool* pool = ThisThreadPool();
    if (!pool) return;
    try {
      pool->Give(std::move(connection_string_), std::move(session_));
    } catch (...) {
      // Out of memory: the session is simply closed.
    }
  }

  Recordset Execute(const std::string& sql, std::string* adapted) override {
    return session_->Execute(sql, adapted);
  }
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params,
                                std::string* adapted) override {
    return session_->CallProcedure(name, params, adapted);
  }
  void BeginWrite() override { session_->BeginWrite(); }
  void CommitWrite() override { session_->CommitWrite(); }
  void RollbackWrite() noexcept override { session_->RollbackWrite(); }
  bool InTransaction() const override { return session_->InTransaction(); }
  std::string Describe() const override { return session_->Describe(); }

 private:
  std::string connection_string_;
  std::unique_ptr<OdbcSession> session_;
};

}  // namespace

PoolCounters ThisThreadPoolCounters() {
  SessionPool* pool = ThisThreadPool();
  return pool ? pool->counters() : PoolCounters{};
}

void CloseIdleSessions() {
  if (SessionPool* pool = ThisThreadPool()) pool->Clear();
}

}  // namespace odbc

std::unique_ptr<Backend> OpenOdbcBackend(const std::string& connection_string) {
  odbc::SessionPool* pool = odbc::ThisThreadPool();
  if (!pool) return odbc::OdbcSession::Open(connection_string);
  std::unique_ptr<odbc::OdbcSession> session = pool->Take(connection_string);
  if (!session) {
    session = odbc::OdbcSession::Open(connection_string);
    pool->CountOpened();
  }
  return std::make_unique<odbc::PooledSession>(connection_string, std::move(session));
}

}  // namespace mervox::db
