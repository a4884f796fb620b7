// The T-SQL branch of the ODBC backend against a SQL Server played by the
// tests' own driver (support/script_server.h): errors that come back inside a
// batch, transactions that the server ends, lock waits, and concurrent units.
// No real server runs here; scripts/check-sql-server.sh checks a site's own.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "db/odbc/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/library_settings.h"
#include "mervox/page_context.h"
#include "support/automation_error.h"
#include "support/odbc_drivers.h"
#include "support/script_server.h"
#include "support/settings_scope.h"

namespace mervox::db {
namespace {

using testing::AutomationErrorNumber;
using testing::ScriptServer;
using Strings = std::vector<std::string>;

class OdbcServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    odbc::CloseIdleSessions();
    ResetPageContext();
    CurrentPageContext().ConnectionString = server_.connection_string();
  }
  void TearDown() override {
    ResetPageContext();
    odbc::CloseIdleSessions();
  }
  static void Exec(const std::string& sql) { general::ExecuteSql(sql, ""); }
  // The error that f raises: its description, "" when it raises none.
  static DbError ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const DbError& e) {
      return e;
    }
    return DbError(0, "");
  }
  // Waits until a line of the server's log holds text; false after ms.
  bool AwaitLog(const std::string& text, int ms = 10000) const {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
         std::chrono::steady_clock::now() < end;) {
      if (!server_.LogLines(text).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  ScriptServer server_;
};

// Diagnostics of a batch that succeeded on the whole: a record of another class
// than "01" is a statement of the batch that failed.
TEST_F(OdbcServerTest, AFailedStatementInsideABatchIsAnError) {
  struct Case {
    const char* name;
    const char* results;   // the batch's results, as the driver hands them over
    const char* sqlstate;  // "" when the batch succeeds
    int native;
    const char* description;
  } cases[] = {
      {"RefusedInsertBeforeTheLastResult",
       R"j([{"columns": [{"name": "town"}], "rows": [["Bath"]]},
           {"rc": "info", "diag": [{"state": "23000", "native": 547, "message":
            "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_owner\"."}]}])j",
       "23000", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_owner\"."},
      {"TruncationThatTheServerTerminated",
       R"j([{"rc": "info", "diag": [
            {"state": "22001", "native": 8152, "message": "String or binary data would be truncated."},
            {"state": "01000", "native": 3621, "message": "The statement has been terminated."}]},
           {"columns": [{"name": "town"}], "rows": [["Bath"]]}])j",
       "22001", 8152, "String or binary data would be truncated."},
      {"RaiserrorOfSeverity16",
       R"j([{"rc": "info", "diag": [{"state": "42000", "native": 50000, "message": "No such member."}],
            "columns": [{"name": "town"}], "rows": [["Bath"]]}])j",
       "42000", 50000, "No such member."},
      {"ErrorReturnedFromTheNextResult",
       R"j([{"columns": [{"name": "town"}], "rows": [["Bath"]]},
           {"rc": "error", "diag": [{"state": "23000", "native": 2627, "message": "Violation of PRIMARY KEY constraint 'PK_location'."}]}])j",
       "23000", 2627, "Violation of PRIMARY KEY constraint 'PK_location'."},
      {"PrintAndContextMessagesOnly",
       R"j([{"rc": "info", "diag": [{"state": "01000", "native": 0, "message": "checked"},
            {"state": "01000", "native": 5701, "message": "Changed database context to 'sitedb'."}],
            "columns": [{"name": "town"}], "rows": [["Bath"]]}])j",
       "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptServer server;
    server.Add(std::string(R"j({"match": "SELECT town", "results": )j") + c.results + "}");
    Connection connection;
    connection.Open(server.connection_string());
    Recordset rows;
    DbError error = ErrorOf([&] { rows = connection.Execute("SELECT town FROM location"); });
    EXPECT_EQ(error.sqlstate(), c.sqlstate);
    EXPECT_EQ(error.engine_code(), c.native);
    EXPECT_EQ(error.description(), c.description);
    if (*c.sqlstate) {
      EXPECT_EQ(error.number(), kDbErrStatement);
      EXPECT_EQ(error.backend(), "odbc");
    } else {
      EXPECT_EQ(rows.Field(0), Variant("Bath"));
    }
  }
}

