// Opening connections, value types, batches that fail, recordset errors and the tap.
#include "mervox/db/connection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "db/backend.h"
#include "mervox/text.h"
#include "support/odbc_drivers.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::AutomationErrorNumber;
using mervox::testing::DemoSiteTest;
using mervox::testing::TempDatabase;

// The embedded engine's own texts and codes (ODBC drivers word them their way).
class EmbeddedTest : public DemoSiteTest {
 protected:
  // Pins the backend to SQLite, because the tests on this fixture compare its exact messages and
  // error codes. Tests that hold for other backends use DemoSiteTest directly.
  EmbeddedTest() : DemoSiteTest(BackendKind::kSqlite) {}
};

TEST(ConnectionString, Parses) {
  // Keys and driver name ignore case, and blanks around them are dropped. Braces quote a value: in
  // {/tmp/x;y}}z.db} the semicolon does not end it and }} stands for one }, giving /tmp/x;y}z.db.
  // Where a key is repeated, the first one wins, so the last case is embedded with database /a.
  struct {
    const char* text;
    bool embedded;
    const char* database;
  } cases[] = {
      {"Driver=SQLite3;Database=/tmp/a.db", true, "/tmp/a.db"},
      {"driver = {sqlite3} ; DATABASE = /tmp/b c.db ;", true, "/tmp/b c.db"},
      {"Database={/tmp/x;y}}z.db};Driver=SQLITE3", true, "/tmp/x;y}z.db"},
      {"Driver={ODBC Driver 18 for SQL Server};Server=db;Database=main", false, "main"},
      {"DSN=site;Uid=web;Pwd=secret", false, ""},
      {"", false, ""},
      {"Driver=SQLite3;Driver=Other;Database=/a;Database=/b", true, "/a"},
  };
  for (const auto& c : cases) {
    ConnectionTarget t = ParseConnectionString(c.text);
    EXPECT_EQ(t.backend == BackendKind::kSqlite, c.embedded) << c.text;
    EXPECT_EQ(t.database, c.database) << c.text;
  }
}

// Each path but the first would be damaged if written unquoted: a semicolon would end the value, a
// brace would be read as a quote and a leading blank would be dropped.
TEST(ConnectionString, EmbeddedRoundTrip) {
  for (std::string path : {"/tmp/plain.db", "/tmp/semi;colon.db", "/tmp/{brace}.db", " lead.db"}) {
    EXPECT_EQ(ParseConnectionString(EmbeddedConnectionString(path)).database, path);
  }
}

TEST(ConnectionOpen, FailuresNeverNameTheConnectionString) {
  // The driver manager keeps the configuration it read first for the whole
  // process: the tests' own, so that later tests of this process find their drivers.
  testing::UseTestOdbcDrivers();
  TempDatabase db;
  std::string missing = db.dir() + "/missing.db";
  // Three ways to fail: a file that does not exist, an embedded driver without a database, and an
  // ODBC driver that the driver manager cannot find.
  const std::string cases[] = {
      "Driver=SQLite3;Database=" + missing,
      "Driver=SQLite3",
      "Driver={ODBC Driver 18 for SQL Server};Server=db;Uid=web;Pwd=hunter2",
  };
  for (const std::string& cs : cases) {
    std::string description;
    Connection c;
    // All three report the same error number, so a caller need not know which backend refused. The
    // description is kept for the checks below.
    EXPECT_EQ(AutomationErrorNumber([&] { c.Open(cs); }, &description), kDbErrOpen) << cs;
    EXPECT_FALSE(c.IsOpen());
    // The searches run for every case, though each text occurs in only one of them. Descriptions
    // can end up on a page or in a log, so they must not carry a password, a path or a server
    // name.
    EXPECT_EQ(description.find("hunter2"), std::string::npos);
    EXPECT_EQ(description.find(missing), std::string::npos);
    EXPECT_EQ(description.find("Server=db"), std::string::npos);
  }
  // AutomationErrorNumber yields only the number and the description; the backend and SQLSTATE
  // have to be read from the DbError itself.
  try {
    Connection().Open(cases[2]);
    // Reached only if Open did not throw. ADD_FAILURE records that and lets the checks below still
    // run, where FAIL would leave the test.
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.backend(), "odbc");  // the driver manager found no such driver
    // An ODBC SQLSTATE is five characters long; the embedded engine leaves this text empty.
    EXPECT_EQ(e.sqlstate().size(), 5u);
  }
  std::string description;
  // A page that never set a connection string hears that, not a word about ODBC.
  for (const char* blank : {"", "  "}) {
    // A string of blanks is treated like an empty one.
    EXPECT_EQ(AutomationErrorNumber([&] { Connection().Open(blank); }, &description), kDbErrOpen);
    EXPECT_NE(description.find("No connection string"), std::string::npos);
  }
  // Opening never creates the file.
  EXPECT_FALSE(std::ifstream(missing).good());
}

