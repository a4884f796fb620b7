// The dialect and the functions of ours on real statements of the embedded engine.
#include <gtest/gtest.h>

#include "mervox/db/connection.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::DemoSiteTest;

// Gives each test a connection to the demo database. Statements go through c_.Execute and so
// through the dialect, which lets the tests use the SQL Server spelling.
class EngineTest : public DemoSiteTest {
 protected:
  // The first column of the first row.
  Variant Value(const std::string& sql) {
    Recordset rs = c_.Execute(sql);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. The next line then gives an empty Variant instead of reading a row that
    // does not exist.
    EXPECT_FALSE(rs.Eof()) << sql;
    return rs.Eof() ? Variant() : rs.Field(0);
  }
  // The initializer runs after the base class is constructed, which is what makes db_ usable here.
  Connection c_ = db_.Open();
};

TEST_F(EngineTest, IsNull) {
  Recordset rs = c_.Execute(
      "SELECT isNull(address3, 'none'), ISNULL(address2, 'none'), isnull(region1, 0) "
      "FROM location WHERE location_ref = 45");
  // address2 holds a value and keeps it; the other two fall back. The third fallback comes back as
  // a Long, so the replacement keeps its own type and does not turn into text.
  EXPECT_EQ(rs.Field(0), Variant("none"));
  EXPECT_EQ(rs.Field(1), Variant("Flat 2"));
  EXPECT_EQ(rs.Field(2), Variant(int32_t{0}));
}

TEST_F(EngineTest, IdentityBatchWithCrLf) {
  const std::string insert =
      "SET NOCOUNT ON\r\nINSERT INTO location (display_name, address1) VALUES ('A', 'B')\r\n"
      "SELECT SCOPE_IDENTITY() as IDENT";
  // Runs the same batch twice on one connection. The second key must be exactly one higher, which
  // shows that SCOPE_IDENTITY follows the latest insert.
  Variant first = Value(insert);
  Variant second = Value(insert);
  ASSERT_EQ(first.type(), VarType::Long);
  EXPECT_GT(first.AsLong(), 48);
  EXPECT_EQ(second.AsLong(), first.AsLong() + 1);
  // Each batch starts without an identity; a table without one leaves it unset.
  EXPECT_TRUE(Value("SELECT SCOPE_IDENTITY() as IDENT").IsNull());
  // An UPDATE gives no key. The inserts above ran on this same connection, so a value left over
  // from them would show here.
  EXPECT_TRUE(Value("SET NOCOUNT ON\r\nUPDATE location SET town = 'X' WHERE location_ref = 45\r\n"
                    "SELECT SCOPE_IDENTITY() as IDENT")
                  .IsNull());
  // This insert does add a row, but into a table without an identity column, so the result must be
  // NULL and not a row number of the engine.
  EXPECT_TRUE(Value("SET NOCOUNT ON\r\nINSERT INTO FormValidator (FormGuid, Securita, "
                    "InsertedDateTime) VALUES ('G', 0, GETDATE())\r\nSELECT SCOPE_IDENTITY() as "
                    "IDENT")
                  .IsNull());
  // An insert that adds no row keeps the batch without an identity.
  EXPECT_TRUE(Value("INSERT INTO location (town) SELECT town FROM location WHERE 1 = 0\r\n"
                    "SELECT SCOPE_IDENTITY() as IDENT")
                  .IsNull());
}

TEST_F(EngineTest, GetDateFollowsTheFixedClock) {
  // A selected getdate() is text with three digits of milliseconds, even when they are zero.
  EXPECT_EQ(Value("SELECT getdate()"), Variant("2024-03-05 10:30:00.000"));
  // The connection stays open while the clock moves, so the time must be read anew for each
  // statement and not kept from the opening.
  clock_.Set(MakeDate(2025, 12, 31, 23, 59, 58, 125));
  EXPECT_EQ(Value("SELECT GETDATE()"), Variant("2025-12-31 23:59:58.125"));
  c_.Execute("UPDATE individual_loc SET valid_to = GetDate() WHERE ind_loc_ref = 77");
  // The same moment read back from a date column equals a date value, not the text that the bare
  // function gave.
  EXPECT_EQ(Value("SELECT valid_to FROM individual_loc WHERE ind_loc_ref = 77"),
            Variant(MakeDate(2025, 12, 31, 23, 59, 58, 125)));
}

