// Reuse of embedded sessions per thread: a closed connection's session serves
// the next open of the same database, and nothing of the earlier use shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "db/sqlite/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::DemoSiteTest;
using mervox::testing::TempDatabase;
using sqlite::PoolCounters;
using sqlite::ThisThreadPoolCounters;

// Counts what the pool of this thread does from construction on.
class PoolWatch {
 public:
  PoolWatch() : start_(ThisThreadPoolCounters()) {}
  int64_t opened() const { return ThisThreadPoolCounters().opened - start_.opened; }
  int64_t reused() const { return ThisThreadPoolCounters().reused - start_.reused; }

 private:
  PoolCounters start_;
};

// How many descriptors of this process have the file at path open, or the
// file that had that name before it was deleted.
int OpenDescriptors(const std::string& path) {
  namespace fs = std::filesystem;
  int n = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
    std::error_code ignored;
    std::string target = fs::read_symlink(fd.path(), ignored).string();
    if (target == path || target == path + " (deleted)") ++n;
  }
  return n;
}

// Each test starts with an empty pool on its thread (the embedded engine's;
// the ODBC pool has tests of its own).
class PoolTest : public DemoSiteTest {
 protected:
  PoolTest() : DemoSiteTest(BackendKind::kSqlite) { sqlite::CloseIdleSessions(); }
};

TEST_F(PoolTest, ClosedSessionServesTheNextOpen) {
  PoolWatch watch;
  {
    Connection c = db_.Open();
    c.Execute("SELECT 1");
  }  // destruction gives it back as Close does
  Connection c = db_.Open();
  c.Close();
  c.Open(db_.connection_string());
  c.Open(db_.connection_string());  // reopening an open connection passes its session on
  EXPECT_EQ(watch.opened(), 1);
  EXPECT_EQ(watch.reused(), 3);
  EXPECT_EQ(ThisThreadPoolCounters().idle, 0u);
  c.Close();
  EXPECT_EQ(ThisThreadPoolCounters().idle, 1u);

  // Two connections open at once have two sessions, and both go back.
  Connection a = db_.Open(), b = db_.Open();
  EXPECT_EQ(watch.opened(), 2);
  a.Close();
  b.Close();
  EXPECT_EQ(ThisThreadPoolCounters().idle, 2u);
}

TEST_F(PoolTest, PoolIsBounded) {
  std::vector<Connection> open(sqlite::kMaxIdleSessions + 2);
  for (Connection& c : open) c.Open(db_.connection_string());
  open.clear();
  EXPECT_EQ(ThisThreadPoolCounters().idle, sqlite::kMaxIdleSessions);
}

TEST_F(PoolTest, IdentityOfAnEarlierUseIsGone) {
  PoolWatch watch;
  Connection c = db_.Open();
  Recordset rs =
      c.Execute("INSERT INTO location (town) VALUES ('Dover')\r\nSELECT SCOPE_IDENTITY() AS IDENT");
  ASSERT_FALSE(rs.Field("IDENT").IsNull());
  c.Close();
  c.Open(db_.connection_string());
  ASSERT_EQ(watch.reused(), 1);
  rs = c.Execute("SELECT SCOPE_IDENTITY() AS IDENT, last_insert_rowid() AS rowid_");
  EXPECT_TRUE(rs.Field("IDENT").IsNull());
  EXPECT_EQ(CLng(rs.Field("rowid_")), 0);
}

TEST_F(PoolTest, OpenTransactionIsRolledBack) {
  PoolWatch watch;
  Connection c = db_.Open();
  const std::string kTown = "SELECT town FROM location WHERE location_ref = 45";
  Variant before = c.Execute(kTown).Field(0);
  c.Execute("BEGIN");
  c.Execute("UPDATE location SET town = 'Uncommitted' WHERE location_ref = 45");
  c.Close();
  c.Open(db_.connection_string());
  ASSERT_EQ(watch.reused(), 1);
  EXPECT_EQ(c.Execute(kTown).Field(0), before);
  // No transaction is open: a new one starts, and another session may write.
  c.Execute("BEGIN");
  c.Execute("ROLLBACK");
  Connection other = db_.Open();
  other.Execute("UPDATE location SET town = 'Written' WHERE location_ref = 45");
  EXPECT_EQ(c.Execute(kTown).Field(0), Variant("Written"));
}

// The session of a unit that was rolled back serves the next open as a new
// one: no transaction or lock, getdate() reads the clock again, no identity.
TEST_F(PoolTest, ARolledBackUnitLeavesNothingInItsSession) {
  {
    UnitOfWork work;
    general::ExecuteSql("INSERT INTO location (town) VALUES ('Unsaved')", "");
    EXPECT_EQ(general::GetSqlText("SELECT getdate()", ""), "2024-03-05 10:30:00.000");
    UnitOfWork::FailActive();
    EXPECT_FALSE(work.Commit());
  }
  clock_.Set(MakeDate(2024, 3, 6, 8, 0));
  PoolWatch watch;
  Connection c = db_.Open();
  ASSERT_EQ(watch.reused(), 1);
  Recordset rs = c.Execute("SELECT getdate(), SCOPE_IDENTITY(), last_insert_rowid()");
  EXPECT_EQ(rs.Field(0), Variant("2024-03-06 08:00:00.000"));
  EXPECT_TRUE(rs.Field(1).IsNull());
  EXPECT_EQ(CLng(rs.Field(2)), 0);
  EXPECT_EQ(c.Execute("SELECT count(*) FROM location WHERE town = 'Unsaved'").Field(0),
            Variant(int32_t{0}));
  // No lock is left: another session writes at once.
  Connection other = db_.Open();
  other.Execute("INSERT INTO location (town) VALUES ('Saved')");
  EXPECT_EQ(c.Execute("SELECT count(*) FROM location WHERE town = 'Saved'").Field(0),
            Variant(int32_t{1}));
}