TEST_F(DemoSiteTest, ClosedConnectionRefusesWork) {
  Connection c = db_.Open();
  c.Close();
  // Both ways of sending work, a statement and a procedure call, must notice the closed connection
  // and give the same error.
  EXPECT_AUTOMATION_ERROR(c.Execute("SELECT 1"), kDbErrClosed);
  EXPECT_EQ(AutomationErrorNumber([&] { c.CallProcedure("usp_updateReport", {}); }), kDbErrClosed);
}

TEST_F(DemoSiteTest, ValuesKeepTheirDeclaredTypes) {
  Connection c = db_.Open();
  c.Execute(
      "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, InsertedDateTime) "
      "VALUES ('G', 'N', '', 1, '2024-03-05 10:30:00')");
  // Puts declared columns next to bare expressions, since the two get their types differently: a
  // column from its declaration, an expression from its value. One form row meets one location
  // row, so n is 1.
  Recordset rs = c.Execute(
      "SELECT d.IsReadonly, d.Value, d.InsertedDateTime, l.region1, l.region2, l.address3, "
      "l.location_ref, count(*) AS n, 2.5 AS r, 'x' AS t, NULL AS z, 3000000000 AS big "
      "FROM FormValidatorData d, location l WHERE l.location_ref = 45");
  ASSERT_FALSE(rs.Eof());
  // The engine stores 1, but the declared type of the column makes it a Boolean.
  EXPECT_EQ(rs.Field("IsReadonly"), Variant(true));
  EXPECT_EQ(rs.Field("value"), Variant(""));  // "" stays distinct from Null
  EXPECT_EQ(rs.Field("InsertedDateTime"), Variant(MakeDate(2024, 3, 5, 10, 30, 0)));
  EXPECT_TRUE(rs.Field("region1").IsNull());
  EXPECT_TRUE(rs.Field("address3").IsNull());
  EXPECT_EQ(rs.Field("location_ref"), Variant(int32_t{45}));
  EXPECT_EQ(rs.Field("n"), Variant(int32_t{1}));
  EXPECT_EQ(rs.Field("r"), Variant(2.5));
  EXPECT_EQ(rs.Field("t"), Variant("x"));
  EXPECT_TRUE(rs.Field("z").IsNull());
  // Above 2147483647 a whole number no longer fits int32_t, so it is returned as a double instead
  // of being cut off.
  EXPECT_EQ(rs.Field("big"), Variant(3000000000.0));

  // region2 was Null above, and a Null does not show the column's type. With a value in it the
  // field proves to be a 16-bit integer, not the int32_t that a bare 5 would give.
  c.Execute("UPDATE location SET region2 = 5 WHERE location_ref = 45");
  rs = c.Execute("SELECT region2 FROM location WHERE location_ref = 45");
  EXPECT_EQ(rs.Field(0), Variant(int16_t{5}));
  rs = c.Execute("SELECT value, start_date FROM ind_programme WHERE ind_prog_ref = 62");
  // A decimal is carried as text, which keeps it exact where a double might round.
  EXPECT_EQ(rs.Field(0), Variant(Decimal{"35"}));
  EXPECT_EQ(rs.Field(1), Variant(MakeDate(2024, 1, 1)));
}