// SET NOCOUNT ON / INSERT / SELECT SCOPE_IDENTITY(): the refused INSERT comes
// back as information beside a Null identity. The helper answers False, and
// the unit of work it runs in fails whole.
TEST_F(OdbcServerTest, ARefusedInsertInTheIdentityBatchFailsTheUnit) {
  server_.Add(
      R"j({"match": "INSERT INTO location (town) VALUES ('Dup')", "effects": ["lock:location"],
      "results": [{"rc": "info",
        "diag": [{"state": "23000", "native": 2627, "message": "Violation of UNIQUE KEY constraint 'UQ_town'."},
                 {"state": "01000", "native": 3621, "message": "The statement has been terminated."}],
        "columns": [{"name": "IDENT", "type": "numeric"}], "rows": [[null]]}]})j");
  server_.Add(R"j({"match": "INSERT INTO location", "effects": ["lock:location"],
      "results": [{"columns": [{"name": "IDENT", "type": "numeric"}], "rows": [["41"]]}]})j");
  EXPECT_EQ(general::ExecuteReturnIdentity("INSERT INTO location (town) VALUES ('Dup')", ""),
            Variant(false));
  {
    UnitOfWork work;
    EXPECT_EQ(general::ExecuteReturnIdentity("INSERT INTO location (town) VALUES ('A')", ""),
              Variant(Decimal{"41"}));
    EXPECT_EQ(general::ExecuteReturnIdentity("INSERT INTO location (town) VALUES ('Dup')", ""),
              Variant(false));
    EXPECT_TRUE(UnitOfWork::ActiveFailed());
    EXPECT_FALSE(work.Commit());
  }
  for (const std::string& sql : server_.Committed()) {
    EXPECT_EQ(sql.find("VALUES ('A')"), std::string::npos) << sql;
  }
  EXPECT_EQ(server_.RolledBack().size(), 2u);
}

// The server ends the unit's transaction (a deadlock victim, a trigger's
// ROLLBACK, XACT_ABORT, a COMMIT in the page's SQL, or without a word): the
// unit fails whole, and its later statements run in a transaction of their
// own that is rolled back, never in a doomed one.
TEST_F(OdbcServerTest, ATransactionTheServerEndedFailsTheUnit) {
  struct Case {
    const char* name;
    const char* rule;  // for the statement "UPDATE location SET town = 'B'"
    bool raises;       // the statement itself raises (the page traps it)
  } cases[] = {
      {"DeadlockVictim",
       R"j("effects": ["rollback"], "results": [{"rc": "error", "diag": [{"state": "40001", "native": 1205,
          "message": "Transaction (Process ID 51) was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction."}]}])j",
       true},
      {"TriggerRollback",
       R"j("effects": ["rollback"], "results": [{"rc": "error", "diag": [{"state": "25000", "native": 3609,
          "message": "The transaction ended in the trigger. The batch has been aborted."}]}])j",
       true},
      {"XactAbort",
       R"j("effects": ["doom"], "results": [{"rc": "error", "diag": [{"state": "23000", "native": 2627,
          "message": "Violation of PRIMARY KEY constraint 'PK_location'."}]}])j",
       true},
      {"CommitInThePagesSql", R"j("effects": ["commit"])j", false},
      {"EndedWithoutAWord", R"j("effects": ["rollback"])j", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptServer server;
    CurrentPageContext().ConnectionString = server.connection_string();
    server.Add(R"j({"match": "INSERT INTO location", "effects": ["lock:location"]})j");
    server.Add(std::string(R"j({"match": "UPDATE location SET town = 'B'", )j") + c.rule + "}");
    const std::string update = std::string("UPDATE location SET town = 'B' WHERE town = 'A'") +
                               (std::string(c.name) == "CommitInThePagesSql" ? "\r\nCOMMIT" : "");
    bool committed = true;
    std::string later_error;
    {
      UnitOfWork work;
      Exec("INSERT INTO location (town) VALUES ('A')");
      EXPECT_EQ(AutomationErrorNumber([&] { Exec(update); }) != 0, c.raises);
      later_error = ErrorOf([] { Exec("INSERT INTO location (town) VALUES ('C')"); }).description();
      AutomationErrorNumber([&] { committed = work.Commit(); });
      committed = committed && work.committed();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(later_error, "");
    for (const std::string& sql : server.Committed()) {
      EXPECT_EQ(sql.find("VALUES ('C')"), std::string::npos) << sql;
    }
    odbc::CloseIdleSessions();
  }
}

// A writer blocked by another's open transaction fails after the busy timeout
// (the setting, shortened here) with the embedded engine's words, as does a
// unit waiting for another unit.
TEST_F(OdbcServerTest, ABlockedWriterFailsAsBusyAfterTheBusyTimeout) {
  LibrarySettings settings;
  settings.busy_timeout_ms = 500;
  testing::SettingsScope scope(settings);
  server_.Add(R"j({"match": "location", "effects": ["lock:location"]})j");
  const std::string cs = server_.connection_string();
  UnitOfWork holder;
  Exec("INSERT INTO location (town) VALUES ('Held')");
  auto blocked = [&](bool in_unit) {
    return std::async(std::launch::async, [&cs, in_unit] {
      ResetPageContext();
      CurrentPageContext().ConnectionString = cs;
      const auto start = std::chrono::steady_clock::now();
      std::optional<UnitOfWork> work;
      if (in_unit) work.emplace();
      std::string description;
      AutomationErrorNumber([] { general::ExecuteSql("UPDATE location SET town = 'X'", ""); },
                            &description);
      if (work) work->Commit();
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      odbc::CloseIdleSessions();
      return std::make_pair(description, waited);
    });
  };
  auto statement = blocked(false), unit = blocked(true);
  for (auto* f : {&statement, &unit}) {
    auto [description, waited] = f->get();
    EXPECT_EQ(description.rfind("The database is busy: another connection kept it locked for "
                                "longer than 500 milliseconds (",
                                0),
              0u)
        << description;
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 4.5);
  }
  EXPECT_TRUE(holder.Commit());
  EXPECT_EQ(server_.Committed(), (Strings{"INSERT INTO location (town) VALUES ('Held')"}));
}

