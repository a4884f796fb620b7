// The ODBC backend against the embedded one: refused connections that tell
// nothing secret, values that read back the same through both, a failing batch
// reported alike, data source names, and the reuse of sessions per thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/fake_tds_server.h"
#include "db/odbc/session_pool.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/env.h"
#include "mervox/general.h"
#include "support/host_process.h"
#include "support/odbc_drivers.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::AutomationErrorNumber;
using mervox::testing::FakeTdsServer;
using mervox::testing::TestDatabase;

struct RefusedCase {
  const char* name;
  std::string connection_string;
  std::string says;  // what the description must hold
};

// Every text a page, a log or a host script could see of a failed open.
std::vector<std::string> WhatAFailedOpenShows(const std::string& connection_string,
                                              DbError* error) {
  std::vector<std::string> seen;
  try {
    Connection().Open(connection_string);
    ADD_FAILURE() << "the open succeeded";
  } catch (const DbError& e) {
    *error = e;
    seen.push_back(e.description());
  }
  auto log = std::make_shared<MemoryLogSink>();
  CurrentEnv().SetLog(log);
  ResetPageContext();
  CurrentPageContext().ConnectionString = connection_string;
  std::string description;
  AutomationErrorNumber([] { general::GetSqlValue("SELECT 1", ""); }, &description);
  seen.push_back(description);
  address a;
  a.SysDebug(true);
  a.Connection(connection_string);
  EXPECT_FALSE(a.ChangeLocationOwner(45, 1, "I"));
  seen.push_back(a.LastError);
  ResetPageContext();
  CurrentEnv().SetLog(nullptr);
  for (const MemoryLogSink::Entry& entry : log->Entries()) seen.push_back(entry.title + entry.text);
  host_test::RunResult run = host_test::RunMervox(
      {"call", "--verbose", "general.GetSqlValue", "SELECT 1", connection_string});
  EXPECT_EQ(run.exit_code, 1);
  seen.push_back(run.out + run.err);
  return seen;
}

