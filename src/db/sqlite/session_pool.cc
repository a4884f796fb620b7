// The per-thread pool of idle embedded sessions, and the backend that gives its
// session back to the pool when the connection closes.
#include "db/sqlite/session_pool.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/sqlite/sqlite_backend.h"

namespace mervox::db {
namespace sqlite {
namespace {

// Set once this thread's pool has been destroyed (thread exit), so that a
// connection that outlives it closes its session instead of pooling it.
thread_local bool pool_gone = false;

class SessionPool {
 public:
  ~SessionPool() { pool_gone = true; }

  // An idle session for path that still serves its file, or null.
  std::unique_ptr<SqliteSession> Take(const std::string& path) {
    for (size_t i = idle_.size(); i-- > 0;) {
      if (idle_[i].path != path) continue;
      std::unique_ptr<SqliteSession> session = std::move(idle_[i].session);
      idle_.erase(idle_.begin() + static_cast<ptrdiff_t>(i));
      if (session->ServesFile(path)) {
        ++counters_.reused;
        return session;
      }
      // The file was deleted or replaced: the session is closed here.
    }
    return nullptr;
  }

  void Give(std::string path, std::unique_ptr<SqliteSession> session) {
    if (!session->ResetForReuse()) return;
    if (idle_.size() >= kMaxIdleSessions) idle_.erase(idle_.begin());
    idle_.push_back(Idle{std::move(path), std::move(session)});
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
    std::string path;
    std::unique_ptr<SqliteSession> session;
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
  PooledSession(std::string path, std::unique_ptr<SqliteSession> session)
      : path_(std::move(path)), session_(std::move(session)) {}
  ~PooledSession() override {
    SessionPool* pool = ThisThreadPool();
    if (!pool) return;
    try {
      pool->Give(std::move(path_), std::move(session_));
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
  std::string path_;
  std::unique_ptr<SqliteSession> session_;
};

}  // namespace

PoolCounters ThisThreadPoolCounters() {
  SessionPool* pool = ThisThreadPool();
  return pool ? pool->counters() : PoolCounters{};
}

void CloseIdleSessions() {
  if (SessionPool* pool = ThisThreadPool()) pool->Clear();
}

}  // namespace sqlite

std::unique_ptr<Backend> OpenSqliteBackend(const std::string& path) {
  sqlite::SessionPool* pool = sqlite::ThisThreadPool();
  if (!pool || path.empty()) return sqlite::SqliteSession::Open(path);
  std::unique_ptr<sqlite::SqliteSession> session = pool->Take(path);
  if (!session) {
    session = sqlite::SqliteSession::Open(path);
    pool->CountOpened();
  }
  return std::make_unique<sqlite::PooledSession>(path, std::move(session));
}

}  // namespace mervox::db
