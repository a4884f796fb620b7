// Statement shapes as text: which literals of a batch become parameters, which
// stay in its text, and that a shape adapts every batch of its kind exactly
// as the dialect adapts that batch itself.
#include "db/sqlite/statement_shape.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/sqlite_dialect/dialect.h"

namespace mervox::db::sqlite {
namespace {

// The literals of tsql that its shape takes as parameters, as written.
std::vector<std::string> Parameters(const std::string& tsql) {
  ShapeScan scan;
  ScanShape(tsql, &scan);
  std::vector<std::string> out;
  for (const ShapeLiteral& literal : scan.literals) {
    // The range is half-open and takes in the quotes, so the entry for b = 'y' is the three
    // characters 'y'. Doubled quotes inside a text are still doubled here.
    out.push_back(tsql.substr(literal.begin, literal.end - literal.begin));
  }
  return out;
}

// One row of the table below: parameters lists the expected literals in the order they stand in
// tsql, and name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct Case {
  const char* name;
  const char* tsql;
  std::vector<std::string> parameters;
};

// GoogleTest finds this by the argument's type and prints the name in a failure; without it the
// bytes of the struct would be shown.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ShapeScanTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShapeScanTest, TakesTheLiteralsThatCanBeParameters) {
  EXPECT_EQ(Parameters(GetParam().tsql), GetParam().parameters) << GetParam().tsql;
}

// A minus sign is not part of a literal: b IN (20,-1) gives 20 and 1, and the sign stays in the
// text before the parameter. A whole number must fit 64 signed bits, so 9223372036854775807 is
// taken while 9223372036854775808, one more, stays.
const Case kCases[] = {
    {"LabelLookup",
     "SELECT web_text FROM web_text WHERE web_text_area = 'General' AND web_text_label = "
     "'PAFText' AND text_id = 0",
     {"'General'", "'PAFText'", "0"}},
    // A result column's text names the column: SELECT 'x' is named 'x'.
    {"ResultColumnsKeepTheirLiterals",
     "SELECT 'x', 5, COUNT('X') AS n, isNull(a, '') FROM t WHERE b = 'y'",
     {"'y'"}},
    {"SubqueryInAResultColumn",
     "SELECT (SELECT count(*) FROM u WHERE u.a = 'x'), 1 FROM t WHERE t.b = 2",
     {"2"}},
    {"SubqueryInACondition",
     "SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE c = 'x') AND d = 1",
     {"'x'", "1"}},
    // A subquery in FROM names the columns that * takes.
    {"SubqueryInFrom", "SELECT * FROM (SELECT a FROM t WHERE b = 'x') s WHERE s.a = 'y'", {"'y'"}},
    // A number there names a column by position.
    {"OrderAndGroupByKeepTheirs",
     "SELECT a, count(*) FROM t WHERE b = 1 GROUP BY 1, 'k' HAVING count(*) > 3 ORDER BY 2, 'z'",
     {"1", "3"}},
    {"LimitAndOffset",
     "SELECT a FROM t WHERE b = 'x' ORDER BY a LIMIT 5 OFFSET 10",
     {"'x'", "5", "10"}},
    {"InListsAndSigns",
     "SELECT a FROM t WHERE a IN (3,4,5) AND b IN (20,-1) AND c <= -2",
     {"3", "4", "5", "20", "1", "2"}},
    {"OnlyWholeNumbersOf64Bits",
     "SELECT a FROM t WHERE a = 1.5 OR a = 1e3 OR a = 0x1F OR a = .5 OR a = 9223372036854775808 "
     "OR a = 9223372036854775807 OR a = 007",
     {"9223372036854775807", "007"}},
    {"TextsWithQuotes",
     "SELECT a FROM t WHERE a = 'O''Neil' OR a = '' OR a = ''''",
     {"'O''Neil'", "''", "''''"}},
    {"PrefixedTextsStay", "SELECT a FROM t WHERE a = N'x' OR b = X'00'", {}},
    {"UnterminatedTextStays", "SELECT a FROM t WHERE a = 'x", {}},
    {"AssignmentsAndValues",
     "UPDATE location SET town = 'Dover', country_ref = 44, region1 = null WHERE location_ref = "
     "45\r\nINSERT INTO t (a, b) VALUES ('x', 1), ('y', 2)",
     {"'Dover'", "44", "45", "'x'", "1", "'y'", "2"}},
    {"IdentityBatch",
     "SET NOCOUNT ON\r\nINSERT INTO t (a) VALUES ('x')\r\nSELECT SCOPE_IDENTITY() as IDENT",
     {"'x'"}},
    {"ConditionsOfEveryKind",
     "SELECT a FROM t JOIN u ON u.k = t.k AND u.c = 'c' WHERE CASE WHEN a = 1 THEN 'x' ELSE 'y' "
     "END = 'x' AND b BETWEEN 2 AND 3 AND c LIKE 'F%' ESCAPE '!' AND NOT d = 4 AND e IS 5",
     {"'c'", "1", "'x'", "'y'", "'x'", "2", "3", "'F%'", "'!'", "4", "5"}},
    {"CallsInConditions",
     "DELETE FROM t WHERE DATEDIFF(d, GETDATE(), InsertedDateTime) <= -2 AND "
     "convert(varchar(20), a, 106) = 'x' AND CAST(b AS DECIMAL(10, 2)) > 1",
     {"2", "106", "'x'", "1"}},
    {"NumberRunIntoAWord", "SELECT a FROM t WHERE b = 5AND c = 'x'AND d = 1", {"5", "'x'", "1"}},
    {"SemicolonEndsTheClause",
     "UPDATE t SET a = 1; SELECT 2; DELETE FROM t WHERE b = 3",
     {"1", "3"}},
    {"CommentsAndNamesStay",
     "SELECT a FROM t WHERE b = 1 -- c = 'x'\n/* d = 2 */ AND [e = 3] = \"f = 4\"",
     {"1"}},
    {"WhereANameMayStand",
     "SELECT a AS 'alias' FROM 'tbl' WHERE x = 'a' 'b' AND y = 'c'.d AND z = 'e'(v) AND w = 2",
     {"2"}},
    {"Schema", "CREATE TABLE t (a TEXT DEFAULT 'x' CHECK (a <> 'y')); PRAGMA user_version = 5", {}},
    {"TopStays", "SELECT TOP 5 a FROM t WHERE b = 6", {"6"}},
    {"WindowsStay",
     "SELECT a FROM t WHERE b = 1 AND c IN (SELECT rank() OVER (ORDER BY 2) FROM u)",
     {"1"}},
};

