// The embedded backend's caches (adapted texts, prepared statements, identity
// columns) change nothing a statement gives, whatever ran before it.
#include <gtest/gtest.h>

#include <string>

#include "mervox/db/connection.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::DemoSiteTest;

class StatementCacheTest : public DemoSiteTest {
 protected:
  static Variant Identity(Connection& c, const std::string& insert) {
    return c.Execute("SET NOCOUNT ON\r\n" + insert + "\r\nSELECT SCOPE_IDENTITY() as IDENT")
        .Field("IDENT");
  }
};

TEST_F(StatementCacheTest, ARepeatedStatementReadsTheRowsOfNow) {
  Connection c = db_.Open();
  const std::string count = "SELECT count(*) FROM location WHERE town = 'Cached'";
  EXPECT_EQ(c.Execute(count).Field(0), Variant(int32_t{0}));
  c.Execute("INSERT INTO location (town) VALUES ('Cached')");
  EXPECT_EQ(c.Execute(count).Field(0), Variant(int32_t{1}));
  // A statement that failed runs again like a new one.
  const std::string duplicate = "INSERT INTO location (location_ref, town) VALUES (1000, 'Once')";
  c.Execute(duplicate);
  EXPECT_THROW(c.Execute(duplicate), DbError);
  c.Execute("DELETE FROM location WHERE location_ref = 1000");
  c.Execute(duplicate);
  EXPECT_EQ(c.Execute("SELECT count(*) FROM location WHERE town = 'Once'").Field(0),
            Variant(int32_t{1}));
}

TEST_F(StatementCacheTest, ProcedureParametersDoNotCarryOver) {
  Connection c = db_.Open();
  c.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_echo', '@a,@b', "
      "'SELECT @a AS a, @b AS b')");
  auto echo = [&](Variant a, Variant b) {
    Recordset rows = c.CallProcedure("usp_echo", {Parameter{"@a", ParamType::Text, a},
                                                  Parameter{"@b", ParamType::Text, b}})
                         .rows;
    return CStr(rows.Field(0)) + "," + (rows.Field(1).IsNull() ? "NULL" : CStr(rows.Field(1)));
  };
  EXPECT_EQ(echo(Variant("x"), Variant("y")), "x,y");
  EXPECT_EQ(echo(Variant("z"), Variant::Null()), "z,NULL");
}

// Whether an insert has an identity is known per table until the schema
// changes, also when another connection changes it.
TEST_F(StatementCacheTest, IdentityFollowsSchemaChangesOfOtherConnections) {
  Connection mine = db_.Open(), other = db_.Open();  // two sessions
  auto identity = [&](const std::string& value) {
    Variant key = Identity(mine, "INSERT INTO t (id, v) VALUES (" + value + ", 'v')");
    return key.IsNull() ? std::string("NULL") : CStr(key);
  };
  other.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
  EXPECT_EQ(identity("7"), "7");
  other.Execute("DROP TABLE t");
  other.Execute("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT)");  // no identity now
  EXPECT_EQ(identity("'a'"), "NULL");
  other.Execute("DROP TABLE t");
  other.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
  EXPECT_EQ(identity("8"), "8");
}

// A statement kept prepared answers with the columns the table has now, also
// when another connection added or dropped one since it last ran (the engine
// prepares it again at its first step, which can change its columns).
TEST_F(StatementCacheTest, KeptStatementTakesTheColumnsOfNow) {
  Connection mine = db_.Open(), other = db_.Open();
  other.Execute("CREATE TABLE t (a TEXT, b TEXT, c TEXT)");
  other.Execute("INSERT INTO t (a, b, c) VALUES ('A', 'B', 'C')");
  auto fields = [&](const std::string& sql) {
    Recordset rows = mine.Execute(sql);
    std::string out;
    for (const std::string& name : rows.FieldNames()) {
      out += name + "=" + (rows.Field(name).IsNull() ? "NULL" : CStr(rows.Field(name))) + ";";
    }
    return out;
  };
  for (const std::string sql : {"SELECT * FROM t", "SELECT * FROM t WHERE a = 'A'"}) {
    SCOPED_TRACE(sql);
    other.Execute("DROP TABLE t");
    other.Execute("CREATE TABLE t (a TEXT, b TEXT, c TEXT)");
    other.Execute("INSERT INTO t (a, b, c) VALUES ('A', 'B', 'C')");
    EXPECT_EQ(fields(sql), "a=A;b=B;c=C;");
    EXPECT_EQ(fields(sql), "a=A;b=B;c=C;");
    other.Execute("ALTER TABLE t DROP COLUMN b");
    EXPECT_EQ(fields(sql), "a=A;c=C;");
    other.Execute("ALTER TABLE t ADD COLUMN d TEXT");
    other.Execute("UPDATE t SET d = 'D'");
    EXPECT_EQ(fields(sql), "a=A;c=C;d=D;");
  }
}

}  // namespace
}  // namespace mervox::db