TEST_F(EngineTest, DateDiffParts) {
  // DATEDIFF counts the boundaries crossed, not the time elapsed. The first case spans two seconds
  // but passes midnight, so it gives 1; 2024-01-01 to 2024-12-31 stays within one year and gives
  // 0. From June 2000 to May 2024 is 24, though the last year is not complete. A later first date
  // gives a negative count, and fractions of a second do not add one.
  struct {
    const char* part;
    const char* a;
    const char* b;
    int32_t expected;
  } cases[] = {
      {"d", "2024-03-05 23:59:59", "2024-03-06 00:00:01", 1},
      {"dd", "2024-03-06", "2024-03-05 10:00", -1},
      {"day", "2023-03-05", "2024-03-05", 366},
      {"m", "2024-01-31", "2024-02-01", 1},
      {"mm", "2024-03-05", "2023-03-05", -12},
      {"month", "2024-03-31", "2024-03-01", 0},
      {"yy", "2023-12-31", "2024-01-01", 1},
      {"yyyy", "2024-01-01", "2024-12-31", 0},
      {"year", "2000-06-01", "2024-05-01", 24},
      {"hh", "2024-03-05 10:59", "2024-03-05 11:00", 1},
      {"mi", "2024-03-05 10:00:59", "2024-03-05 10:01:00", 1},
      {"ss", "2024-03-05 10:00:00", "2024-03-05 10:01:00.500", 60},
  };
  for (const auto& c : cases) {
    // The part is written bare, as SQL Server wants it; the dialect puts the quotes around it.
    std::string sql = std::string("SELECT DATEDIFF(") + c.part + ", '" + c.a + "', '" + c.b + "')";
    EXPECT_EQ(Value(sql), Variant(c.expected)) << sql;
  }
  // A NULL date gives NULL, while a text that is no date is an error and must not pass for NULL.
  EXPECT_TRUE(Value("SELECT DATEDIFF(d, NULL, GETDATE())").IsNull());
  EXPECT_THROW(c_.Execute("SELECT DATEDIFF(d, 'not a date', GETDATE())"), DbError);
}

TEST_F(EngineTest, DateDiffPurgesOldRegistrations) {
  // The form store's purge: rows two or more days old go.
  c_.Execute(
      "INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) VALUES "
      "('OLD', 0, '2024-03-03 23:59:59'), ('NEW', 0, '2024-03-04 00:00:00')");
  // The fixed clock stands at 2024-03-05 10:30. OLD lies two midnights back and gives -2, so it
  // goes although it is less than 35 hours old. NEW, one second later, lies one midnight back,
  // gives -1 and stays.
  c_.Execute("DELETE FROM FormValidator WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ");
  Recordset rs = c_.Execute("SELECT FormGuid FROM FormValidator");
  ASSERT_EQ(rs.RowCount(), 1u);
  EXPECT_EQ(rs.Field(0), Variant("NEW"));
}

TEST_F(EngineTest, Convert106) {
  Recordset rs = c_.Execute(
      "SELECT convert(varchar, ip.start_date, 106) AS s, convert(varchar, ip.end_date, 106), "
      "convert(varchar, getdate(), 106), convert(varchar, NULL, 106), convert(varchar, 'text', "
      "106), "
      "convert(varchar, ip.value), convert(int, '42') FROM ind_programme ip WHERE ind_prog_ref = "
      "62");
  // Style 106 writes day, short month name and year, the day with two digits.
  EXPECT_EQ(rs.Field(0), Variant("01 Jan 2024"));
  EXPECT_EQ(rs.Field(1), Variant("31 Dec 2024"));
  EXPECT_EQ(rs.Field(2), Variant("05 Mar 2024"));
  // NULL stays NULL, and a text that is no date passes through the style unchanged. Without a
  // style the decimal value becomes "35", and a convert to int gives a real number.
  EXPECT_TRUE(rs.Field(3).IsNull());
  EXPECT_EQ(rs.Field(4), Variant("text"));
  EXPECT_EQ(rs.Field(5), Variant("35"));
  EXPECT_EQ(rs.Field(6), Variant(int32_t{42}));
}