INSTANTIATE_TEST_SUITE_P(Literals, ShapeScanTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeScan, ABatchWithParametersOfItsOwnHasNoShape) {
  // Apart from the DECLARE batch, these have a condition ending in = 1 whose literal would be
  // taken if the batch were usable, so the check for no literals shows that the whole batch is
  // given up, not just the marked place.
  for (const char* tsql :
       {"SELECT a FROM t WHERE b = ? AND c = 1", "SELECT a FROM t WHERE b = :b AND c = 1",
        "SELECT a FROM t WHERE b = @b AND c = 1", "SELECT a FROM t WHERE b = $b AND c = 1",
        "SELECT a FROM #t WHERE c = 1", "DECLARE @x int\nSET @x = 1"}) {
    ShapeScan scan;
    ScanShape(tsql, &scan);
    EXPECT_FALSE(scan.usable) << tsql;
    EXPECT_TRUE(scan.literals.empty()) << tsql;
  }
  ShapeScan scan;
  ScanShape("SELECT '?', ':a', '@b' FROM t WHERE c = '?'", &scan);
  EXPECT_TRUE(scan.usable);  // in literals they are text
}

// The key has to hold all that the prepared statement depends on, since batches with equal keys
// share one shape.
TEST(ShapeScan, TheKeyTellsShapesApartNotValues) {
  auto key = [](const std::string& tsql) {
    ShapeScan scan;
    ScanShape(tsql, &scan);
    return scan.key;
  };
  EXPECT_EQ(key("SELECT a FROM t WHERE b = 'x' AND c = 1"),
            key("SELECT a FROM t WHERE b = 'O''Neil' AND c = 4711"));
  EXPECT_NE(key("SELECT a FROM t WHERE b = 'x'"), key("SELECT a FROM t WHERE b = 5"));
  // The number of literals counts too: a list of two and a list of three need different numbers of
  // parameters.
  EXPECT_NE(key("SELECT a FROM t WHERE b IN (1, 2)"), key("SELECT a FROM t WHERE b IN (1, 2, 3)"));
  // Even one more blank makes another key; the text around the literals is not normalised.
  EXPECT_NE(key("SELECT a FROM t WHERE b = 'x'"), key("SELECT a FROM t WHERE b  = 'x'"));
  // These literals stay in the text because they name the column, so they belong to the key. With
  // one shared shape, the second batch would return 'x' under the name 'x'.
  EXPECT_NE(key("SELECT 'x' FROM t WHERE b = 1"), key("SELECT 'y' FROM t WHERE b = 1"));
}

TEST(ShapeScan, LiteralValues) {
  // One buffer serves all the calls, and each result is compared before the next call can
  // overwrite it.
  std::string scratch;
  EXPECT_EQ(TextLiteralValue("'O''Neil'", &scratch), "O'Neil");
  EXPECT_EQ(TextLiteralValue("''", &scratch), "");
  EXPECT_EQ(TextLiteralValue("''''", &scratch), "'");
  EXPECT_EQ(TextLiteralValue("'caf\xc3\xa9 \xff'", &scratch), "caf\xc3\xa9 \xff");
  EXPECT_EQ(NumberLiteralValue("007"), 7);
  EXPECT_EQ(NumberLiteralValue("9223372036854775807"), INT64_MAX);
}

// Shape of tsql, built as the cache builds it.
std::shared_ptr<Shape> ShapeOf(const std::string& tsql, ShapeScan* scan) {
  ScanShape(tsql, scan);
  int adaptations = 0;
  // Null means that the scan was not usable, that there was no literal to bind, or that BuildShape
  // gave up. The scan stays filled for the caller in each case, with offsets that are valid only
  // for this tsql.
  return scan->usable && !scan->literals.empty() ? BuildShape(tsql, *scan, &adaptations) : nullptr;
}