// A query timeout that the data source sets for the driver ends a wait as
// busy too, in the same words.
TEST_F(OdbcServerTest, TheDriversQueryTimeoutIsBusyToo) {
  server_.Add(R"j({"match": "location", "effects": ["lock:location"]})j");
  server_.Set("query_timeout_s", "1");
  const std::string cs = server_.connection_string();
  UnitOfWork holder;
  Exec("INSERT INTO location (town) VALUES ('Held')");
  std::string description =
      std::async(std::launch::async, [&cs] {
        std::string d;
        AutomationErrorNumber([&] { general::ExecuteSql("UPDATE location SET town = 'X'", cs); },
                              &d);
        odbc::CloseIdleSessions();
        return d;
      }).get();
  EXPECT_EQ(description,
            "The database is busy: the server did not answer within the driver's query timeout "
            "(Query timeout expired).");
  EXPECT_TRUE(holder.Commit());
}

// Another spelling of the unit's connection string, or a data source that
// names the same server, database and login, joins the unit instead of
// waiting for the unit's own locks.
TEST_F(OdbcServerTest, AnotherSpellingOfTheSameDatabaseJoinsTheUnit) {
  server_.Add(R"j({"match": "location", "effects": ["lock:location"]})j");
  const std::string dsn = testing::AddDataSource("mervox-script-same", testing::kScriptDriverName,
                                                 {{"Script", server_.script_path()},
                                                  {"Server", testing::kScriptServerName},
                                                  {"Database", testing::kScriptDatabase}});
  {
    UnitOfWork work;
    Exec("INSERT INTO location (town) VALUES ('A')");
    general::ExecuteSql("UPDATE location SET town = 'B' WHERE town = 'A'",
                        server_.connection_string() + ";");
    general::ExecuteSql("UPDATE location SET town = 'C' WHERE town = 'B'",
                        dsn + ";UID=" + testing::kScriptUser + ";PWD=" + testing::kScriptPassword);
    EXPECT_FALSE(UnitOfWork::ActiveFailed());
    EXPECT_TRUE(work.Commit());
  }
  EXPECT_EQ(server_.Committed(), (Strings{"INSERT INTO location (town) VALUES ('A')",
                                          "UPDATE location SET town = 'B' WHERE town = 'A'",
                                          "UPDATE location SET town = 'C' WHERE town = 'B'"}));
  EXPECT_TRUE(server_.LogLines("wait:").empty());
}

// Two saves that lock two tables in opposite order: at READ COMMITTED the
// second one's lock would close a cycle and the server would make one a
// deadlock victim. Units are serialised by an application lock instead, so
// the second waits at its start and both stand.
TEST_F(OdbcServerTest, ConcurrentSavesAreSerialisedInsteadOfDeadlocking) {
  server_.Add(R"j({"match": "UPDATE a", "effects": ["lock:a"]})j");
  server_.Add(R"j({"match": "UPDATE b", "effects": ["lock:b"]})j");
  const std::string cs = server_.connection_string();
  std::promise<void> first_holds_a;
  auto second = std::async(std::launch::async, [&] {
    ResetPageContext();
    CurrentPageContext().ConnectionString = cs;
    first_holds_a.get_future().wait();
    bool committed = false;
    AutomationErrorNumber([&] {
      UnitOfWork work;
      general::ExecuteSql("UPDATE b SET n = 2", "");
      general::ExecuteSql("UPDATE a SET n = 2", "");
      committed = work.Commit();
    });
    odbc::CloseIdleSessions();
    return committed;
  });
  bool committed = false;
  std::string description;
  AutomationErrorNumber(
      [&] {
        UnitOfWork work;
        Exec("UPDATE a SET n = 1");
        first_holds_a.set_value();
        EXPECT_TRUE(AwaitLog("wait:"));  // the second save waits for the first
        Exec("UPDATE b SET n = 1");
        committed = work.Commit();
      },
      &description);
  EXPECT_TRUE(committed) << description;
  EXPECT_TRUE(second.get());
  EXPECT_EQ(server_.Committed(), (Strings{"UPDATE a SET n = 1", "UPDATE b SET n = 1",
                                          "UPDATE b SET n = 2", "UPDATE a SET n = 2"}));
}

}  // namespace
}  // namespace mervox::db