TEST_F(DemoSiteTest, MoneyAndUnreadableDates) {
  Connection c = db_.Open();
  c.Execute("CREATE TABLE prices (amount MONEY, whole MONEY, at DATETIME, ok BIT)");
  c.Execute("INSERT INTO prices VALUES (12.3456, 7, '12/03/2024', 0)");
  Recordset rs = c.Execute("SELECT amount, whole, at, ok FROM prices");
  // Currency counts ten-thousandths: 12.3456 becomes 123456, and the whole number 7 becomes 70000,
  // not 7.
  EXPECT_EQ(rs.Field(0), Variant(Currency{123456}));
  EXPECT_EQ(rs.Field(1), Variant(Currency{70000}));
  EXPECT_EQ(rs.Field(2), Variant("12/03/2024"));  // stored as given, read as given
  EXPECT_EQ(rs.Field(3), Variant(false));
}

TEST_F(EmbeddedTest, FailingStatementMidBatch) {
  Connection c = db_.Open();
  try {
    // No semicolons separate the three statements, so the batch has to be split before the engine
    // sees it. The second is broken on purpose, between two updates whose effects can be told
    // apart.
    c.Execute(
        "UPDATE location SET town = 'First' WHERE location_ref = 45\r\n"
        "SELECT town FROM FROM location\r\n"
        "UPDATE location SET town = 'Third' WHERE location_ref = 46");
    FAIL() << "the batch should fail";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), kDbErrStatement);
    EXPECT_EQ(e.description(), "near \"FROM\": syntax error");
    EXPECT_EQ(e.engine_code(), 1);  // SQLITE_ERROR
    EXPECT_EQ(e.backend(), "sqlite");
    EXPECT_EQ(e.sqlstate(), "");  // SQLite has none
  }
  // Sorted by town, the untouched row 46 comes first with Ashford, then row 45 with First. Had the
  // third statement run, the rows would read First and Third; had the first been undone, First
  // would be missing.
  Recordset rs = c.Execute("SELECT town FROM location WHERE location_ref IN (45, 46) ORDER BY 1");
  EXPECT_EQ(rs.Field(0), Variant("Ashford"));  // the third statement never ran
  rs.MoveNext();
  EXPECT_EQ(rs.Field(0), Variant("First"));  // the first stayed done
}

