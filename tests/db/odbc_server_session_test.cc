// The sessions of the ODBC backend's T-SQL branch against a SQL Server played
// by the tests' own driver (support/script_server.h): text that the driver's
// character set would corrupt, wide parameters, long texts read in pieces,
// pooled sessions of a server that restarted, and what a data source keeps
// out of the connection string. No real server runs here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/odbc/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "support/automation_error.h"
#include "support/host_process.h"
#include "support/odbc_drivers.h"
#include "support/script_server.h"

namespace mervox::db {
namespace {

using testing::AutomationErrorNumber;
using testing::ScriptServer;

class OdbcServerSessionTest : public ::testing::Test {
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
  size_t Logins() const { return server_.LogLines(" connect").size(); }

  ScriptServer server_;
};

// A driver whose character set is not UTF-8 would store "é" as "Ã©" without a
// word: the open is refused and says which setting to give.
TEST_F(OdbcServerSessionTest, ADriverThatMangledTextIsRefusedAtTheOpen) {
  server_.Set("client_charset", R"("ISO-8859-1")");
  std::string description;
  EXPECT_EQ(
      AutomationErrorNumber([&] { Connection().Open(server_.connection_string()); }, &description),
      kDbErrOpen);
  EXPECT_NE(description.find("ClientCharset"), std::string::npos) << description;
  EXPECT_EQ(description.find(testing::kScriptPassword), std::string::npos) << description;
  server_.Set("client_charset", R"("UTF-8")");
  EXPECT_NO_THROW(Connection().Open(server_.connection_string()));
}

// Of the T-SQL servers only SQL Server has what the classes and the units of
// work use (SCOPE_IDENTITY, application locks, XACT_STATE).
TEST_F(OdbcServerSessionTest, OtherTsqlServersAreRefusedAtTheOpen) {
  server_.Set("dbms_name", R"("Adaptive Server Enterprise")");
  std::string description;
  EXPECT_EQ(
      AutomationErrorNumber([&] { Connection().Open(server_.connection_string()); }, &description),
      kDbErrOpen);
  EXPECT_EQ(description,
            "The ODBC data source is a \"Adaptive Server Enterprise\" database; the classes speak "
            "the SQL of SQL Server, or of SQLite through its driver.");
}

// Text parameters go as wide characters, so that what the server's code page
// lacks still reaches an nvarchar column; Null stays Null.
TEST_F(OdbcServerSessionTest, TextParametersAreBoundWide) {
  server_.Add(R"({"match": "{? = call usp_echo", "return_value": 7,
      "results": [{"columns": [{"name": "value", "type": "nvarchar"}, {"name": "c_type"},
                               {"name": "other"}],
                   "rows": [["{param:2}", "{param_ctype:2}", "{param:3}"]]}]})");
  const std::string text = "Zo\u00eb \u2211 \U0001D11E Dvo\u0159\u00e1k";
  Connection c;
  c.Open(server_.connection_string());
  ProcedureResult r = c.CallProcedure("usp_echo", {{"@text", ParamType::Text, Variant(text)},
                                                   {"@none", ParamType::Text, Variant::Null()}});
  EXPECT_EQ(r.return_value, Variant(int32_t{7}));
  EXPECT_EQ(r.rows.Field("value"), Variant(text));
  EXPECT_EQ(r.rows.Field("c_type"), Variant("SQL_C_WCHAR"));
  EXPECT_TRUE(r.rows.Field("other").IsNull());
}

// A driver may fill a piece of a long text short of the buffer (it never
// splits a character): nothing but the text itself is read.
TEST_F(OdbcServerSessionTest, LongTextsReadWholeWhenTheDriverFillsPiecesShort) {
  server_.Set("short_pieces", "true");
  std::string memo;
  for (int i = 0; memo.size() < 40000; ++i) memo += std::to_string(i) + " caf\u00e9 \u20ac,";
  nlohmann::json rule = {{"match", "SELECT memo"}};
  rule["results"] = nlohmann::json::array(
      {{{"columns", nlohmann::json::array({{{"name", "memo"}, {"type", "ntext"}}})},
        {"rows", nlohmann::json::array({nlohmann::json::array({memo})})}}});
  server_.Add(rule.dump());
  Connection c;
  c.Open(server_.connection_string());
  const Variant read = c.Execute("SELECT memo FROM notes").Field(0);
  ASSERT_TRUE(read.IsString());
  EXPECT_EQ(read.AsString().size(), memo.size());
  EXPECT_EQ(read, Variant(memo));
}

// After a restart every pooled session is dead, and knows it only when it is
// used: it is opened again and the request runs once more, alone or as the
// start of a unit.
TEST_F(OdbcServerSessionTest, APooledSessionOfARestartedServerIsOpenedAgain) {
  server_.Add(R"({"match": "SELECT town",
      "results": [{"columns": [{"name": "town"}], "rows": [["Bath"]]}]})");
  EXPECT_EQ(general::GetSqlValue("SELECT town FROM location", ""), Variant("Bath"));
  server_.Restart();
  EXPECT_EQ(general::GetSqlValue("SELECT town FROM location", ""), Variant("Bath"));
  server_.Restart();
  {
    UnitOfWork work;
    general::ExecuteSql("INSERT INTO location (town) VALUES ('A')", "");
    EXPECT_TRUE(work.Commit());
  }
  EXPECT_EQ(Logins(), 3u);
  EXPECT_EQ(server_.Committed(),
            (std::vector<std::string>{"SELECT town FROM location", "SELECT town FROM location",
                                      "INSERT INTO location (town) VALUES ('A')"}));
}

// A link lost once a session is in use is an error: a statement that may have
// run is never sent twice, and a unit fails whole.
TEST_F(OdbcServerSessionTest, ALinkLostInUseIsAnErrorAndNothingRunsTwice) {
  server_.Add(R"j({"match": "INSERT INTO location (town) VALUES ('Lost')", "effects": ["die"]})j");
  {
    Connection c;
    c.Open(server_.connection_string());
    c.Execute("SELECT 1");
    std::string description;
    EXPECT_EQ(AutomationErrorNumber(
                  [&] { c.Execute("INSERT INTO location (town) VALUES ('Lost')"); }, &description),
              kDbErrStatement);
    EXPECT_NE(description.find("Communication link failure"), std::string::npos) << description;
  }
  {
    UnitOfWork work;
    general::ExecuteSql("INSERT INTO location (town) VALUES ('Kept')", "");
    EXPECT_NE(AutomationErrorNumber(
                  [] { general::ExecuteSql("INSERT INTO location (town) VALUES ('Lost')", ""); }),
              0);
    EXPECT_FALSE(work.Commit());
  }
  EXPECT_EQ(server_.LogLines("exec: INSERT INTO location (town) VALUES ('Lost')").size(), 2u);
  EXPECT_EQ(server_.Committed(), (std::vector<std::string>{"SELECT 1"}));
}

// The user, password, server and database of a data source live in odbc.ini,
// not in the connection string; an error that echoes them hides them too.
TEST_F(OdbcServerSessionTest, WhatADataSourceNamesIsHiddenInEveryError) {
  const std::string user = "dsn-login", password = "dsn-secret-pw",
                    server_name = "sql07.corp.example", database = "members_live";
  const std::string dsn =
      testing::AddDataSource("mervox-script-secrets", testing::kScriptDriverName,
                             {{"Script", server_.script_path()},
                              {"Server", server_name},
                              {"Database", database},
                              {"UID", user},
                              {"PWD", password}});
  auto check = [&](const std::string& text) {
    for (const std::string& secret : {user, password, server_name, database}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
  };
  const std::string echo =
      "user '{attr:UID}' (password '{attr:PWD}'), database '{attr:Database}' on '{attr:Server}'";
  server_.Set(
      "login_error",
      R"({"state": "28000", "native": 18456, "message": "Login failed for )" + echo + R"(."})");
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { Connection().Open(dsn); }, &description), kDbErrOpen);
  EXPECT_NE(description.find("Login failed for user '***'"), std::string::npos) << description;
  check(description);
  host_test::RunResult run =
      host_test::RunMervox({"call", "--verbose", "general.GetSqlValue", "SELECT 1", dsn});
  EXPECT_EQ(run.exit_code, 1);
  check(run.out + run.err);

  server_.Set("login_error", "null");
  server_.Add(R"({"match": "SELECT secret", "results": [{"rc": "error", "diag": [{"state": "42000",
      "native": 916, "message": "The server principal )" +
              echo + R"( cannot read it."}]}]})");
  Connection c;
  c.Open(dsn);
  description.clear();
  EXPECT_EQ(AutomationErrorNumber([&] { c.Execute("SELECT secret FROM vault"); }, &description),
            kDbErrStatement);
  EXPECT_NE(description.find("database '***' on '***'"), std::string::npos) << description;
  check(description);
}

}  // namespace
}  // namespace mervox::db
