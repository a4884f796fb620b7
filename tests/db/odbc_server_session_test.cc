// The sessions of the ODBC backend's T-SQL branch against a SQL Server played
// by the tests' own driver (support/script_server.h): wide parameters and long
// texts read in pieces. No real server runs here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/odbc/session_pool.h"
#include "mervox/db/connection.h"
#include "mervox/page_context.h"
#include "support/script_server.h"

namespace mervox::db {
namespace {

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
  ScriptServer server_;
};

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

}  // namespace
}  // namespace mervox::db