TEST_F(EngineTest, PlusBetweenStrings) {
  EXPECT_EQ(Value("SELECT i.title + ' ' + i.forenames + ' ' + i.surname FROM individual i "
                  "WHERE individual_ref = 12"),
            Variant("Mrs Anne Marie O'Neil"));
  // NULL propagates, so isNull(x + ' ', '') drops a missing part with its blank.
  c_.Execute("UPDATE individual SET title = NULL WHERE individual_ref = 15");
  // The title is now NULL, so title + ' ' is NULL as well and isNull makes it empty: the surname
  // stands alone, with no blank before it.
  EXPECT_EQ(Value("SELECT isNull(i.title + ' ', '') + i.surname FROM member m, individual i "
                  "WHERE i.individual_ref = m.individual_ref AND m.member_ref = 4410"),
            Variant("O'Brien"));
  // The same row without isNull: one NULL part makes the whole text NULL.
  EXPECT_TRUE(
      Value("SELECT title + ' ' + surname FROM individual WHERE individual_ref = 15").IsNull());
  // The extension has no text, so two bars meet in the result; the four parts keep their places
  // for code that splits at the bars.
  EXPECT_EQ(Value("SELECT isNull(std_code,'') + '|' + isNull(number,'') + '|' +  "
                  "isNull(extension,'') + '|' +  isNull(main_number,'') FROM telephone "
                  "WHERE telephone_ref = 902"),
            Variant("0118|4960000||Y"));
  // Next to a number the + stays arithmetic. Joining would give a text here: "23" in place of 5 on
  // the next line.
  EXPECT_TRUE(Value("SELECT region1 + 1 FROM location WHERE location_ref = 45").IsNull());
  EXPECT_EQ(Value("SELECT 2 + 3"), Variant(int32_t{5}));
}

TEST_F(EngineTest, NumberRunIntoAnd) {
  // "5AND" has no blank, which SQLite would reject as a malformed number; the dialect puts one in.
  // The condition after AND must still apply.
  Recordset rs = c_.Execute(
      "SELECT member_ref,member.individual_ref FROM member WHERE 1=1  AND member.member_ref = "
      "5AND (SELECT COUNT(*) FROM contact c WHERE c.Individual_Ref = member.Individual_Ref  AND "
      "c.job_title IN ('Director')) > 0 ");
  ASSERT_EQ(rs.RowCount(), 1u);
  EXPECT_EQ(rs.Field(0), Variant(int32_t{5}));
}

TEST_F(EngineTest, InformationSchemaColumns) {
  // The types carry their SQL Server names. The pair "MEMBER" and "Account_Name" checks that table
  // and column names are found in any case.
  struct {
    const char* table;
    const char* column;
    const char* type;
  } cases[] = {
      {"individual", "surname", "varchar"},  {"member", "member_ref", "int"},
      {"MEMBER", "Account_Name", "varchar"}, {"individual", "date_of_birth", "datetime"},
      {"location", "region2", "smallint"},   {"FormValidatorData", "IsReadonly", "bit"},
      {"individual_loc", "type", "int"},     {"ind_programme", "value", "decimal"},
      {"contact", "main_contact", "char"},
  };
  for (const auto& c : cases) {
    std::string sql = std::string("SELECT data_type FROM information_schema.columns WHERE ") +
                      "table_name = '" + c.table + "' AND column_name = '" + c.column + "'";
    EXPECT_EQ(Value(sql), Variant(c.type)) << sql;
  }
  Recordset rs = c_.Execute(
      "SELECT CHARACTER_MAXIMUM_LENGTH, ORDINAL_POSITION, IS_NULLABLE FROM "
      "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'individual' AND COLUMN_NAME = 'surname'");
  // The length is the declared one of the column, 40, and comes as a number; IS_NULLABLE is the
  // text "YES" and not a flag.
  EXPECT_EQ(rs.Field(0), Variant(int32_t{40}));
  EXPECT_EQ(rs.Field(1), Variant(int32_t{6}));
  EXPECT_EQ(rs.Field(2), Variant("YES"));
  // A quote in the searched name must reach the catalogue as data; the answer is no row and not an
  // error.
  EXPECT_TRUE(c_.Execute("SELECT data_type FROM information_schema.columns WHERE table_name = "
                         "'o''brien' AND column_name = 'surname'")
                  .Eof());
  // The helper tables of the library and of SQLite are kept out of the catalogue, so callers see
  // only the site's own tables.
  EXPECT_TRUE(c_.Execute("SELECT 1 FROM information_schema.columns WHERE table_name LIKE "
                         "'mervox%' OR table_name LIKE 'sqlite%'")
                  .Eof());
}