TEST_F(EmbeddedTest, ConstraintErrorsCarryTheExtendedCode) {
  Connection c = db_.Open();
  try {
    // Key 44 is already in the demo data, so the insert breaks the primary key.
    c.Execute("INSERT INTO lookup (lookup_ref, lookup_type_ref) VALUES (44, 2)");
    FAIL();
  } catch (const DbError& e) {
    // The extended code holds the primary code in its low byte: 19 for a constraint, plus 6 x 256
    // for the primary key, makes 1555. The plain code 19 would not tell which kind of constraint
    // failed.
    EXPECT_EQ(e.engine_code(), 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
    EXPECT_NE(e.description().find("UNIQUE constraint failed"), std::string::npos);
  }
}

TEST_F(DemoSiteTest, UndeclaredVariableIsAnError) {
  Connection c = db_.Open();
  std::string description;
  // SQLite itself treats an unbound parameter as Null, so without this check the query would
  // quietly find no row instead of reporting the forgotten value.
  EXPECT_EQ(AutomationErrorNumber(
                [&] { c.Execute("SELECT * FROM lookup WHERE lookup_ref = @ref"); }, &description),
            kDbErrStatement);
  EXPECT_EQ(description, "Must declare the scalar variable \"@ref\".");
}

TEST_F(DemoSiteTest, FirstResultSetWithColumnsIsReturned) {
  Connection c = db_.Open();
  // The update yields no columns and is passed over. The first SELECT is the answer although it
  // has no rows, so the third statement's row must not show up.
  Recordset rs = c.Execute(
      "UPDATE lookup SET lookup_code = lookup_code WHERE 1 = 0\n"
      "SELECT lookup_ref FROM lookup WHERE 1 = 0\n"
      "SELECT 'second' AS s");
  EXPECT_TRUE(rs.HasColumns());
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(rs.FieldName(0), "lookup_ref");
  // With no result set in the batch the caller still gets a recordset, one without columns and
  // already at its end, so testing Eof works either way.
  Recordset none = c.Execute("UPDATE lookup SET lookup_code = lookup_code WHERE 1 = 0");
  EXPECT_FALSE(none.HasColumns());
  EXPECT_TRUE(none.Eof());
}

TEST_F(DemoSiteTest, RecordsetErrors) {
  Connection c = db_.Open();
  Recordset rs = c.Execute("SELECT lookup_ref AS Ref FROM lookup WHERE lookup_ref = 44");
  EXPECT_TRUE(rs.HasField("REF"));
  EXPECT_EQ(rs.Field("rEf"), Variant(int32_t{44}));
  EXPECT_AUTOMATION_ERROR(rs.Field("missing"), kDbErrItemNotFound);
  // The query has one column, so index 0 is the only valid one. An index out of range gives the
  // same error as an unknown name.
  EXPECT_AUTOMATION_ERROR(rs.Field(1), kDbErrItemNotFound);
  EXPECT_AUTOMATION_ERROR(rs.FieldName(-1), kDbErrItemNotFound);
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // Past the last row the column still exists but there is no row to read, which is a different
  // error from a missing item. Moving on from here fails in the same way.
  EXPECT_AUTOMATION_ERROR(rs.Field(0), kDbErrNoCurrentRecord);
  EXPECT_AUTOMATION_ERROR(rs.MoveNext(), kDbErrNoCurrentRecord);
}

// Names answer as text::EqualsNoCase compares them, also where they are not
// ASCII (a Unicode letter may fold to an ASCII one of another length).
TEST(Recordset, FieldsAnswerToTheirNamesWithoutRegardToCase) {
  const std::vector<std::string> names = {"Name",   "NAMEs", "name_", "N\xc3\xa4me", "\xc3\x84",
                                          "Kelvin", "s",     "",      "\xce\xa3x"};
  // Each value is the position of its own column, so the value read back tells which column
  // answered.
  std::vector<Variant> row;
  for (size_t i = 0; i < names.size(); ++i) row.push_back(Variant(static_cast<int32_t>(i)));
  Recordset rs(names, {row});
  // Includes letters whose case partner has another length in UTF-8, such as the three-byte Kelvin
  // sign for k and the two-byte long s for s, so comparing lengths first would go wrong. The
  // Kelvin literal is split in two because the e of "elvin" would otherwise be read as another hex
  // digit of the escape.
  const std::vector<std::string> asked = {"name",
                                          "NAME",
                                          "Names",
                                          "names ",
                                          "NAME_",
                                          "n\xc3\xa4ME",
                                          "N\xc3\x84ME",
                                          "\xc3\xa4",
                                          "\xc3\x84",
                                          "KELVIN",
                                          "\xe2\x84\xaa"
                                          "elvin",
                                          "S",
                                          "\xc5\xbf",
                                          "",
                                          "\xcf\x83X",
                                          "\xcf\x82x",
                                          "x",
                                          "Nam",
                                          "Nameх"};
  for (const std::string& a : asked) {
    // The expected answer comes from a plain search from the front with EqualsNoCase, and -1 means
    // that no name matches. HasField and Field must agree with it, whatever faster way they use.
    int expected = -1;
    for (size_t i = 0; i < names.size() && expected < 0; ++i) {
      if (text::EqualsNoCase(names[i], a)) expected = static_cast<int>(i);
    }
    EXPECT_EQ(rs.HasField(a), expected >= 0) << a;
    if (expected >= 0) {
      EXPECT_EQ(rs.Field(a), Variant(int32_t{expected})) << a;
    } else {
      EXPECT_AUTOMATION_ERROR(rs.Field(a), kDbErrItemNotFound);
    }
  }
}

// Looked up row after row, in any order, a name answers with its first field.
TEST(Recordset, AFieldByNameIsTheFirstOfThatName) {
  // Values are row * 10 + column, so a wrong row and a wrong column can be told apart. Two names
  // occur twice in different case: A at column 2 hides behind a, and B at column 4 behind b.
  Recordset rs({"a", "b", "A", "c", "B"},
               {{Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{3}),
                 Variant(int32_t{4})},
                {Variant(int32_t{10}), Variant(int32_t{11}), Variant(int32_t{12}),
                 Variant(int32_t{13}), Variant(int32_t{14})}});
  Recordset unique({"x", "y", "z"},
                   {{Variant(int32_t{0}), Variant(int32_t{1}), Variant(int32_t{2})},
                    {Variant(int32_t{10}), Variant(int32_t{11}), Variant(int32_t{12})}});
  for (int row = 0; row < 2; ++row) {
    // The order jumps back, repeats names and changes their case, so a lookup that starts from the
    // last position found would be caught if it stopped at a later duplicate.
    for (const char* name : {"a", "b", "A", "c", "B", "c", "a", "b", "b"}) {
      // Halving the position in "aAbBc" gives a and A 0, b and B 1, c 2. The 2 is then turned into
      // 3, because column 2 holds the second a. In the second row c therefore reads 10 + 3 = 13.
      const int first = std::string("aAbBc").find(name[0]) / 2;  // a/A 0, b/B 1, c 3
      EXPECT_EQ(rs.Field(name), Variant(int32_t{row * 10 + (first == 2 ? 3 : first)})) << name;
    }
    for (const char* name : {"x", "y", "z", "z", "y", "X", "Z", "x"}) {
      EXPECT_EQ(unique.Field(name), Variant(int32_t{row * 10 + (std::tolower(name[0]) - 'x')}))
          << name;
    }
    EXPECT_AUTOMATION_ERROR(unique.Field("w"), kDbErrItemNotFound);
    // After the second row this moves both recordsets to their end, which is allowed; only a
    // further move would raise.
    rs.MoveNext();
    unique.MoveNext();
  }
}