// tsql with each parameter literal replaced by another of its kind.
std::string OtherValues(const std::string& tsql, const ShapeScan& scan) {
  std::string out;
  size_t last = 0;
  for (size_t k = 0; k < scan.literals.size(); ++k) {
    const ShapeLiteral& literal = scan.literals[k];
    out += tsql.substr(last, literal.begin - last);
    // The kind must stay the same or the key would change. The index k makes the values differ, so
    // parameters put in the wrong order show up: a = 'x' AND c = 5 becomes a = 'it''s 0 [x]' AND c
    // = 907. The doubled quote and the brackets test that a value is carried as it is, not adapted
    // as SQL.
    out += literal.text ? "'it''s " + std::to_string(k) + " [x]'" : std::to_string(900 + k * 7);
    last = literal.end;
  }
  // The offsets refer to the original tsql, so the replacements may be of any length; the rest
  // after the last literal is copied here.
  return out + tsql.substr(last);
}

TEST(Shape, StatementsWithParametersAndTheTapsText) {
  const std::string tsql =
      "SET NOCOUNT ON\r\nINSERT INTO t (a, b) VALUES (isNull('x', 'y') + 'z', 5AND)\r\nSELECT "
      "SCOPE_IDENTITY() as IDENT";
  ShapeScan scan;
  std::shared_ptr<Shape> shape = ShapeOf(tsql, &scan);
  ASSERT_TRUE(shape);
  // Three lines give two statements, as SET NOCOUNT ON leaves none behind.
  ASSERT_EQ(shape->statements.size(), 2u);
  EXPECT_EQ(shape->statements[0].sql, "INSERT INTO t (a, b) VALUES (ifnull(?1, ?2) || ?3, ?4 AND)");
  // Slots count from 0 where the parameters count from 1: ?1 takes literal 0, the 'x', and ?4
  // takes literal 3, the 5.
  EXPECT_EQ(shape->statements[0].slots, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(shape->statements[1].sql, "SELECT SCOPE_IDENTITY() as IDENT");
  EXPECT_EQ(shape->Text(tsql, scan.literals), JoinStatements(AdaptBatch(tsql).statements));
}

TEST(Shape, NoneWhereAParameterWouldNotBeOneStatementOfRows) {
  ShapeScan scan;
  // The adapted IF statement is no statement of rows.
  EXPECT_FALSE(
      ShapeOf("SELECT a FROM t WHERE b = 1\r\nIF EXISTS (SELECT 1) UPDATE t SET a = 2 "
              "WHERE c = 3",
              &scan));
  // A stand-in that the batch holds already is not found once.
  EXPECT_FALSE(ShapeOf("SELECT 31415926000000 FROM t WHERE c = 5", &scan));
  // The same clash for a text. The C++ string is split after \x01 because a hex escape takes every
  // hex digit that follows, so \x010 would be read as a single escape.
  EXPECT_FALSE(
      ShapeOf("SELECT '\x01"
              "0\x02' FROM t WHERE c = 'x'",
              &scan));
  // An ordinary batch with a number and a text does get a shape, so the refusals above come from
  // what those batches hold. The scan is reused, which relies on ScanShape replacing the earlier
  // result.
  EXPECT_TRUE(ShapeOf("SELECT a FROM t WHERE b = 5 AND c = 'x'", &scan));
}

// Every statement the library sends, and the same with other values: the shape
// of the first adapts the second exactly as the dialect adapts it.
TEST(Shape, EveryCorpusStatementAdaptsAsTheDialectWithOtherValues) {
  std::ifstream in(MERVOX_SOURCE_DIR "/tests/db/data/sql-corpus.json");
  ASSERT_TRUE(in);
  int shaped = 0;
  for (const auto& entry : nlohmann::json::parse(in)) {
    const std::string tsql = entry.at("sql");
    ShapeScan scan;
    std::shared_ptr<Shape> shape = ShapeOf(tsql, &scan);
    if (!shape) continue;
    ++shaped;
    const std::string other = OtherValues(tsql, scan);
    ShapeScan other_scan;
    ScanShape(other, &other_scan);
    // This must hold before Text is called: the shape was built from tsql but is filled with
    // literals of the other batch, which works only if both have the same literals in the same
    // places.
    ASSERT_EQ(other_scan.key, scan.key) << other;
    const AdaptedBatch direct = AdaptBatch(other);
    EXPECT_EQ(shape->Text(other, other_scan.literals), JoinStatements(direct.statements)) << other;
    // Both flags were set when the shape was built from the first values, so they must not depend
    // on a literal's value.
    EXPECT_EQ(shape->refused, direct.refused) << other;
    EXPECT_EQ(shape->uses_catalogue, direct.uses_catalogue) << other;
  }
  // Statements without a shape are skipped above, so without this floor the test would pass even
  // if no shape were ever built.
  EXPECT_GT(shaped, 150);
}

}  // namespace
}  // namespace mervox::db::sqlite
