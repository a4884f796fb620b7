// The unit of work: one transaction per public writer, joined by the helpers
// it calls, committed once, rolled back whole on any failure.
#include "mervox/db/unit_of_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "db/sqlite/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/env.h"
#include "mervox/general.h"
#include "mervox/library_settings.h"
#include "mervox/page_context.h"
#include "support/odbc_drivers.h"
#include "support/settings_scope.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::SiteTest;

class UnitOfWorkTest : public SiteTest {
 protected:
  explicit UnitOfWorkTest(BackendKind backend = testing::TestBackend())
      : SiteTest(/*with_demo_data=*/false, backend) {}
  // What a connection outside this thread's unit sees.
  std::string Committed(const std::string& sql) {
    return std::async(std::launch::async, [&] { return Value(sql); }).get();
  }
  static void Write(const std::string& town) {
    general::ExecuteSql("INSERT INTO location (town) VALUES ('" + town + "')", "");
  }
  std::string Towns() { return Value("SELECT group_concat(town, ',') FROM location"); }
};

TEST_F(UnitOfWorkTest, HelpersJoinOneTransactionThatCommitsOnce) {
  {
    UnitOfWork work;
    EXPECT_TRUE(UnitOfWork::Active());
    Write("A");
    // The unit's own statements see its writes; nobody else does yet.
    EXPECT_EQ(general::GetSqlValue("SELECT count(*) FROM location", ""), Variant("1"));
    Write("B");
    EXPECT_EQ(Committed("SELECT count(*) FROM location"), "0");
    EXPECT_TRUE(work.Commit());
    EXPECT_FALSE(UnitOfWork::Active());
  }
  EXPECT_EQ(Towns(), "A,B");
}