TEST_F(PoolTest, ReplacedFileIsNotServedByAStaleSession) {
  PoolWatch watch;
  auto marker = [&](Connection& c) {
    return c.Execute("SELECT count(*) FROM location WHERE town = 'Marker'").Field(0);
  };
  Connection c = db_.Open();
  c.Execute("INSERT INTO location (town) VALUES ('Marker')");
  c.Close();
  // Deleted and created again under the same name.
  std::filesystem::remove(db_.path());
  CreateEmbeddedDatabase(db_.path());
  c.Open(db_.connection_string());
  EXPECT_EQ(marker(c), Variant(int32_t{0}));
  c.Execute("INSERT INTO location (town) VALUES ('Marker')");
  c.Close();
  EXPECT_EQ(watch.reused(), 0);

  // Another file moved over it (with its journal files, as a database in WAL
  // mode must be replaced).
  std::string other = db_.dir() + "/other.db";
  CreateEmbeddedDatabase(other);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(db_.path() + suffix);
  std::filesystem::rename(other, db_.path());
  c.Open(db_.connection_string());
  EXPECT_EQ(marker(c), Variant(int32_t{0}));
  c.Close();
  EXPECT_EQ(watch.reused(), 0);
  EXPECT_EQ(watch.opened(), 3);

  // Deleted for good: opening fails as it always did.
  std::filesystem::remove(db_.path());
  EXPECT_THROW(c.Open(db_.connection_string()), DbError);
  EXPECT_FALSE(c.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(db_.path()));
  EXPECT_EQ(OpenDescriptors(db_.path()), 0);  // the stale session was closed
}

// A statement that leaves state on the connection that a reset cannot undo
// keeps its session out of the pool; others do not.
TEST_F(PoolTest, SessionsWithLastingSettingsAreNotReused) {
  const struct {
    const char* sql;
    bool reused;
  } cases[] = {
      {"PRAGMA foreign_keys = ON", false},
      {"PRAGMA case_sensitive_like(1)", false},
      {"CREATE TEMP TABLE scratch (a)", false},
      {"CREATE TABLE temp.scratch (a)", false},
      {"CREATE TEMP VIEW scratch AS SELECT 1", false},
      {"DROP VIEW temp.mervox_information_schema_columns", false},
      {"ATTACH DATABASE ':memory:' AS extra", false},
      {"PRAGMA table_info(location)", true},
      {"PRAGMA foreign_keys", true},
      {"SELECT column_name FROM information_schema.columns WHERE table_name = 'lookup'", true},
      {"CREATE TABLE scratch (a)", true},
  };
  for (const auto& c : cases) {
    TempDatabase db;
    Connection connection = db.Open();
    // Our catalogue view exists in the session, as after any catalogue query.
    connection.Execute("SELECT count(*) FROM information_schema.columns");
    connection.Execute(c.sql);
    connection.Close();
    PoolWatch watch;
    connection.Open(db.connection_string());
    EXPECT_EQ(watch.reused(), c.reused ? 1 : 0) << c.sql;
    // Whatever was served behaves as a new session.
    Recordset rs = connection.Execute(
        "SELECT count(*) FROM information_schema.columns WHERE table_name = 'lookup'");
    EXPECT_GT(CLng(rs.Field(0)), 0) << c.sql;
  }
}

TEST_F(PoolTest, SchemaChangedElsewhereIsSeen) {
  Connection c = db_.Open();
  c.Execute("CREATE TABLE keyed (id INTEGER PRIMARY KEY, v TEXT)");
  Recordset rs = c.Execute("INSERT INTO keyed (v) VALUES ('a')\nSELECT SCOPE_IDENTITY()");
  ASSERT_FALSE(rs.Field(0).IsNull());
  c.Close();
  // Another thread's session gives the table a key that is no identity.
  std::thread([&] {
    Connection other = db_.Open();
    other.Execute("DROP TABLE keyed");
    other.Execute("CREATE TABLE keyed (id TEXT PRIMARY KEY, v TEXT)");
  }).join();
  PoolWatch watch;
  c.Open(db_.connection_string());
  ASSERT_EQ(watch.reused(), 1);
  rs = c.Execute("INSERT INTO keyed (id, v) VALUES ('k', 'b')\nSELECT SCOPE_IDENTITY()");
  EXPECT_TRUE(rs.Field(0).IsNull());
}

TEST_F(PoolTest, ThreadsHaveTheirOwnSessions) {
  Connection mine = db_.Open();
  mine.Close();
  ASSERT_EQ(ThisThreadPoolCounters().idle, 1u);
  TempDatabase thread_db;
  std::thread([&] {
    EXPECT_EQ(ThisThreadPoolCounters().idle, 0u);
    PoolWatch watch;
    Connection c = db_.Open();
    EXPECT_EQ(watch.opened(), 1);
    EXPECT_EQ(watch.reused(), 0);
    c.Close();
    c = thread_db.Open();
    c.Close();
    EXPECT_EQ(ThisThreadPoolCounters().idle, 2u);
    EXPECT_EQ(OpenDescriptors(thread_db.path()), 1);
  }).join();
  // The thread's pool was freed with the thread.
  EXPECT_EQ(OpenDescriptors(thread_db.path()), 0);
  EXPECT_EQ(ThisThreadPoolCounters().idle, 1u);
}

}  // namespace
}  // namespace mervox::db