TEST_F(EngineTest, LiteralsKeepEveryAdaptedWord) {
  // Nearly every word and mark the dialect reacts to, inside one literal: a line break before
  // SELECT, a semicolon, the openings of both comment styles and quoted names. If one of them were
  // read as SQL, the text would change or the insert would fail.
  const std::string text =
      "isNull(x) ISNULL( SET NOCOUNT ON\r\nSELECT SCOPE_IDENTITY() getdate() a + b 5AND "
      "DATEDIFF(d, a, b) convert(varchar, x, 106) information_schema.columns ; -- /* [x] \"y\"";
  std::string quoted;
  // Doubles single quotes, so that a quote added to the text later cannot end the literal early.
  for (char ch : text) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  c_.Execute(
      "INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES "
      "('General', 'Words', 1, '" +
      quoted + "')");
  // The text must come back byte for byte, its CR LF included.
  EXPECT_EQ(Value("SELECT web_text FROM web_text WHERE web_text_label = 'Words'"), Variant(text));
}

TEST_F(EngineTest, TextComparesWithoutCase) {
  // Equality here and LIKE below both ignore case; they are separate mechanisms in SQLite, so each
  // has its own check.
  EXPECT_EQ(Value("SELECT setting FROM web_config WHERE global_config = 'GLOBALSHOWLABEL'"),
            Variant("False"));
  EXPECT_EQ(Value("SELECT count(*) FROM lookup WHERE lookup_code like 'fax%'"),
            Variant(int32_t{1}));
}

// As on SQL Server, trailing blanks do not count when texts are compared
// (also through the index on individual.surname); leading blanks do.
TEST_F(EngineTest, TextComparesWithoutTrailingBlanks) {
  c_.Execute("INSERT INTO individual (individual_ref, surname) VALUES (9101, 'Padded   ')");
  // Each value finds one row: 'quill  ' has blanks that the stored name lacks, and 'padded' lacks
  // the blanks that were stored.
  EXPECT_EQ(Value("SELECT count(*) FROM individual WHERE surname IN ('quill  ', 'padded')"),
            Variant(int32_t{2}));
  EXPECT_EQ(Value("SELECT count(*) FROM individual WHERE surname = ' Quill'"), Variant(int32_t{0}));
  // Covers ordering as well as equality. Compared byte by byte, 'Padded   ' would lie between the
  // two bounds, since a blank sorts before '!', and the count would be 1.
  EXPECT_EQ(
      Value("SELECT count(*) FROM individual WHERE surname > 'Padded' AND surname < 'Padded!'"),
      Variant(int32_t{0}));
}

// SQL Server rejects an IN list without values; the engine would read it as
// false without even resolving the column, and a search would answer "no row".
TEST_F(EngineTest, EmptyInListIsRefused) {
  // The second statement names a column that does not exist. It must still get the IN list
  // message, which shows that the refusal comes before the engine resolves names.
  for (const char* sql : {"SELECT count(*) FROM member WHERE member_ref IN ()",
                          "SELECT 1 FROM member m WHERE m.nosuch NOT IN ( )"}) {
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { c_.Execute(sql); }, &description),
              kDbErrStatement)
        << sql;
    EXPECT_EQ(description, "Incorrect syntax near ')': an IN list needs at least one value.");
  }
  // The same characters inside a literal are data, so this statement runs.
  EXPECT_EQ(Value("SELECT count(*) FROM member WHERE 'IN ()' = account_name"), Variant(int32_t{0}));
}