TEST(OdbcOpen, RefusedConnectionsAreClearAndTellNoSecret) {
  testing::UseTestOdbcDrivers();
  FakeTdsServer server("Login failed for user 'webuser'. (password 'hunter2', database 'site')");
  TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string secrets = "UID=webuser;PWD=hunter2;Database=site";
  const std::string missing = db.dir() + "/missing.db";
  const RefusedCase cases[] = {
      {"BadDsn", "DSN=mervox-no-such-source;" + secrets, "Data source name not found"},
      {"UnknownDriver", "Driver={Mervox No Such Driver};Server=db.example.org;" + secrets,
       "Can't open lib 'Mervox No Such Driver'"},
      {"WrongPassword",
       std::string("Driver={") + testing::kTdsDriverName + "};Server=127.0.0.1;Port=" +
           std::to_string(server.port()) + ";TDS_Version=5.0;" + secrets,
       "Login failed for user '***'. (password '***', database '***')"},
      {"SqliteWithoutOurFunctions",
       std::string("Driver={") + testing::kSqliteDriverName + "};Database=" + db.path() +
           ";PWD=hunter2",
       "without the functions of ours: add LoadExt="},
      // As on the embedded engine, never a new empty database.
      {"MissingSqliteFile", testing::SqliteOdbcConnectionString(missing) + ";PWD=hunter2",
       "connect failed"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DbError error(0, "");
    for (const std::string& text : WhatAFailedOpenShows(c.connection_string, &error)) {
      EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
      EXPECT_EQ(text.find("webuser"), std::string::npos) << text;
      EXPECT_EQ(text.find("db.example.org"), std::string::npos) << text;
      EXPECT_EQ(text.find(db.path()), std::string::npos) << text;
      EXPECT_EQ(text.find(missing), std::string::npos) << text;
    }
    EXPECT_EQ(error.number(), kDbErrOpen);
    EXPECT_EQ(error.backend(), "odbc");
    EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
    if (std::string(c.name) != "SqliteWithoutOurFunctions") {
      EXPECT_EQ(error.sqlstate().size(), 5u) << error.sqlstate();
      EXPECT_EQ(error.description().rfind("The ODBC connection could not be opened: ", 0), 0u);
    }
  }
  EXPECT_GE(server.logins(), 1);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A file that is no database fails at the open on both backends, in the same
// words, and is left as it was.
TEST(OdbcOpen, AFileThatIsNoDatabaseFailsAtTheOpen) {
  TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string path = db.dir() + "/notes.db";
  const std::string junk(4096, 'x');
  std::ofstream(path) << junk;
  for (const std::string& connection_string :
       {EmbeddedConnectionString(path), testing::SqliteOdbcConnectionString(path)}) {
    std::string description;
    EXPECT_EQ(AutomationErrorNumber([&] { Connection().Open(connection_string); }, &description),
              kDbErrOpen)
        << connection_string;
    EXPECT_EQ(description, "The file is not an embedded database (file is not a database).");
  }
  EXPECT_EQ(host_test::ReadAll(path), junk);
}

// Values written through one backend read back the same through both.
TEST(OdbcValues, ReadBackTheSameThroughBothBackends) {
  TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  const std::string through[] = {db.connection_string(),
                                 testing::SqliteOdbcConnectionString(db.path())};
  Connection setup;
  setup.Open(through[0]);
  setup.Execute(
      "CREATE TABLE kinds (k INTEGER PRIMARY KEY, flag BIT, txt VARCHAR(8000), at DATETIME, "
      "big BIGINT, memo TEXT)");
  const std::string long_text(8000, 'x');
  std::string memo;  // longer than one piece the driver hands over
  for (int i = 0; memo.size() < 20000; ++i) memo += std::to_string(i) + "é,";
  for (const std::string& writer : through) {
    Connection c;
    c.Open(writer);
    c.Execute("INSERT INTO kinds (flag, txt, at, big, memo) VALUES (NULL, NULL, NULL, NULL, NULL)");
    c.Execute(
        "INSERT INTO kinds (flag, txt, at, big, memo) VALUES (0, '', '2024-03-05 10:30:00', "
        "9223372036854775807, '" +
        memo + "')");
    c.Execute("INSERT INTO kinds (flag, txt, at, big, memo) VALUES (1, '" + long_text +
              "', '1999-12-31 23:59:59.250', -1099511627776, 'Ünïcødé € ''q''\r\nb')");
  }
  std::vector<Recordset> reads;
  for (const std::string& reader : through) {
    Connection c;
    c.Open(reader);
    reads.push_back(c.Execute("SELECT flag, txt, at, big, memo FROM kinds ORDER BY k"));
  }
  ASSERT_EQ(reads[0].RowCount(), 6u);
  ASSERT_EQ(reads[1].RowCount(), 6u);
  EXPECT_EQ(reads[0].FieldNames(), reads[1].FieldNames());
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 5; ++col) {
      EXPECT_EQ(reads[0].Field(col), reads[1].Field(col)) << "row " << row << " col " << col;
    }
    const Recordset& r = reads[1];
    switch (row % 3) {
      case 0:
        for (int col = 0; col < 5; ++col) EXPECT_TRUE(r.Field(col).IsNull());
        break;
      case 1:
        EXPECT_EQ(r.Field("flag"), Variant(false));
        EXPECT_EQ(r.Field("txt"), Variant(""));
        EXPECT_EQ(r.Field("at"), Variant(MakeDate(2024, 3, 5, 10, 30, 0)));
        EXPECT_EQ(r.Field("big"), Variant(9223372036854775807.0));
        EXPECT_EQ(r.Field("memo"), Variant(memo));
        break;
      case 2:
        EXPECT_EQ(r.Field("flag"), Variant(true));
        EXPECT_EQ(r.Field("txt"), Variant(long_text));
        EXPECT_EQ(r.Field("at"), Variant(MakeDate(1999, 12, 31, 23, 59, 59, 250)));
        EXPECT_EQ(r.Field("big"), Variant(-1099511627776.0));
        EXPECT_EQ(r.Field("memo"), Variant("Ünïcødé € 'q'\r\nb"));
        break;
    }
    reads[0].MoveNext();
    reads[1].MoveNext();
  }
}

