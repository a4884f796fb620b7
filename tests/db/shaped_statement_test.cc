// Statements that the embedded backend runs by their shape, with the literals
// of the library bound as parameters, give exactly what their adapted text
// gives: the same columns, names, values and storage classes, the same rows
// left behind, the same errors; and a statement seen before with other values
// is neither adapted nor prepared again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "db/sqlite/statement_cache.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/functions.h"
#include "db/sqlite_dialect/values.h"
#include "mervox/db/connection.h"
#include "support/db_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::TempDatabase;

// A value as the tests compare it: its type and its text.
std::string Shown(const Variant& v) {
  return std::to_string(static_cast<int>(v.type())) + ":" + (v.IsNull() ? "NULL" : CStr(v));
}

// What a batch gave: its first result set (names and values), or its error.
struct Outcome {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "error: " << o.error << "; names:";
  for (const auto& n : o.names) *os << " [" << n << "]";
  for (const auto& row : o.rows) {
    *os << "; row:";
    for (const auto& v : row) *os << " " << v;
  }
}

// A bare connection of the engine with the functions and collation of ours.
class Bare {
 public:
  explicit Bare(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite::RegisterFunctions(db_, &state_), SQLITE_OK);
  }
  ~Bare() { sqlite3_close_v2(db_); }

  // Runs the statements as the dialect adapts tsql, their literals in the text.
  Outcome Run(const std::string& tsql) {
    Outcome out;
    bool have_first = false;
    for (const std::string& statement : sqlite::AdaptBatch(tsql).statements) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db_, statement.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        out.error = sqlite3_errmsg(db_);
        return out;
      }
      const int columns = sqlite3_column_count(stmt);
      const bool keep = !have_first && columns > 0;
      for (int i = 0; keep && i < columns; ++i) out.names.push_back(sqlite3_column_name(stmt, i));
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!keep) continue;
        std::vector<std::string> row;
        for (int i = 0; i < columns; ++i) row.push_back(Shown(sqlite::ColumnValue(stmt, i)));
        out.rows.push_back(std::move(row));
      }
      have_first = have_first || keep;
      if (rc != SQLITE_DONE) out.error = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      if (!out.error.empty()) return out;
    }
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite::BatchState state_;
};

// The same through the library; *adapted receives what the tap shows.
Outcome RunThroughLibrary(const TempDatabase& db, const std::string& tsql, std::string* adapted) {
  Outcome out;
  TapStart();
  try {
    Connection c = db.Open();
    Recordset rs = c.Execute(tsql);
    out.names = rs.FieldNames();
    for (; !rs.Eof(); rs.MoveNext()) {
      std::vector<std::string> row;
      for (int i = 0; i < rs.FieldCount(); ++i) row.push_back(Shown(rs.Field(i)));
      out.rows.push_back(std::move(row));
    }
  } catch (const DbError& e) {
    out.error = e.description();
  }
  TapStop();
  *adapted = TapEntries().empty() ? "" : TapEntries().back().adapted;
  TapClear();
  return out;
}

constexpr char kSeed[] =
    "CREATE TABLE kinds (id INTEGER PRIMARY KEY, i INTEGER, t TEXT COLLATE MERVOX_NOCASE, "
    "n NUMERIC, b BLOB, r REAL, v VARCHAR(20), d DATETIME);"
    "INSERT INTO kinds (i, t, n, b, r, v, d) VALUES "
    "(1, 'abc', 1.5, '12', 3, 'x', '2024-03-05 10:30:00'),"
    "(12, '12', 12, 12, 12.5, 'O''Neil', NULL),"
    "(-2, 'ABC  ', '7', x'00ff', -1, 'caf\xc3\xa9', '2024-01-01'),"
    "(0, NULL, NULL, NULL, NULL, '', NULL),"
    "(9223372036854775807, 'Z', -5, 'z', 0, 'y\xff', NULL);";

// What the rows of the table are, value by value with their storage classes.
constexpr char kDump[] =
    "SELECT id, typeof(i), quote(i), typeof(t), quote(t), typeof(n), quote(n), typeof(b), "
    "quote(b), typeof(r), quote(r), quote(v), quote(d) FROM kinds ORDER BY id";