// The engine reads a text only up to a NUL: a statement holding one is refused
// before any part of it runs, and never leaves the statement loop spinning.
TEST_F(EngineTest, StatementsHoldingANulAreRefused) {
  using namespace std::string_literals;
  // The s suffix keeps the whole length; a plain literal would end at the first NUL and the test
  // would send an ordinary statement. The NUL stands in the middle, after the semicolon, in a
  // comment, inside a literal and alone.
  for (const std::string& sql :
       {"UPDATE location SET town = 'X' WHERE location_ref = 45\0 OR 1 = 1"s,
        "UPDATE location SET town = 'X' WHERE location_ref = 45;\0"s,
        "UPDATE location SET town = 'X' WHERE location_ref = 45 -- note\0"s,
        "UPDATE location SET town = 'X\0' WHERE location_ref = 45"s, "\0"s}) {
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { c_.Execute(sql); }, &description),
              kDbErrStatement);
    EXPECT_EQ(description, "The statement holds a NUL character; nothing of it was run.");
  }
  // No row has the town, so not even the part before the NUL was run.
  EXPECT_EQ(Value("SELECT count(*) FROM location WHERE town = 'X'"), Variant(int32_t{0}));
  // The backend in use refuses it, with the code it gives a refused statement.
  const BackendKind backend = testing::TestBackend();
  // A try block rather than EXPECT_THROW, because the fields of the exception are checked
  // afterwards.
  try {
    c_.Execute("SELECT 1\0"s);
    ADD_FAILURE() << "the statement should be refused";
  } catch (const DbError& e) {
    EXPECT_EQ(e.backend(), BackendName(backend));
    // SQLite reports its general error code 1; another backend gives 0.
    EXPECT_EQ(e.engine_code(), backend == BackendKind::kSqlite ? 1 : 0);  // SQLITE_ERROR
    EXPECT_EQ(e.sqlstate(), "");
  }
}

// Like the server, the schema refuses a text beyond its column's declared
// length (counted in characters), naming the table and column.
TEST_F(EngineTest, DeclaredLengthsAreEnforced) {
  const std::string forty(40, 'x');
  // Forty accented letters take 80 bytes in UTF-8. A limit that counted bytes would refuse this
  // value, although it has exactly the declared 40 characters.
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\u00e9";
  struct Case {
    std::string sql;
    // Holds the middle of the message with its inner quotes. Put between "table '" and "'.", the
    // text "location', column 'country" completes both names.
    const char* column;  // nullptr: accepted
  } const cases[] = {
      {"INSERT INTO location (country) VALUES ('" + forty + "')", nullptr},
      {"INSERT INTO location (country) VALUES ('" + forty + "x')", "location', column 'country"},
      {"INSERT INTO location (country) VALUES ('" + accents + "')", nullptr},  // 80 bytes
      {"INSERT INTO location (country) VALUES (NULL)", nullptr},
      {"UPDATE location SET country = '" + forty + "x' WHERE location_ref = 45",
       "location', column 'country"},
      {"UPDATE individual_loc SET main_location = 'YY'", "individual_loc', column 'main_location"},
  };
  for (const Case& c : cases) {
    std::string description;
    // The number is 0 when the statement raises nothing, which is what the accepted cases expect.
    int32_t number = testing::AutomationErrorNumber([&] { c_.Execute(c.sql); }, &description);
    if (!c.column) {
      EXPECT_EQ(number, 0) << c.sql << ": " << description;
      continue;
    }
    EXPECT_EQ(number, kDbErrStatement) << c.sql;
    EXPECT_EQ(description,
              std::string("String or binary data would be truncated in table '") + c.column + "'.");
  }
  // Only the insert of exactly forty letters left a row. The refused insert and the refused
  // update, each with 41, must not have stored a shortened text.
  EXPECT_EQ(Value("SELECT count(*) FROM location WHERE country LIKE 'xxxx%'"), Variant(int32_t{1}));
}

}  // namespace
}  // namespace mervox::db