// MONEY holds reals on SQLite; the driver hands over small and large ones in
// exponent notation, which must read as Currency all the same.
TEST(OdbcValues, MoneyReadsAsOnTheEmbeddedEngine) {
  TestDatabase db(/*with_demo_data=*/false, BackendKind::kSqlite);
  Connection setup = db.Open();
  setup.Execute("CREATE TABLE prices (k INTEGER PRIMARY KEY, m MONEY)");
  for (const char* value : {"0.00005", "-0.00005", "0.00004", "2.00005", "1234.56789", "7",
                            "-922337203685476", "1e20", "'n/a'", "NULL"}) {
    setup.Execute(std::string("INSERT INTO prices (m) VALUES (") + value + ")");
  }
  Connection odbc;
  odbc.Open(testing::SqliteOdbcConnectionString(db.path()));
  const std::string sql = "SELECT m FROM prices ORDER BY k";
  Recordset embedded = setup.Execute(sql), through = odbc.Execute(sql);
  ASSERT_EQ(through.RowCount(), embedded.RowCount());
  EXPECT_EQ(embedded.Field(0), Variant(Currency{1}));  // 0.0001
  for (; !embedded.Eof(); embedded.MoveNext(), through.MoveNext()) {
    EXPECT_EQ(through.Field(0), embedded.Field(0)) << CStr(embedded.Field(0));
    EXPECT_EQ(through.Field(0).type(), embedded.Field(0).type()) << CStr(embedded.Field(0));
  }
}

// Column names are the engine's on both backends, also where they hold a '.',
// which the SQLite driver would cut to what follows the last one.
TEST(OdbcValues, ColumnNamesAreTheEnginesOwn) {
  TestDatabase db(/*with_demo_data=*/true, BackendKind::kSqlite);
  Connection embedded = db.Open();
  Connection odbc;
  odbc.Open(testing::SqliteOdbcConnectionString(db.path()));
  embedded.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_names', '@ref', "
      "'SELECT l.town AS [Place.Town], max(l.location_ref), @ref FROM location l "
      "WHERE l.location_ref = @ref')");
  for (const char* sql :
       {"SELECT l.town, l.location_ref AS [Ref] FROM location l",
        "SELECT town AS [x.y], max(l.town), 'a.b', 2.5 FROM location l",
        "UPDATE location SET town = town WHERE 1 = 0\nSELECT l.* FROM location l"}) {
    EXPECT_EQ(odbc.Execute(sql).FieldNames(), embedded.Execute(sql).FieldNames()) << sql;
  }
  const std::vector<Parameter> params = {{"@ref", ParamType::Long, Variant(int32_t{45})}};
  EXPECT_EQ(odbc.CallProcedure("usp_names", params).rows.FieldNames(),
            (std::vector<std::string>{"Place.Town", "max(l.location_ref)", "@ref"}));
  EXPECT_EQ(embedded.CallProcedure("usp_names", params).rows.FieldNames(),
            odbc.CallProcedure("usp_names", params).rows.FieldNames());
}

// The second statement fails: the first stays done, the third never runs,
// and the error is the engine's, in its own words, on either backend.
TEST(OdbcBatch, SecondStatementFailsAsOnTheEmbeddedEngine) {
  for (BackendKind backend : {BackendKind::kSqlite, BackendKind::kOdbc}) {
    SCOPED_TRACE(BackendName(backend));
    TestDatabase db(/*with_demo_data=*/true, backend);
    Connection c = db.Open();
    try {
      c.Execute(
          "UPDATE location SET town = 'First' WHERE location_ref = 45\r\n"
          "SELECT town FROM FROM location\r\n"
          "UPDATE location SET town = 'Third' WHERE location_ref = 46");
      ADD_FAILURE() << "the batch should fail";
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), kDbErrStatement);
      EXPECT_EQ(e.description(), "near \"FROM\": syntax error");
      EXPECT_EQ(e.backend(), BackendName(backend));
      EXPECT_EQ(e.engine_code() & 0xFF, 1);  // SQLITE_ERROR
      EXPECT_EQ(e.sqlstate(), backend == BackendKind::kOdbc ? "HY000" : "");
    }
    Recordset rs = c.Execute("SELECT town FROM location WHERE location_ref IN (45, 46) ORDER BY 1");
    EXPECT_EQ(rs.Field(0), Variant("Ashford"));
    rs.MoveNext();
    EXPECT_EQ(rs.Field(0), Variant("First"));
  }
}