TEST_F(UnitOfWorkTest, AnyFailureRollsBackEverything) {
  struct Case {
    const char* name;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"TrappedStatement",
       [] {
         testing::AutomationErrorNumber(
             [] { general::ExecuteSql("INSERT INTO no_such_table VALUES (1)", ""); });
       }},
      {"RejectedIdentityInsert",
       [] { general::ExecuteReturnIdentity("INSERT INTO no_such_table VALUES (1)", ""); }},
      {"TrappedByAHandler", [] { UnitOfWork::FailActive(); }},
      {"InnerUnitLeftWithoutCommit", [] { UnitOfWork inner; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitOfWork work;
    Write("A");
    c.fail();
    EXPECT_TRUE(UnitOfWork::ActiveFailed());
    Write("B");  // statements after the failure still run, inside the unit
    EXPECT_FALSE(work.Commit());
    EXPECT_FALSE(work.committed());
    EXPECT_EQ(Towns(), "NULL");
  }
}

// The unit's first open failing is a failure of the unit, also when the
// caller traps it: the unit never reports work that never ran as committed.
TEST_F(UnitOfWorkTest, AFailedFirstOpenFailsTheUnit) {
  UnitOfWork work;
  EXPECT_EQ(testing::AutomationErrorNumber([&] {
              general::ExecuteSql("INSERT INTO location (town) VALUES ('A')",
                                  "Driver=SQLite3;Database=" + db_.dir() + "/missing.db");
            }),
            kDbErrOpen);
  EXPECT_TRUE(UnitOfWork::ActiveFailed());
  EXPECT_FALSE(work.Commit());
}

TEST_F(UnitOfWorkTest, AnErrorPassingOutRollsBack) {
  EXPECT_AUTOMATION_ERROR(
      {
        UnitOfWork work;
        Write("A");
        general::ExecuteSql("SELEKT 1", "");
        work.Commit();
      },
      kDbErrStatement);
  EXPECT_FALSE(UnitOfWork::Active());
  EXPECT_EQ(Towns(), "NULL");
}

TEST_F(UnitOfWorkTest, InnerUnitsJoinAndOnlyTheOutermostCommits) {
  UnitOfWork outer;
  {
    UnitOfWork inner;
    Write("A");
    EXPECT_TRUE(inner.Commit());
  }
  EXPECT_EQ(Committed("SELECT count(*) FROM location"), "0");
  EXPECT_TRUE(UnitOfWork::Active());
  EXPECT_TRUE(outer.Commit());
  EXPECT_EQ(Towns(), "A");
}

// Undos run, last first, when the outermost unit rolls back (also when a
// joined inner unit had committed its part), and are forgotten on a commit.
TEST_F(UnitOfWorkTest, UndosRunWhenTheUnitRollsBackAndOnlyThen) {
  std::string log;
  auto record = [&](const char* mark) { UnitOfWork::OnRollback([&log, mark] { log += mark; }); };
  record("-");  // no unit: nothing recorded
  {
    UnitOfWork outer;
    record("a");
    {
      UnitOfWork inner;
      Write("A");
      record("b");
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(log, "");
    UnitOfWork::FailActive();
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(log, "ba");
  log.clear();
  {
    UnitOfWork work;
    Write("B");
    record("c");
    EXPECT_TRUE(work.Commit());
  }
  {
    UnitOfWork work;
    record("d");
  }  // ends without Commit
  EXPECT_EQ(log, "d");
  EXPECT_EQ(Towns(), "B");
}

// A connection that joined a unit is the unit's: once the unit has ended it
// refuses work rather than write outside any transaction.
TEST_F(UnitOfWorkTest, AConnectionOfAnEndedUnitRefusesWork) {
  Connection joined;
  {
    UnitOfWork work;
    joined.Open(connection_string());
    EXPECT_TRUE(work.Commit());
  }
  EXPECT_AUTOMATION_ERROR(joined.Execute("INSERT INTO location (town) VALUES ('Late')"),
                          kDbErrClosed);
  EXPECT_EQ(Towns(), "NULL");
}

TEST_F(UnitOfWorkTest, TheTapShowsOnlyTheWritersStatements) {
  StartTap();
  {
    UnitOfWork work;
    Write("A");
    work.Commit();
  }
  EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO location (town) VALUES ('A')"}));
}

// The clock moves on between the statements; getdate() does not.
TEST_F(UnitOfWorkTest, GetdateIsReadOnceForTheWholeUnit) {
  UnitOfWork work;
  general::ExecuteSql("CREATE TABLE stamps (at DATETIME)", "");
  general::ExecuteSql("INSERT INTO stamps VALUES (getdate())", "");
  clock_.Set(MakeDate(2024, 3, 6, 0, 0, 1));
  general::ExecuteSql("INSERT INTO stamps VALUES (getdate())", "");
  work.Commit();
  EXPECT_EQ(Query("SELECT at FROM stamps"),
            (testing::Rows{{"05/03/2024 10:30:00"}, {"05/03/2024 10:30:00"}}));
  // Outside a unit each statement reads the clock.
  general::ExecuteSql("INSERT INTO stamps VALUES (getdate())", "");
  EXPECT_EQ(Value("SELECT max(at) FROM stamps"), "2024-03-06 00:00:01.000");
}

// Spellings of one embedded database (an ODBC string joins when it is the same).
class EmbeddedUnitOfWorkTest : public UnitOfWorkTest {
 protected:
  EmbeddedUnitOfWorkTest() : UnitOfWorkTest(BackendKind::kSqlite) {}
};

TEST_F(EmbeddedUnitOfWorkTest, OneDatabaseJoinsHoweverItsStringIsSpelt) {
  testing::TempDatabase elsewhere(/*with_demo_data=*/false);
  // The same file through another path and through a link to it.
  namespace fs = std::filesystem;
  const fs::path file(db_.path());
  const std::string dotted = (file.parent_path() / "." / file.filename()).string();
  const std::string linked = db_.dir() + "/linked.db";
  fs::create_symlink(file, linked);
  {
    UnitOfWork work;
    Write("A");
    general::ExecuteSql("INSERT INTO location (town) VALUES ('B')",
                        "driver = {sqlite3}; DATABASE=" + db_.path());
    general::ExecuteSql("INSERT INTO location (town) VALUES ('B')",
                        "Driver=SQLite3;Database=" + dotted);
    general::ExecuteSql("INSERT INTO location (town) VALUES ('B')",
                        "Driver=SQLite3;Database=" + linked);
    EXPECT_FALSE(UnitOfWork::ActiveFailed());
    // Another database is outside the unit: its write commits on its own.
    general::ExecuteSql("INSERT INTO location (town) VALUES ('C')", elsewhere.connection_string());
    UnitOfWork::FailActive();
    EXPECT_FALSE(work.Commit());
  }
  EXPECT_EQ(Towns(), "NULL");
  EXPECT_EQ(elsewhere.Open().Execute("SELECT town FROM location").Field(0), Variant("C"));
}

// A file moved over the unit's database while it runs (a restore) gets nothing
// of the unit: every spelling of the path stays with the file it began in.
TEST_F(EmbeddedUnitOfWorkTest, AFileReplacedUnderItsNameGetsNothingOfTheUnit) {
  namespace fs = std::filesystem;
  const fs::path file(db_.path());
  const std::string dotted = (file.parent_path() / "." / file.filename()).string();
  const std::string moved = db_.dir() + "/moved.db";
  testing::TempDatabase restore(/*with_demo_data=*/false);
  {
    UnitOfWork work;
    Write("A");
    fs::create_hard_link(db_.path(), moved);  // the old file stays readable
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(db_.path() + suffix)) fs::rename(db_.path() + suffix, moved + suffix);
    }
    fs::rename(restore.path(), db_.path());
    Write("B");
    general::ExecuteSql("INSERT INTO location (town) VALUES ('C')",
                        "Driver=SQLite3;Database=" + dotted);
    EXPECT_TRUE(work.Commit());
  }
  sqlite::CloseIdleSessions();
  EXPECT_EQ(Towns(), "NULL");
  Connection old;
  old.Open(EmbeddedConnectionString(moved));
  EXPECT_EQ(old.Execute("SELECT group_concat(town, ',') FROM location").Field(0), Variant("A,B,C"));
}

// A connection the thread opened before the unit began stays outside it: it
// reads what is committed, and sees the unit's writes once the unit commits.
TEST_F(UnitOfWorkTest, AConnectionOpenedBeforeTheUnitStaysOutsideIt) {
  Connection before = db_.Open();
  auto count = [&] { return CStr(before.Execute("SELECT count(*) FROM location").Field(0)); };
  {
    UnitOfWork work;
    Write("A");
    EXPECT_EQ(count(), "0");
    EXPECT_TRUE(work.Commit());
  }
  EXPECT_EQ(count(), "1");
}

// Two writers wait for each other instead of failing half-way.
TEST_F(UnitOfWorkTest, AWriterWaitsForAnother) {
  std::promise<void> holding;
  std::future<void> other = std::async(std::launch::async, [&] {
    Connection c = db_.Open();
    c.Execute("BEGIN IMMEDIATE");
    c.Execute("INSERT INTO location (town) VALUES ('First')");
    holding.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    c.Execute("COMMIT");
  });
  holding.get_future().wait();
  {
    UnitOfWork work;
    Write("Second");
    EXPECT_TRUE(work.Commit());
  }
  other.get();
  EXPECT_EQ(Towns(), "First,Second");
}

// Past the busy timeout the writer fails with a clear error and writes nothing.
// The embedded engine waits the default 5 seconds here; through ODBC the
// driver waits as long as the string's Timeout, shortened.
TEST_F(UnitOfWorkTest, ABusyDatabasePastTheTimeoutIsAClearError) {
  if (testing::TestBackend() == BackendKind::kOdbc) {
    CurrentPageContext().ConnectionString = testing::SqliteOdbcConnectionString(db_.path(), 300);
  }
  Connection blocker;
  blocker.Open("driver=sqlite3;Database=" + db_.path());  // not joined: another session
  blocker.Execute("BEGIN IMMEDIATE");
  std::string description;
  const auto start = std::chrono::steady_clock::now();
  {
    UnitOfWork work;
    EXPECT_EQ(testing::AutomationErrorNumber([] { Write("A"); }, &description), kDbErrStatement);
    EXPECT_TRUE(UnitOfWork::ActiveFailed());
    EXPECT_FALSE(work.Commit());
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(description.rfind("The database is busy: another connection kept it locked", 0), 0u)
      << description;
  if (testing::TestBackend() == BackendKind::kSqlite) {
    EXPECT_NE(description.find("longer than 5 seconds ("), std::string::npos) << description;
    EXPECT_GE(waited, 4.5);
  }
  blocker.Execute("ROLLBACK");
  EXPECT_EQ(Towns(), "NULL");
}

// The setting BusyTimeout shortens (or lengthens) the embedded engine's wait,
// and the error says how long it waited.
TEST_F(UnitOfWorkTest, TheBusyTimeoutIsASetting) {
  LibrarySettings settings;
  settings.busy_timeout_ms = 300;
  testing::SettingsScope scope(settings);
  const std::string cs = "driver=sqlite3;Database=" + db_.path();
  Connection blocker;
  blocker.Open(cs);
  blocker.Execute("BEGIN IMMEDIATE");
  std::string description;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(testing::AutomationErrorNumber(
                [&] { general::ExecuteSql("INSERT INTO location (town) VALUES ('A')", cs); },
                &description),
            kDbErrStatement);
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(description.rfind("The database is busy: another connection kept it locked for "
                              "longer than 300 milliseconds (",
                              0),
            0u)
      << description;
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 4.5);
  blocker.Execute("ROLLBACK");
}

}  // namespace
}  // namespace mervox::db
