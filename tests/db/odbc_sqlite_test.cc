// SQLite reached through the SQLite ODBC driver commits and waits as the
// embedded engine does: every commit synced to the disk whatever the string
// asks of the driver, and a busy database waited for once. A statement that a
// session keeps prepared answers as one it runs for the first time, also after
// the data changed the driver's type guesses or the schema changed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "db/odbc/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "support/automation_error.h"
#include "support/odbc_drivers.h"
#include "support/test_backend.h"

namespace mervox::db {
namespace {

// While it lives, the default VFS of this process's SQLite (which the ODBC
// driver uses too) counts the syncs of the files it opens and passes all else
// to the VFS it replaced. One at a time.
class SyncCounter {
 public:
  SyncCounter() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "mervox-sync-counter";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    instance_ = this;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~SyncCounter() {
    sqlite3_vfs_register(base_, /*makeDflt=*/1);
    sqlite3_vfs_unregister(&vfs_);
    instance_ = nullptr;
  }
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  int64_t syncs() const { return syncs_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the replaced VFS's file, right behind this one
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  template <auto kMethod, typename R, typename... A>
  static R Forward(sqlite3_file* f, A... a) {
    return (Real(f)->pMethods->*kMethod)(Real(f), a...);
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (instance_) ++instance_->syncs_;
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = instance_->base_->xOpen(instance_->base_, name, file->real, flags, out);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static const sqlite3_io_methods kMethods;
  static inline SyncCounter* instance_ = nullptr;
  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
  std::atomic<int64_t> syncs_{0};
};

using M = sqlite3_io_methods;
const sqlite3_io_methods SyncCounter::kMethods = {
    3,
    &Forward<&M::xClose, int>,
    &Forward<&M::xRead, int, void*, int, sqlite3_int64>,
    &Forward<&M::xWrite, int, const void*, int, sqlite3_int64>,
    &Forward<&M::xTruncate, int, sqlite3_int64>,
    &Sync,
    &Forward<&M::xFileSize, int, sqlite3_int64*>,
    &Forward<&M::xLock, int, int>,
    &Forward<&M::xUnlock, int, int>,
    &Forward<&M::xCheckReservedLock, int, int*>,
    &Forward<&M::xFileControl, int, int, void*>,
    &Forward<&M::xSectorSize, int>,
    &Forward<&M::xDeviceCharacteristics, int>,
    &Forward<&M::xShmMap, int, int, int, int, void volatile**>,
    &Forward<&M::xShmLock, int, int, int, int>,
    &Forward<&M::xShmBarrier, void>,
    &Forward<&M::xShmUnmap, int, int>,
    &Forward<&M::xFetch, int, sqlite3_int64, int, void**>,
    &Forward<&M::xUnfetch, int, sqlite3_int64, void*>,
};

class OdbcSqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    odbc::CloseIdleSessions();
    ResetPageContext();
  }
  void TearDown() override {
    ResetPageContext();
    odbc::CloseIdleSessions();
  }
};

// N commits sync at least N times, as on the embedded engine (synchronous
// FULL), also when the string asks the driver for less.
TEST_F(OdbcSqliteTest, EveryCommitReachesTheDisk) {
  testing::TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string readme = testing::SqliteOdbcConnectionString(db.path());
  SyncCounter counter;
  for (const std::string& cs :
       {readme, readme + ";SyncPragma=NORMAL", readme + ";SyncPragma=OFF"}) {
    SCOPED_TRACE(cs);
    constexpr int kStatements = 20, kUnits = 5;
    const int64_t before = counter.syncs();
    {
      Connection c;
      c.Open(cs);
      for (int i = 0; i < kStatements; ++i) {
        c.Execute("INSERT INTO location (town) VALUES ('T" + std::to_string(i) + "')");
      }
    }
    for (int i = 0; i < kUnits; ++i) {
      UnitOfWork work;
      general::ExecuteSql("INSERT INTO location (town) VALUES ('U')", cs);
      EXPECT_TRUE(work.Commit());
    }
    EXPECT_GE(counter.syncs() - before, kStatements + kUnits);
    odbc::CloseIdleSessions();
  }
}

// A writer blocked by another waits once as long as the data source's Timeout
// says (5000 in the README's string, 2000 here): the driver runs a statement
// again after SQLITE_BUSY until its Timeout has passed, so a wait of the busy
// handler before that doubled it. A unit's start alike.
TEST_F(OdbcSqliteTest, ABusyDatabaseIsWaitedForOnce) {
  testing::TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string cs = testing::SqliteOdbcConnectionString(db.path(), 2000);
  Connection blocker;
  blocker.Open(db.connection_string());
  blocker.Execute("BEGIN IMMEDIATE");
  auto blocked = [&cs](bool in_unit) {
    return std::async(std::launch::async, [&cs, in_unit] {
      const auto start = std::chrono::steady_clock::now();
      std::string description;
      testing::AutomationErrorNumber(
          [&] {
            std::optional<UnitOfWork> work;
            if (in_unit) work.emplace();
            general::ExecuteSql("INSERT INTO location (town) VALUES ('X')", cs);
          },
          &description);
      odbc::CloseIdleSessions();
      return std::make_pair(
          description,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
  };
  auto statement = blocked(false), unit = blocked(true);
  for (auto* f : {&statement, &unit}) {
    auto [description, waited] = f->get();
    EXPECT_EQ(description,
              "The database is busy: another connection kept it locked for longer than the data "
              "source's Timeout (database is locked).");
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 3.8);  // twice the wait took 4 seconds and more
  }
  blocker.Execute("ROLLBACK");
}

// Another spelling of the unit's string that opens the same file joins the
// unit instead of waiting for the unit's own write lock.
TEST_F(OdbcSqliteTest, AnotherSpellingOfTheFileJoinsTheUnit) {
  testing::TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string cs = testing::SqliteOdbcConnectionString(db.path());
  const std::string dsn = testing::AddSqliteDataSource("mervox-test-same-file", db.path());
  {
    UnitOfWork work;
    general::ExecuteSql("INSERT INTO location (town) VALUES ('A')", cs);
    general::ExecuteSql("INSERT INTO location (town) VALUES ('B')", cs + ";");
    general::ExecuteSql("INSERT INTO location (town) VALUES ('C')", dsn);
    EXPECT_FALSE(UnitOfWork::ActiveFailed());
    EXPECT_TRUE(work.Commit());
  }
  EXPECT_EQ(
      general::GetSqlValue("SELECT group_concat(town, ',') FROM location", db.connection_string()),
      Variant("A,B,C"));
}

// Every field of a recordset with its type, row by row.
std::vector<std::vector<Variant>> AllFields(Recordset rs) {
  std::vector<std::vector<Variant>> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<Variant>& row = rows.emplace_back();
    for (size_t c = 0; c < rs.FieldNames().size(); ++c)
      row.push_back(rs.Field(static_cast<int>(c)));
  }
  return rows;
}

// The driver types a column without a declared type by its value in the first
// row of each run; a session that runs a SELECT again answers as a session that
// runs it for the first time, whatever the first row holds this time.
TEST_F(OdbcSqliteTest, UndeclaredColumnsTakeTheTypeOfEachRunsFirstRow) {
  testing::TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  Connection embedded = db.Open();
  embedded.Execute("CREATE TABLE untyped (k INTEGER PRIMARY KEY, v)");
  const std::string cs = testing::SqliteOdbcConnectionString(db.path());
  Connection kept;
  kept.Open(cs);
  const std::string sql = "SELECT v, k * 2 AS twice, k FROM untyped ORDER BY k";
  const char* states[] = {"",
                          "INSERT INTO untyped (v) VALUES (7)",
                          "UPDATE untyped SET v = 'x'; INSERT INTO untyped (v) VALUES (8)",
                          "UPDATE untyped SET v = 2.5 WHERE k = 1",
                          "UPDATE untyped SET v = NULL WHERE k = 1",
                          "UPDATE untyped SET v = x'01' WHERE k = 1",
                          "DELETE FROM untyped"};
  for (const char* change : states) {
    SCOPED_TRACE(change);
    if (*change) embedded.Execute(change);
    std::vector<std::vector<Variant>> first_run;
    {
      Connection fresh;
      fresh.Open(cs + ";");  // a session of its own, closed after this run
      first_run = AllFields(fresh.Execute(sql));
    }
    odbc::CloseIdleSessions();
    for (int run = 0; run < 2; ++run) {
      std::vector<std::vector<Variant>> again = AllFields(kept.Execute(sql));
      ASSERT_EQ(again.size(), first_run.size());
      for (size_t r = 0; r < again.size(); ++r) {
        for (size_t c = 0; c < again[r].size(); ++c) {
          EXPECT_EQ(again[r][c], first_run[r][c]) << "row " << r << " col " << c;
          EXPECT_EQ(again[r][c].type(), first_run[r][c].type()) << "row " << r << " col " << c;
        }
      }
    }
  }
}

// A SELECT kept prepared follows a schema that another connection changed:
// new columns, and columns of the same name declared anew.
TEST_F(OdbcSqliteTest, KeptSelectsFollowTheSchema) {
  testing::TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  Connection embedded = db.Open();
  embedded.Execute("CREATE TABLE shapes (k INTEGER PRIMARY KEY, flag BIT)");
  embedded.Execute("INSERT INTO shapes (flag) VALUES (1)");
  Connection odbc;
  odbc.Open(testing::SqliteOdbcConnectionString(db.path()));
  const std::string sql = "SELECT * FROM shapes";
  for (int run = 0; run < 2; ++run) {
    Recordset rs = odbc.Execute(sql);
    EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"k", "flag"}));
    EXPECT_EQ(rs.Field("flag"), Variant(true));
  }
  embedded.Execute("ALTER TABLE shapes ADD COLUMN memo VARCHAR(20) DEFAULT 'm'");
  Recordset added = odbc.Execute(sql);
  EXPECT_EQ(added.FieldNames(), (std::vector<std::string>{"k", "flag", "memo"}));
  EXPECT_EQ(added.Field("memo"), Variant("m"));
  embedded.Execute("DROP TABLE shapes");
  embedded.Execute("CREATE TABLE shapes (k INTEGER PRIMARY KEY, flag VARCHAR(5))");
  embedded.Execute("INSERT INTO shapes (flag) VALUES ('1')");
  for (int run = 0; run < 2; ++run) {
    Recordset rs = odbc.Execute(sql);
    EXPECT_EQ(rs.FieldNames(), (std::vector<std::string>{"k", "flag"}));
    EXPECT_EQ(rs.Field("flag"), Variant("1"));
  }
}

// A driver that traces the connection (TraceFile) keeps the engine's trace
// hook: it logs every statement run, also those run again.
TEST_F(OdbcSqliteTest, TheDriversTraceKeepsLogging) {
  testing::TestDatabase db(/*with_demo_data=*/true, BackendKind::kSqlite);
  const std::string trace = db.dir() + "/driver-trace.log";
  {
    Connection c;
    c.Open(testing::SqliteOdbcConnectionString(db.path()) + ";TraceFile=" + trace);
    for (int run = 0; run < 3; ++run) {
      EXPECT_EQ(c.Execute("SELECT count(*) AS n FROM location WHERE town <> 'none'").RowCount(),
                1u);
    }
    c.Execute("SELECT 'last' AS marker");
  }
  odbc::CloseIdleSessions();
  std::ifstream in(trace);
  std::stringstream log;
  log << in.rdbuf();
  // The engine's trace hook logs each statement as it runs, then its time.
  EXPECT_NE(log.str().find("SELECT 'last' AS marker;\n-- took"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace mervox::db
