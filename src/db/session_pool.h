// The pool of idle sessions of each thread, one per backend (sqlite/ and
// odbc/ each instantiate it): every Connection::Open asks it first; closing
// the connection gives the session back after it has reset itself
// (Session::ResetForReuse). A pooled session serves only the very same key
// (the database path, the connection string), and only while the backend's
// check says it still can. Bounded, per thread, freed when the thread ends;
// nothing in it is shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/backend.h"

namespace mervox::db {

// At most this many idle sessions are kept per thread; the oldest go first.
constexpr size_t kMaxIdleSessions = 4;

// What a thread's pool has done so far, for tests and diagnostics.
struct PoolCounters {
  int64_t opened = 0;  // sessions newly opened
  int64_t reused = 0;  // opens served from the pool
  size_t idle = 0;     // sessions waiting in the pool now
};

// Session: a Backend with `static std::unique_ptr<Session> Open(const
// std::string& key)` (raises DbError) and `bool ResetForReuse()` (false: the
// session must be closed, not reused). kStillServes(session, key): whether an
// idle session may serve key again (its file or connection still stands).
template <typename Session, bool (*kStillServes)(const Session&, const std::string&)>
class SessionPool {
 public:
  // A backend for key: an idle session of this thread's pool that still
  // serves key, else a new one. Either way the backend gives its session back
  // to the pool when destroyed. Raises what Session::Open raises.
  static std::unique_ptr<Backend> Open(const std::string& key) {
    SessionPool* pool = ThisThread();
    if (!pool) return Session::Open(key);
    std::unique_ptr<Session> session = pool->Take(key);
    if (!session) {
      session = Session::Open(key);
      ++pool->counters_.opened;
    }
    return std::make_unique<Pooled>(key, std::move(session));
  }

  // This thread's counters (all zero once its pool is gone).
  static PoolCounters ThisThreadCounters() {
    SessionPool* pool = ThisThread();
    if (!pool) return PoolCounters{};
    PoolCounters c = pool->counters_;
    c.idle = pool->idle_.size();
    return c;
  }

  // Closes the idle sessions of this thread's pool (sessions in use stay open).
  static void CloseIdle() {
    if (SessionPool* pool = ThisThread()) pool->idle_.clear();
  }

  ~SessionPool() { gone_ = true; }

 private:
  struct Idle {
    std::string key;
    std::unique_ptr<Session> session;
  };

  // The backend a Connection holds: a session on loan from the pool.
  class Pooled : public Backend {
   public:
    Pooled(std::string key, std::unique_ptr<Session> session)
        : key_(std::move(key)), session_(std::move(session)) {}
    ~Pooled() override {
      SessionPool* pool = ThisThread();
      if (!pool) return;
      try {
        pool->Give(std::move(key_), std::move(session_));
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
    std::string ServerIdentity() const override { return session_->ServerIdentity(); }

   private:
    std::string key_;
    std::unique_ptr<Session> session_;
  };

  SessionPool() = default;

  // Null once this thread's pool has been destroyed (thread exit), so that a
  // connection that outlives it closes its session instead of pooling it.
  static SessionPool* ThisThread() {
    if (gone_) return nullptr;
    thread_local SessionPool pool;
    return &pool;
  }

  // The newest idle session for key that still serves it, or null. Those
  // found for key that no longer serve it are closed on the way.
  std::unique_ptr<Session> Take(const std::string& key) {
    for (size_t i = idle_.size(); i-- > 0;) {
      if (idle_[i].key != key) continue;
      std::unique_ptr<Session> session = std::move(idle_[i].session);
      idle_.erase(idle_.begin() + static_cast<ptrdiff_t>(i));
      if (kStillServes(*session, key)) {
        ++counters_.reused;
        return session;
      }
    }
    return nullptr;
  }

  void Give(std::string key, std::unique_ptr<Session> session) {
    if (!session->ResetForReuse()) return;
    if (idle_.size() >= kMaxIdleSessions) idle_.erase(idle_.begin());
    idle_.push_back(Idle{std::move(key), std::move(session)});
  }

  static inline thread_local bool gone_ = false;
  std::vector<Idle> idle_;  // oldest first
  PoolCounters counters_;
};

}  // namespace mervox::db
