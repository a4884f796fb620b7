// The per-thread pool of idle sessions both backends use, with a session of
// its own: which session an open gets, which are closed, and what becomes of
// a session whose thread's pool is already gone.
#include "db/session_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mervox::db {
namespace {

// What the sessions did, and which of them fail the pool's check or their reset.
struct Log {
  int opened = 0;
  std::vector<int> closed;
  std::set<int> down;          // fail the check before reuse
  std::set<int> unresettable;  // refuse ResetForReuse
};
Log journal;  // read after any thread that used it was joined

// A session known by the number of its open.
class FakeSession : public Backend {
 public:
  static std::unique_ptr<FakeSession> Open(const std::string&) {
    return std::unique_ptr<FakeSession>(new FakeSession(++journal.opened));
  }
  ~FakeSession() override { journal.closed.push_back(id_); }

  Recordset Execute(const std::string&, std::string*) override { return Recordset(); }
  ProcedureResult CallProcedure(const std::string&, const std::vector<Parameter>&,
                                std::string*) override {
    return ProcedureResult();
  }
  void BeginWrite() override {}
  void CommitWrite() override {}
  void RollbackWrite() noexcept override {}
  bool InTransaction() const override { return false; }
  std::string Describe() const override { return std::to_string(id_); }

  bool ResetForReuse() { return journal.unresettable.count(id_) == 0; }
  int id() const { return id_; }

 private:
  explicit FakeSession(int id) : id_(id) {}
  int id_;
};

bool StillUp(const FakeSession& session, const std::string&) {
  return journal.down.count(session.id()) == 0;
}

using Pool = SessionPool<FakeSession, &StillUp>;

class SessionPoolTest : public ::testing::Test {
 protected:
  SessionPoolTest() {
    Pool::CloseIdle();
    journal = Log{};
    start_ = Pool::ThisThreadCounters();
  }
  // The number of the session behind a backend of the pool.
  static int Id(const std::unique_ptr<Backend>& backend) { return std::stoi(backend->Describe()); }
  int64_t Reused() const { return Pool::ThisThreadCounters().reused - start_.reused; }
  int64_t Opened() const { return Pool::ThisThreadCounters().opened - start_.opened; }

  PoolCounters start_;
};

TEST_F(SessionPoolTest, AnOpenGetsTheNewestIdleSessionOfItsKey) {
  std::unique_ptr<Backend> a1 = Pool::Open("a");
  std::unique_ptr<Backend> b = Pool::Open("b");
  std::unique_ptr<Backend> a2 = Pool::Open("a");
  a1.reset();
  a2.reset();
  b.reset();
  EXPECT_EQ(Pool::ThisThreadCounters().idle, 3u);
  EXPECT_EQ(Id(Pool::Open("a")), 3);
  EXPECT_EQ(Id(Pool::Open("b")), 2);
  EXPECT_EQ(Opened(), 3);
  EXPECT_EQ(Reused(), 2);
  EXPECT_TRUE(journal.closed.empty());
}

TEST_F(SessionPoolTest, SessionsThatFailTheirCheckOrTheirResetAreClosed) {
  journal.unresettable.insert(1);
  Pool::Open("a").reset();
  EXPECT_EQ(journal.closed, std::vector<int>{1});
  EXPECT_EQ(Pool::ThisThreadCounters().idle, 0u);

  Pool::Open("a").reset();  // session 2 waits
  journal.down.insert(2);
  EXPECT_EQ(Id(Pool::Open("a")), 3);  // (3 goes back to the pool)
  EXPECT_EQ(journal.closed, (std::vector<int>{1, 2}));
  EXPECT_EQ(Reused(), 0);
}

TEST_F(SessionPoolTest, AFullPoolLetsItsOldestIdleSessionGo) {
  std::vector<std::unique_ptr<Backend>> open;
  for (size_t i = 0; i <= kMaxIdleSessions; ++i) open.push_back(Pool::Open(std::to_string(i)));
  open.clear();  // given back oldest first
  EXPECT_EQ(journal.closed, std::vector<int>{1});
  EXPECT_EQ(Pool::ThisThreadCounters().idle, kMaxIdleSessions);
  std::unique_ptr<Backend> zero = Pool::Open("0");
  EXPECT_EQ(Id(zero), static_cast<int>(kMaxIdleSessions) + 2);
  EXPECT_EQ(Id(Pool::Open("1")), 2);
}

TEST_F(SessionPoolTest, ABackendThatOutlivesItsThreadsPoolClosesItsSession) {
  std::thread([] {
    // Made before the pool of this thread, so destroyed after it.
    thread_local std::unique_ptr<Backend> held;
    held.reset();
    held = Pool::Open("a");
    Pool::Open("b").reset();  // idle when the thread ends
  }).join();
  EXPECT_EQ(journal.closed, (std::vector<int>{2, 1}));
  EXPECT_EQ(Pool::ThisThreadCounters().idle, 0u);  // this thread's pool is its own
}

}  // namespace
}  // namespace mervox::db
