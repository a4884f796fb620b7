// The dialect as text: what each construct becomes, and what stays untouched.
#include "db/sqlite_dialect/dialect.h"

#include <gtest/gtest.h>

#include "db/sqlite_dialect/sql_tokens.h"

namespace mervox::db::sqlite {
namespace {

// One input batch and the statements it must become, in order. An empty list, as in BlankBatch,
// means that nothing is left to run.
struct Case {
  const char* name;
  const char* tsql;
  std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The splitting cases fix these rules: a semicolon ends a statement, and so does a line that
// begins with a statement keyword, but not inside parentheses or a literal. The keyword may also
// continue what came before: SELECT after "INSERT INTO t (a)" or UNION ALL stays, while SELECT
// after "VALUES ('x')" starts a new statement. SET on its own line stays with its UPDATE. SET
// NOCOUNT disappears, and so do empty pieces.
class DialectTest : public ::testing::TestWithParam<Case> {};

// The + cases turn on the operands. Beside a text literal, an isNull with a text fallback or a
// convert to varchar it becomes ||, and the chain follows: in "i.title + ' ' + i.forenames" both
// signs change. "a + b" stays because nothing shows that the columns hold text, and "'5' + 3"
// stays because one side is a number.
TEST_P(DialectTest, Adapts) {
  // Compares whole texts, so blanks and line breaks inside a statement count as well as the number
  // of statements. Only the outer blanks are trimmed: "DELETE FROM t WHERE a = 1 " loses its last
  // one.
  EXPECT_EQ(AdaptBatch(GetParam().tsql).statements, GetParam().expected);
}

// TOP n moves to a LIMIT n at the end of its own query, so a subquery gets its LIMIT before the
// closing parenthesis. It stays where LIMIT would mean other rows: PERCENT, WITH TIES, or a UNION,
// where LIMIT would cut the combined result. In ORDER BY, a whole term made of ifnull, COALESCE or
// nullif over a column gets COLLATE MERVOX_NOCASE, because SQLite does not pass a column's
// collation through a function. A term with its own COLLATE, with arithmetic around it or without
// a column stays. Date parts and convert types are quoted, or SQLite would read them as column
// names.
const Case kCases[] = {
    {"IsNullAnyCase",
     "SELECT isNull(a, 0), ISNULL(b,''), isnull (c, 1) FROM t",
     {"SELECT ifnull(a, 0), ifnull(b,''), ifnull (c, 1) FROM t"}},
    {"IsNullWithoutCallStays", "SELECT isnull FROM t", {"SELECT isnull FROM t"}},
    {"IdentityBatch",
     "SET NOCOUNT ON\r\nINSERT INTO t (a) VALUES ('x')\r\nSELECT SCOPE_IDENTITY() as IDENT",
     {"INSERT INTO t (a) VALUES ('x')", "SELECT SCOPE_IDENTITY() as IDENT"}},
    {"NoCountOffAndSemicolons", "SET NOCOUNT OFF; SELECT 1;SELECT 2;", {"SELECT 1", "SELECT 2"}},
    {"TrailingCrLf",
     "UPDATE t SET a = null WHERE b = 45\r\n",
     {"UPDATE t SET a = null WHERE b = 45"}},
    {"TrailingBlank", "DELETE FROM t WHERE a = 1 ", {"DELETE FROM t WHERE a = 1"}},
    {"UpdateBatch",
     "UPDATE a SET x = 1 WHERE k = 2\r\nUPDATE b SET y = 'z' WHERE k = 3\r\nDELETE FROM c",
     {"UPDATE a SET x = 1 WHERE k = 2", "UPDATE b SET y = 'z' WHERE k = 3", "DELETE FROM c"}},
    {"SetOnItsOwnLineContinuesUpdate",
     "UPDATE t\r\nSET a = 1\r\nWHERE b = 2",
     {"UPDATE t\r\nSET a = 1\r\nWHERE b = 2"}},
    {"SelectContinuesInsert",
     "INSERT INTO t (a)\nSELECT a FROM u",
     {"INSERT INTO t (a)\nSELECT a FROM u"}},
    {"SelectAfterUnion", "SELECT 1\nUNION ALL\nSELECT 2", {"SELECT 1\nUNION ALL\nSELECT 2"}},
    {"NoSplitInsideParentheses",
     "SELECT a FROM t WHERE a IN (\nSELECT b FROM u)",
     {"SELECT a FROM t WHERE a IN (\nSELECT b FROM u)"}},
    {"NoSplitMidLine",
     "SELECT a FROM t WHERE b = 'x' SELECT",
     {"SELECT a FROM t WHERE b = 'x' SELECT"}},
    {"NumberRunIntoKeyword",
     "SELECT a FROM t WHERE b = 5AND c = 1",
     {"SELECT a FROM t WHERE b = 5 AND c = 1"}},
    {"NumberBeforeParenAndAnd",
     "SELECT 1 WHERE (a = 1)AND b = 'x'AND c = 2.5OR d = 1",
     {"SELECT 1 WHERE (a = 1)AND b = 'x'AND c = 2.5 OR d = 1"}},
    {"ExponentNumberKept", "SELECT 1e3, 2E-2", {"SELECT 1e3, 2E-2"}},
    {"TopAtTheEndOfTheStatement",
     "SELECT TOP 500 FormGuid FROM t WHERE FormGuid > 'A' ORDER BY FormGuid ",
     {"SELECT FormGuid FROM t WHERE FormGuid > 'A' ORDER BY FormGuid LIMIT 500"}},
    {"TopInParenthesesAndDistinct",
     "select distinct top (3) a from t",
     {"select distinct a from t LIMIT 3"}},
    {"TopOfASubquery",
     "SELECT a FROM t WHERE a IN (SELECT TOP 2 b FROM u ORDER BY b) AND c = 1",
     {"SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b LIMIT 2) AND c = 1"}},
    {"TopOfBothQueries",
     "SELECT TOP 1 a, (SELECT TOP 1 b FROM u) FROM t",
     {"SELECT a, (SELECT b FROM u LIMIT 1) FROM t LIMIT 1"}},
    {"TopLeftWhereLimitWouldMeanOtherRows",
     "SELECT TOP 5 PERCENT a FROM t\nSELECT TOP 5 a FROM t UNION SELECT b FROM u\n"
     "SELECT TOP 2 WITH TIES a FROM t ORDER BY a\nSELECT TOP (@n) a FROM t\nSELECT TOP 1.5 a FROM "
     "t",
     {"SELECT TOP 5 PERCENT a FROM t", "SELECT TOP 5 a FROM t UNION SELECT b FROM u",
      "SELECT TOP 2 WITH TIES a FROM t ORDER BY a", "SELECT TOP (@n) a FROM t",
      "SELECT TOP 1.5 a FROM t"}},
    {"TopAsANameStays", "SELECT top FROM t", {"SELECT top FROM t"}},
    {"DateDiffPart",
     "DELETE FROM t WHERE DATEDIFF(d,GETDATE(),x) <= -2",
     {"DELETE FROM t WHERE DATEDIFF('d',GETDATE(),x) <= -2"}},
    {"DateDiffOtherParts",
     "SELECT datediff(month, a, b), DateDiff( yyyy , a, b), datediff(mi,a,b)",
     {"SELECT datediff('month', a, b), DateDiff( 'yyyy' , a, b), datediff('mi',a,b)"}},
    {"Convert106",
     "SELECT convert(varchar, ip.start_date, 106) AS s",
     {"SELECT convert('varchar', ip.start_date, 106) AS s"}},
    {"ConvertWithLength", "SELECT CONVERT(varchar(20), x)", {"SELECT CONVERT('varchar(20)', x)"}},
    {"PlusBetweenLiteralAndColumn",
     "SELECT i.title + ' ' + i.forenames + ' ' + i.surname AS n",
     {"SELECT i.title || ' ' || i.forenames || ' ' || i.surname AS n"}},
    {"PlusInsideAndAroundIsNull",
     "SELECT isNull(o.company_name + ' ', '') + isNull(i.forenames + ' ', '') + '(' + e.a + ')'",
     {"SELECT ifnull(o.company_name || ' ', '') || ifnull(i.forenames || ' ', '') || '(' || e.a || "
      "')'"}},
    {"PlusChainOfIsNullTexts",
     "SELECT isNull(a,'') + '|' +  isNull(b,'')",
     {"SELECT ifnull(a,'') || '|' ||  ifnull(b,'')"}},
    {"PlusWithConvertToText",
     "SELECT convert(varchar, n) + x",
     {"SELECT convert('varchar', n) || x"}},
    {"PlusBetweenColumnsStays",
     "SELECT a + b, a + 1, '5' + 3 FROM t",
     {"SELECT a + b, a + 1, '5' + 3 FROM t"}},
    {"UnaryPlusStays", "SELECT +5, a * +2", {"SELECT +5, a * +2"}},
    {"Catalogue",
     "SELECT data_type FROM information_schema.columns WHERE table_name = 'x'",
     {"SELECT data_type FROM mervox_information_schema_columns WHERE table_name = 'x'"}},
    {"CatalogueUpperAndBracketed",
     "SELECT 1 FROM [INFORMATION_SCHEMA].[COLUMNS] c",
     {"SELECT 1 FROM mervox_information_schema_columns c"}},
    {"LiteralsStayUntouched",
     "SELECT 'isNull(x) SET NOCOUNT ON 5AND a + b DATEDIFF(d, a, b) convert(varchar, x, 106) "
     "information_schema.columns'",
     {"SELECT 'isNull(x) SET NOCOUNT ON 5AND a + b DATEDIFF(d, a, b) convert(varchar, x, 106) "
      "information_schema.columns'"}},
    {"LineBreakInsideLiteralDoesNotSplit",
     "INSERT INTO t (a) VALUES ('one\r\nSELECT two')",
     {"INSERT INTO t (a) VALUES ('one\r\nSELECT two')"}},
    {"DoubledQuotes",
     "SELECT 'O''Neil' + ' x' WHERE a = 'it''s;'",
     {"SELECT 'O''Neil' || ' x' WHERE a = 'it''s;'"}},
    {"CommentsStay",
     "SELECT a -- isNull(\r\nFROM t /* ; SELECT */",
     {"SELECT a -- isNull(\r\nFROM t /* ; SELECT */"}},
    {"CommentedKeywordLineStillSplits",
     "SELECT 1\r\n-- next\r\nSELECT 2",
     {"SELECT 1\r\n-- next", "SELECT 2"}},
    {"BlankBatch", " \r\n ; ", {}},
    {"OrderByIsNullOfColumnsTakesTheirCollation",
     "SELECT a FROM t ORDER BY isNull(NULLIF(i.surname, ''), o.company_name), e.email_ref",
     {"SELECT a FROM t ORDER BY ifnull(NULLIF(i.surname, ''), o.company_name) COLLATE "
      "MERVOX_NOCASE, e.email_ref"}},
    {"OrderByCoalesceAndNullIfWithDirection",
     "SELECT a FROM t ORDER BY b, COALESCE(c, d) DESC, nullif([e], '') NULLS LAST LIMIT 5",
     {"SELECT a FROM t ORDER BY b, COALESCE(c, d) COLLATE MERVOX_NOCASE DESC, nullif([e], '') "
      "COLLATE MERVOX_NOCASE NULLS LAST LIMIT 5"}},
    {"OrderByInASubquery",
     "SELECT * FROM (SELECT a FROM t ORDER BY isnull(a, b)) x ORDER BY a",
     {"SELECT * FROM (SELECT a FROM t ORDER BY ifnull(a, b) COLLATE MERVOX_NOCASE) x ORDER BY a"}},
    {"OrderByTermsThatStay",
     "SELECT a FROM t ORDER BY isnull(a, b) COLLATE BINARY, isnull(a, 0) + 1, upper(a), "
     "isnull(NULL, 'x'), isnull(getdate(), '')",
     {"SELECT a FROM t ORDER BY ifnull(a, b) COLLATE BINARY, ifnull(a, 0) + 1, upper(a), "
      "ifnull(NULL, 'x'), ifnull(getdate(), '')"}},
    {"IsNullOutsideOrderByStays",
     "SELECT isNull(a, b) FROM t WHERE isnull(a, '') = 'x' GROUP BY isnull(a, b)",
     {"SELECT ifnull(a, b) FROM t WHERE ifnull(a, '') = 'x' GROUP BY ifnull(a, b)"}},
    {"BareFalseNotAdapted",
     "UPDATE t SET a = 1 WHERE b = False",
     {"UPDATE t SET a = 1 WHERE b = False"}},
};

// The case names become test names unchanged, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Constructs, DialectTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialectBatch, ReportsTheCatalogue) {
  // The flag follows the name as a token of the statement; the same words inside a literal on the
  // next line must leave it unset.
  EXPECT_TRUE(AdaptBatch("SELECT * FROM information_schema.columns").uses_catalogue);
  EXPECT_FALSE(AdaptBatch("SELECT 'information_schema.columns'").uses_catalogue);
}

TEST(DialectBatch, RefusesOnlyAnEmptyInList) {
  // The empty list sits in the second statement and has a line break between its parentheses, so
  // the check must cover the whole batch and skip blanks. refused carries a message and is empty
  // for a batch that may run.
  EXPECT_NE(AdaptBatch("SELECT 1\r\nSELECT 2 FROM t WHERE a IN (\r\n)").refused, "");
  // Three near misses: the empty parentheses of a function call after a filled list, "IN ()"
  // inside a literal, and a comment with parentheses between IN and its list.
  for (const char* sql : {"SELECT a FROM t WHERE a IN (1) AND b > getdate()",
                          "SELECT 'IN ()' FROM t", "SELECT a FROM t WHERE a IN /* () */ (1)"}) {
    EXPECT_EQ(AdaptBatch(sql).refused, "") << sql;
  }
}

TEST(DialectBatch, JoinsStatementsForTheTap) {
  // The separator goes between statements only, so the last one has no semicolon and an empty list
  // gives an empty text.
  EXPECT_EQ(JoinStatements({"SELECT 1", "SELECT 2"}), "SELECT 1;\nSELECT 2");
  EXPECT_EQ(JoinStatements({}), "");
}

TEST(SqlTokens, RoundTripAndKinds) {
  // Holds both styles of quoted name with a doubled closing mark, a literal with a doubled quote,
  // a hexadecimal number, a number starting with a point, both comment styles, a parameter and a
  // run of operator characters.
  const std::string sql = "SELECT [a]]b], \"c\"\"d\", 'e''f', 0x1F, .5 -- x\n/* y */ @p<=>";
  std::string joined;
  // Tokens must cover every character of the input, blanks and comments included. A lost or
  // changed character would alter a statement that is put together again from its tokens.
  for (const Token& t : Tokenize(sql)) joined += t.text;
  EXPECT_EQ(joined, sql);
  std::vector<Token> tokens = Tokenize(sql);
  // Blanks and commas take places of their own: SELECT is 0, the blank 1 and [a]]b] 2; after a
  // comma and a blank "c""d" is 5, and 'e''f' is 8. NameOf removes the outer marks and makes one
  // of each doubled mark, so [a]]b] gives a]b.
  EXPECT_EQ(NameOf(tokens[2]), "a]b");
  EXPECT_EQ(NameOf(tokens[5]), "c\"d");
  EXPECT_EQ(tokens[8].kind, TokenKind::kString);
}

TEST(SqlTokens, UnterminatedRunsToTheEnd) {
  std::vector<Token> tokens = Tokenize("SELECT 'abc");
  // The three tokens are SELECT, the blank and the open literal. Stopping here on another count
  // keeps the next line from indexing past the end.
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[2].text, "'abc");
  // An open comment keeps its kind as well, so its content is not read as SQL.
  EXPECT_EQ(Tokenize("/* open").back().kind, TokenKind::kComment);
}

}  // namespace
}  // namespace mervox::db::sqlite