TEST_F(DemoSiteTest, TapRecordsSentAndAdaptedText) {
  Connection c = db_.Open();
  c.Execute("SELECT 'before'");  // not recorded
  TapStart();
  c.Execute("SET NOCOUNT ON\r\nSELECT isNull(town, '') FROM location WHERE location_ref = 45");
  EXPECT_THROW(c.Execute("SELECT FROM"), DbError);
  // A procedure call has no statement text of its own, so the tap records it as {call name}, with
  // the SQL that was run in its place as the adapted text.
  c.CallProcedure("usp_getReportPropsFromReportRef", {{"@ReportRef", ParamType::Long, int32_t{1}}});
  TapStop();
  c.Execute("SELECT 'after'");
  const auto& entries = TapEntries();
  // An ASSERT, since the entries are indexed below. Three also means that the statements before
  // TapStart and after TapStop were left out.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].sql,
            "SET NOCOUNT ON\r\nSELECT isNull(town, '') FROM location WHERE location_ref = 45");
  // The adapted text is what the engine received: SET NOCOUNT ON is gone and isNull has become
  // ifnull, while sql keeps the caller's text unchanged.
  EXPECT_EQ(entries[0].adapted, "SELECT ifnull(town, '') FROM location WHERE location_ref = 45");
  EXPECT_EQ(entries[1].sql, "SELECT FROM");  // recorded although it failed
  EXPECT_EQ(entries[1].adapted, "SELECT FROM");
  EXPECT_EQ(entries[2].sql, "{call usp_getReportPropsFromReportRef}");
  EXPECT_NE(entries[2].adapted.find("FROM report WHERE report_ref = @ReportRef"),
            std::string::npos);
  // Stopping keeps the entries, so they can be read after TapStop; only clearing removes them.
  TapClear();
  EXPECT_TRUE(TapEntries().empty());
}

TEST_F(DemoSiteTest, TapBelongsToTheThread) {
  TapStart();
  // The tap is on in the outer thread only. The inner thread opens its own connection and must
  // neither see entries of its own nor add any to the outer thread's list.
  std::thread other([&] {
    Connection c = db_.Open();
    c.Execute("SELECT 1");
    EXPECT_TRUE(TapEntries().empty());
  });
  // Joining first makes sure that the other thread's statement has run before the list is checked;
  // otherwise it could be empty merely because nothing had happened yet.
  other.join();
  EXPECT_TRUE(TapEntries().empty());
  TapStop();
}

}  // namespace
}  // namespace mervox::db