// A data source name works as the string with the file does, and `mervox`
// says which engine answered.
TEST(OdbcDataSource, AnswersAsTheFileDoes) {
  TestDatabase db(/*with_demo_data=*/true, BackendKind::kSqlite);
  const std::string dsn = testing::AddSqliteDataSource("mervox-test-site", db.path());
  const std::string sql = "SELECT display_name FROM location WHERE location_ref = 45";
  EXPECT_EQ(general::GetSqlValue(sql, dsn), general::GetSqlValue(sql, db.connection_string()));
  ResetPageContext();

  host_test::RunResult odbc =
      host_test::RunMervox({"call", "--verbose", "general.GetSqlValue", sql, dsn});
  host_test::RunResult embedded = host_test::RunMervox(
      {"call", "--verbose", "general.GetSqlValue", sql, db.connection_string()});
  ASSERT_EQ(odbc.exit_code, 0) << odbc.err;
  EXPECT_EQ(odbc.out, embedded.out);
  EXPECT_EQ(odbc.err.rfind("mervox: database: odbc (driver ", 0), 0u) << odbc.err;
  EXPECT_NE(odbc.err.find(", SQLite dialect)\n"), std::string::npos) << odbc.err;
  EXPECT_EQ(embedded.err.rfind("mervox: database: sqlite (embedded engine ", 0), 0u)
      << embedded.err;
  // Without --verbose the output stays as it was.
  EXPECT_EQ(host_test::RunMervox({"call", "general.GetSqlValue", sql, dsn}).err, "");
}

// Sessions of an ODBC string are reused per thread, reset between uses.
class OdbcPoolTest : public testing::DemoSiteTest {
 protected:
  OdbcPoolTest() : DemoSiteTest(BackendKind::kOdbc) { odbc::CloseIdleSessions(); }
  int64_t Opened() const { return odbc::ThisThreadPoolCounters().opened - start_.opened; }
  int64_t Reused() const { return odbc::ThisThreadPoolCounters().reused - start_.reused; }

  odbc::PoolCounters start_ = odbc::ThisThreadPoolCounters();
};

TEST_F(OdbcPoolTest, ClosedSessionServesTheNextOpenOfTheSameString) {
  {
    Connection c = db_.Open();
    c.Execute("SELECT 1");
  }
  Connection c = db_.Open();
  c.Close();
  EXPECT_EQ(Opened(), 1);
  EXPECT_EQ(Reused(), 1);
  // Another spelling is another data source.
  Connection other;
  other.Open(db_.connection_string() + ";");
  EXPECT_EQ(Opened(), 2);
  std::thread([&] {
    Connection mine = db_.Open();  // a thread of its own opens its own
    EXPECT_EQ(odbc::ThisThreadPoolCounters().reused, 0);
  }).join();
}

TEST_F(OdbcPoolTest, NothingOfAnEarlierUseShows) {
  // What another connection sees, on a thread (and pool) of its own.
  auto committed = [&](const std::string& sql) {
    return std::async(std::launch::async, [&] { return Value(sql); }).get();
  };
  {
    Connection c = db_.Open();
    c.Execute("INSERT INTO location (town) VALUES ('Kept')");
    c.Execute("BEGIN");  // left open by the batch: rolled back before reuse
    c.Execute("INSERT INTO location (town) VALUES ('Dropped')");
  }
  {
    UnitOfWork work;  // the unit's session is the one given back above
    general::ExecuteSql("INSERT INTO location (town) VALUES ('Unit')", "");
    EXPECT_TRUE(work.Commit());
  }
  Connection c = db_.Open();  // and again: back in autocommit, identity forgotten
  EXPECT_EQ(c.Execute("SELECT last_insert_rowid()").Field(0), Variant(int32_t{0}));
  c.Execute("INSERT INTO location (town) VALUES ('After')");
  EXPECT_EQ(committed("SELECT group_concat(town) FROM location WHERE town IN ('Kept', "
                      "'Dropped', 'Unit', 'After')"),
            "Kept,Unit,After");
  EXPECT_EQ(Opened(), 1);
  EXPECT_EQ(Reused(), 2);
}