struct Case {
  const char* name;
  const char* tsql;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ShapedStatementTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShapedStatementTest, GivesWhatItsAdaptedTextGives) {
  const std::string tsql = GetParam().tsql;
  TempDatabase library_db(/*with_demo_data=*/false), bare_db(/*with_demo_data=*/false);
  Bare library_seed(library_db.path()), bare(bare_db.path());
  ASSERT_EQ(library_seed.Run(kSeed).error, "");
  ASSERT_EQ(bare.Run(kSeed).error, "");
  std::string adapted;
  // The first run builds the shape, the second one takes it from the cache.
  for (int run = 0; run < 2; ++run) {
    const Outcome through_library = RunThroughLibrary(library_db, tsql, &adapted);
    const Outcome direct = bare.Run(tsql);
    EXPECT_EQ(through_library, direct) << tsql;
    EXPECT_EQ(adapted, sqlite::JoinStatements(sqlite::AdaptBatch(tsql).statements));
    EXPECT_EQ(library_seed.Run(kDump), bare.Run(kDump)) << tsql;
  }
}

const Case kCases[] = {
    {"TextColumnAgainstANumber", "SELECT id, t FROM kinds WHERE t = 12 OR t = '12'"},
    {"IntegerColumnAgainstAText", "SELECT id FROM kinds WHERE i = '12' OR i = '1.0' OR i = ' 1'"},
    {"NumericColumnAgainstTexts", "SELECT id FROM kinds WHERE n = '1.50' OR n = '7' OR n = 12"},
    {"ColumnWithoutAffinity", "SELECT id FROM kinds WHERE b = '12' OR b = 12 OR b = 'z'"},
    {"LiteralsAgainstEachOther", "SELECT id FROM kinds WHERE '12' = 12 OR 'a' = 'A' OR 1 = 2"},
    {"CollationOfTheColumn", "SELECT id FROM kinds WHERE t = 'ABC' AND t <> 'abd' ORDER BY id"},
    {"TrailingBlanksAndCase", "SELECT id FROM kinds WHERE t = 'abc   ' OR v = 'o''neil'"},
    {"InLists", "SELECT id FROM kinds WHERE t IN ('abc', 'z') OR i IN (12, -2) ORDER BY 1"},
    {"NegativeAndLargeNumbers",
     "SELECT id FROM kinds WHERE i = -2 OR i = 9223372036854775807 OR n = -5 OR i <= -3"},
    {"NumbersBeyondWhole", "SELECT id FROM kinds WHERE r = 12.5 OR n = 1.5 OR i = 1e0"},
    {"LikeAndEscape", "SELECT id FROM kinds WHERE t LIKE 'a%' OR v LIKE 'x!%' ESCAPE '!'"},
    {"LimitAndOffset", "SELECT id FROM kinds WHERE i >= -2 ORDER BY id LIMIT 2 OFFSET 1"},
    {"NullAndEmpty", "SELECT id FROM kinds WHERE t IS NULL OR v = '' OR i = 0"},
    {"NonAsciiAndInvalidText", "SELECT id FROM kinds WHERE v = 'caf\xc3\xa9' OR v = 'y\xff'"},
    {"ColumnNamesFromExpressions",
     "SELECT t || 'x', i + 1, count(*) AS n, 'lit', 5 FROM kinds WHERE i = 1 GROUP BY 1, 2"},
    {"OrderByPositions", "SELECT id, i FROM kinds WHERE i > -10 ORDER BY (i > 0), 2 DESC"},
    {"GroupByPositions",
     "SELECT t, count(*) FROM kinds WHERE id > 0 GROUP BY id > 1, 1 HAVING count(*) > 0 ORDER BY "
     "2, 1"},
    {"NamesOfALaterStatement",
     "UPDATE kinds SET r = 1 WHERE i = 12\r\nSELECT 'x', 5, 2 + 3 AS five, i FROM kinds WHERE i = "
     "12"},
    {"DatesByTheirDeclaredType", "SELECT d, datediff(d, d, '2024-03-06') FROM kinds WHERE i = 1"},
    {"DateDiffPartsAsWordsAndTexts",
     "SELECT id FROM kinds WHERE datediff(d, d, '2024-03-07') = 2 OR datediff('mm', d, "
     "'2024-06-01') = 5"},
    {"ConvertWithItsStyle",
     "SELECT id FROM kinds WHERE convert(varchar, d, 106) = '05 Mar 2024' AND i = 1"},
    {"InsertByAffinity",
     "INSERT INTO kinds (i, t, n, b, r, v, d) VALUES ('12', 12, '1.50', '12', '3', 4, "
     "'2024-02-29 23:59:59')"},
    {"InsertTextsAsTheyAre",
     "INSERT INTO kinds (i, t, v) VALUES (-0, 'it''s \xc3\xa9', 'bad \xff\xfe'), (007, '', '')"},
    {"UpdateAndDelete",
     "UPDATE kinds SET t = 'O''Neil', n = -5, b = '' WHERE i = 1\r\nDELETE FROM kinds WHERE t = "
     "'abc  ' AND i IN (1, -2)"},
    {"AnErrorOfTheEngine", "SELECT nosuch FROM kinds WHERE i = 1"},
    {"AConstraintFails", "INSERT INTO kinds (id, i) VALUES (1, 2)"},
};