// A pooled session holds the file it opened: one that was deleted, or replaced
// under the same name, must not answer for the file that now has the name.
TEST_F(OdbcPoolTest, ReplacedFileIsNotServedByAStaleSession) {
  auto markers = [&](Connection& c) {
    return c.Execute("SELECT count(*) FROM location WHERE town = 'Marker'").Field(0);
  };
  Connection c = db_.Open();
  c.Execute("INSERT INTO location (town) VALUES ('Marker')");
  c.Close();
  std::filesystem::remove(db_.path());
  CreateEmbeddedDatabase(db_.path());
  c.Open(db_.connection_string());
  EXPECT_EQ(markers(c), Variant(int32_t{0}));
  c.Execute("INSERT INTO location (town) VALUES ('Marker')");
  c.Close();

  const std::string other = db_.dir() + "/other.db";
  CreateEmbeddedDatabase(other);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(db_.path() + suffix);
  std::filesystem::rename(other, db_.path());
  c.Open(db_.connection_string());
  EXPECT_EQ(markers(c), Variant(int32_t{0}));
  c.Close();
  EXPECT_EQ(Reused(), 0);
  EXPECT_EQ(Opened(), 3);

  std::filesystem::remove(db_.path());
  EXPECT_THROW(c.Open(db_.connection_string()), DbError);
  EXPECT_FALSE(std::filesystem::exists(db_.path()));
}

// Whether an insert gives the batch an identity follows the table as it stands
// at the insert, also when another connection has just given it another key;
// and a session that answered such questions closes whole, leaving the file
// open nowhere.
TEST_F(OdbcPoolTest, AnInsertsIdentityFollowsTheTableAsItStands) {
  auto identity = [](Connection& c, const std::string& insert) {
    return c.Execute("SET NOCOUNT ON\r\n" + insert + "\r\nSELECT SCOPE_IDENTITY() as IDENT")
        .Field(0);
  };
  Connection c = db_.Open();
  Connection other = db_.Open();
  c.Execute("CREATE TABLE keyed (id INTEGER PRIMARY KEY, v TEXT)");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(CLng(identity(c, "INSERT INTO keyed (v) VALUES ('a')")), 1);
    EXPECT_EQ(CLng(identity(c, "INSERT INTO keyed (id, v) VALUES (7, 'b')")), 7);
    other.Execute("DROP TABLE keyed");
    other.Execute("CREATE TABLE keyed (id TEXT PRIMARY KEY, v TEXT)");
    EXPECT_TRUE(identity(c, "INSERT INTO keyed (id, v) VALUES ('k', 'c')").IsNull());
    other.Execute("DROP TABLE keyed");
    other.Execute("CREATE TABLE keyed (id INTEGER PRIMARY KEY, v TEXT)");
  }
  c.Close();
  other.Close();
  odbc::CloseIdleSessions();
  int open = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code ignored;
    const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
    if (target == db_.path() || target == db_.path() + " (deleted)") ++open;
  }
  EXPECT_EQ(open, 0);
}

TEST_F(OdbcPoolTest, SessionThatChangedItsSettingsIsNotReused) {
  {
    Connection c = db_.Open();
    c.Execute("PRAGMA cache_size = 10");
  }
  Connection c = db_.Open();
  EXPECT_EQ(Opened(), 2);
  EXPECT_EQ(Reused(), 0);
}

}  // namespace
}  // namespace mervox::db