INSTANTIATE_TEST_SUITE_P(Statements, ShapedStatementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Adaptations and prepares of this thread while it lives.
class Counts {
 public:
  Counts() : start_(sqlite::ThisThreadStatementCounters()) {}
  int64_t adapted() const { return sqlite::ThisThreadStatementCounters().adapted - start_.adapted; }
  int64_t prepared() const {
    return sqlite::ThisThreadStatementCounters().prepared - start_.prepared;
  }

 private:
  sqlite::StatementCounters start_;
};

TEST(ShapedStatement, SeenOnceWithOtherValuesItIsNeitherAdaptedNorPreparedAgain) {
  TempDatabase db;
  Connection c = db.Open();
  auto label = [&](const std::string& area, const std::string& label, int text_id) {
    const std::string sql = "SELECT web_text FROM web_text WHERE web_text_area = '" + area +
                            "' AND web_text_label = '" + label +
                            "' AND text_id = " + std::to_string(text_id);
    Recordset rs = c.Execute(sql);
    return rs.Eof() ? std::string("(none)") : CStr(rs.Field(0));
  };
  const std::string first = label("General", "Town", 0);
  Counts counts;
  EXPECT_EQ(label("General", "PostCode", 0), label("General", "PostCode", 0));
  EXPECT_EQ(label("General", "Town", 0), first);
  EXPECT_EQ(label("Nowhere", "O''Neil''s", 77), "(none)");
  EXPECT_EQ(counts.adapted(), 0);
  EXPECT_EQ(counts.prepared(), 0);
  // Another kind of literal is another shape (adapted with stand-ins, then
  // checked against the text's own adaptation), whose prepared statement is
  // the same: the type of a value travels with it.
  EXPECT_TRUE(c.Execute("SELECT web_text FROM web_text WHERE web_text_area = 'General' AND "
                        "web_text_label = 5 AND text_id = 0")
                  .Eof());
  EXPECT_EQ(counts.adapted(), 2);
  EXPECT_EQ(counts.prepared(), 0);
}

// A shape whose statement the engine refuses with parameters is given up:
// that text and the later ones of the shape run as their own texts.
TEST(ShapedStatement, AShapeTheEngineRefusesRunsAsText) {
  TempDatabase db(/*with_demo_data=*/false);
  Bare(db.path()).Run(kSeed);
  Connection c = db.Open();
  EXPECT_THROW(c.Execute("SELECT later FROM kinds WHERE i = 1"), DbError);
  c.Execute("ALTER TABLE kinds ADD COLUMN later TEXT DEFAULT 'given'");
  Counts counts;
  EXPECT_EQ(CStr(c.Execute("SELECT later FROM kinds WHERE i = 12").Field(0)), "given");
  EXPECT_EQ(counts.adapted(), 1);  // as its own text
  EXPECT_EQ(CStr(c.Execute("SELECT later FROM kinds WHERE i = 1").Field(0)), "given");
}

}  // namespace
}  // namespace mervox::db
