// dedupe: the statement text (tables, aliases, joins, literals, the contact
// sub-query), the catalogue lookups and the checks of keys and values.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/dedupe.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

// Gives each test a fresh dedupe object that can already reach the demo database. SearchSQL()
// needs that too, not just search(), because it looks up the type of each column before it can
// write the literals.
class DedupeTest : public testing::DemoSiteTest {
 protected:
  void SetUp() override {
    DemoSiteTest::SetUp();
    search_.DNSConnectionString = connection_string();
  }
  // Adds in the given order, which is also the order in which the lookups are expected to be sent.
  void Add(const Columns& columns, const Columns& contact = {}) {
    for (const auto& [key, value] : columns) search_.addColumns(key, value);
    for (const auto& [key, value] : contact) search_.addContactColumns(key, value);
  }
  // The statements sent that are no catalogue lookup.
  static std::vector<std::string> Searches(const std::vector<std::string>& sent) {
    std::vector<std::string> out;
    for (const std::string& sql : sent) {
      // The match is case-sensitive, so a lookup that spelled the schema name in capitals would be
      // counted as a search and fail the tests that expect none.
      if (sql.find("information_schema") == std::string::npos) out.push_back(sql);
    }
    return out;
  }

  dedupe search_;
};

// The id serves twice: it selects the expected statement and, once its dashes are replaced, names
// the test. The defaults let a row leave out the contact part and the flag.
struct CorpusCase {
  const char* id;  // the statement of the SQL corpus
  Columns columns;
  Columns contact = {};
  bool only_valid = false;
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.id; }

class DedupeCorpusTest : public DedupeTest, public ::testing::WithParamInterface<CorpusCase> {};

// Compares the whole text, so a change in alias numbering, join order or spacing shows up, not
// just a change of meaning.
TEST_P(DedupeCorpusTest, StatementAsTheCorpusGivesIt) {
  const CorpusCase& c = GetParam();
  Add(c.columns, c.contact);
  search_.onlyValidContacts = c.only_valid;
  std::string sql;
  // SentBy reports the statements sent while the lambda runs; the text itself comes out through
  // the captured sql.
  const std::vector<std::string> sent = SentBy([&] { sql = search_.SearchSQL(); });
  EXPECT_EQ(sql, Corpus(c.id));
  // Joins and the valid-contact filter cost no lookups of their own: the case with three columns,
  // one contact column and only_valid set sends exactly 4.
  EXPECT_EQ(sent.size(), c.columns.size() + c.contact.size()) << "one lookup per value";
  // Asking for the text must not run the search.
  EXPECT_TRUE(Searches(sent).empty());
}

// Between them the rows cover the joins for individuals, organisations and emails, a member key
// without any join partner, quotes inside text, number lists, an empty number and a date. The last
// row puts a condition on individual_loc itself, a table that otherwise serves as the link between
// individual and location.
INSTANTIATE_TEST_SUITE_P(
    Statements, DedupeCorpusTest,
    ::testing::Values(CorpusCase{"dedupe-search-individual-location",
                                 {{"individual.surname", "O'Brien"},
                                  {"location.postcode", "AB1 2CD"}}},
                      CorpusCase{"dedupe-search-organisation-location",
                                 {{"organisation.company_name", "O'Brien & Sons Ltd"},
                                  {"location.postcode", "RG1 8DB"}}},
                      CorpusCase{"dedupe-search-member-key", {{"member.member_ref", "5"}}},
                      CorpusCase{"dedupe-search-member-text",
                                 {{"member.account_name", "O'Brien & Sons Ltd"},
                                  {"organisation.company_name", "O'Brien & Sons Ltd"}}},
                      CorpusCase{"dedupe-search-individual-location-email-valid-contacts",
                                 {{"individual.surname", "O'Brien"},
                                  {"location.postcode", "AB1 2CD"},
                                  {"email.email_address", "k.obrien@example.org"}},
                                 {{"contact.job_title", "Director"}},
                                 true},
                      CorpusCase{"dedupe-search-contact-number-list",
                                 {{"individual.surname", "Patel"}},
                                 {{"contact.job_title", "Head of Members' Services"},
                                  {"contact.contact_status", "(1,2)"}}},
                      CorpusCase{"dedupe-search-member-number-before-contact",
                                 {{"individual.surname", "Patel"}, {"member.member_ref", "5"}},
                                 {{"contact.job_title", "Director"}},
                                 true},
                      CorpusCase{"dedupe-search-null-number-and-date",
                                 {{"individual.surname", "Patel"},
                                  {"individual.individual_status", ""},
                                  {"individual.date_of_birth", "1970-03-12"}}},
                      CorpusCase{"dedupe-search-link-table-named",
                                 {{"individual_loc.type", "3"}, {"location.postcode", "CT1 2AB"}}}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in a test name, so
      // "dedupe-search-member-key" becomes "dedupe_search_member_key".
      std::string name = info.param.id;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// The keys are in mixed case while the expected lookups are those of the plain column names, so
// this pins both the folding and the order: surname was added first and is looked up first.
TEST_F(DedupeTest, CatalogueLookupsInConditionOrder) {
  Add({{"Individual.Surname", "O'Brien"}, {"LOCATION.postcode", "AB1 2CD"}});
  EXPECT_EQ(SentBy([&] { search_.SearchSQL(); }),
            (std::vector<std::string>{Corpus("dedupe-column-type-individual-surname"),
                                      Corpus("dedupe-column-type-location-postcode")}));
}

// Literals by the column's declared type, on a table of every kind.
struct LiteralCase {
  const char* name;
  const char* column;
  const char* value;
  // The text expected between the brackets of IN. An empty entry means that nothing is written,
  // giving IN (), which differs from '' in the Nvarchar case, a quoted empty string.
  const char* literal;
};

void PrintTo(const LiteralCase& c, std::ostream* os) { *os << c.name; }

class DedupeLiteralTest : public DedupeTest, public ::testing::WithParamInterface<LiteralCase> {};

// Only the text is compared and the statement is never run: kinds is not among the tables the
// class joins, so no join appears and the condition still carries the alias a0. For IntList the
// result ends in "AND a0.i IN (1,2,3)".
TEST_P(DedupeLiteralTest, ValueWrittenByType) {
  const LiteralCase& c = GetParam();
  // The table must exist before SearchSQL() is called, since the declared type is read from the
  // catalogue and decides how the value is written.
  Exec(
      "CREATE TABLE kinds (i INT, s SMALLINT, t TINYINT, d DECIMAL(10,2), f FLOAT, n NUMERIC, "
      "r REAL, b BIT, g IMAGE, v VARCHAR(20), ch CHAR(2), nv NVARCHAR(20), tx TEXT, dt DATETIME, "
      "m MONEY, bi BIGINT)");
  search_.addColumns(std::string("kinds.") + c.column, c.value);
  EXPECT_EQ(search_.SearchSQL(), std::string("SELECT member_ref,member.individual_ref FROM member "
                                             "WHERE 1=1  AND a0.") +
                                     c.column + " IN (" + c.literal + ")");
}

// For number types the outer round or square brackets of a list are dropped and the rest is kept
// as typed, blanks included: "(1, 2)" becomes 1, 2. An empty number becomes NULL. Text and date
// types are quoted as one literal, so "(a,b)" keeps its brackets and O'Neil has its quote doubled.
// A type outside both groups, or a missing column, yields no literal at all, so the bigint value
// "1) OR (1=1" never gets into the statement.
INSTANTIATE_TEST_SUITE_P(
    Types, DedupeLiteralTest,
    ::testing::Values(
        LiteralCase{"IntList", "i", "(1,2,3)", "1,2,3"},
        LiteralCase{"IntListWithBlanks", "i", "(1, 2)", "1, 2"},
        LiteralCase{"IntEmptyIsNull", "i", "", "NULL"}, LiteralCase{"Negative", "s", "-5", "-5"},
        LiteralCase{"Tinyint", "t", "7", "7"},
        LiteralCase{"DecimalPoint", "d", "[1.5,.25,3.]", "1.5,.25,3."},
        LiteralCase{"Float", "f", "+2.5", "+2.5"}, LiteralCase{"Numeric", "n", "10", "10"},
        LiteralCase{"Real", "r", "0.5", "0.5"}, LiteralCase{"BitIsNumeric", "b", "1", "1"},
        LiteralCase{"ImageIsNumeric", "g", "", "NULL"},
        LiteralCase{"TextQuoteDoubled", "v", "O'Neil", "'O''Neil'"},
        LiteralCase{"TextCommaStaysInside", "v", "(a,b)", "'(a,b)'"},
        LiteralCase{"Char", "ch", "Y", "'Y'"}, LiteralCase{"Nvarchar", "nv", "", "''"},
        LiteralCase{"Text", "tx", "x", "'x'"},
        LiteralCase{"DateQuoted", "dt", "2024-03-05", "'2024-03-05'"},
        LiteralCase{"MoneyUnknown", "m", "12.50", ""},
        LiteralCase{"BigintUnknown", "bi", "1) OR (1=1", ""},
        LiteralCase{"MissingColumn", "nosuch", "x'y", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs that must be refused, with the number of lookups showing how far the work got before the
// refusal.
struct HostileCase {
  const char* name;
  Columns columns;
  Columns contact;
  size_t lookups;  // catalogue lookups that run before the refusal
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class DedupeHostileTest : public DedupeTest, public ::testing::WithParamInterface<HostileCase> {};

// Refused with 5; the search statement never runs, and a bad key stops even
// the lookups.
TEST_P(DedupeHostileTest, RefusedBeforeTheSearchRuns) {
  const HostileCase& c = GetParam();
  Add(c.columns, c.contact);
  // Started after Add, so the recording covers search() alone.
  StartTap();
  EXPECT_AUTOMATION_ERROR(search_.search(), kErrInvalidArgument);
  // Taken before SearchSQL() is called below, because that call repeats the lookups and would
  // raise the count.
  const std::vector<std::string> sent = Sent();
  EXPECT_EQ(sent.size(), c.lookups);
  EXPECT_TRUE(Searches(sent).empty());
  // The text is refused as well, so a caller cannot obtain it by skipping search().
  EXPECT_AUTOMATION_ERROR(search_.SearchSQL(), kErrInvalidArgument);
}

// The counts follow from the order of the checks. All keys are checked before the first lookup, so
// "member.x;drop" gives 0 although a good key comes before it. A value can be judged only once its
// type is known, so a bad number costs its own lookup, and "(1,x)" costs 2 because the surname is
// looked up first. Brackets need a real list and a list needs brackets: "(5)" and "1,2" both fail
// where "(1,2)" is accepted. A contact condition without an individual column is refused from the
// keys alone, at 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DedupeHostileTest,
    ::testing::Values(
        HostileCase{
            "ColumnWithSemicolon", {{"individual.surname", "a"}, {"member.x;drop", "1"}}, {}, 0},
        HostileCase{"KeyWithoutDot", {{"surname", "Quill"}}, {}, 0},
        HostileCase{"KeyWithoutTable", {{".surname", "Quill"}}, {}, 0},
        HostileCase{"ColumnWithBlank", {{"individual.surname OR 1", "Quill"}}, {}, 0},
        HostileCase{"ContactColumnWithQuote",
                    {{"individual.surname", "Quill"}},
                    {{"contact.job_title'", "x"}},
                    0},
        HostileCase{"OrOnAnIntColumn", {{"member.member_ref", "1) OR (1=1"}}, {}, 1},
        HostileCase{"BracketsWithoutAList", {{"member.member_ref", "(5)"}}, {}, 1},
        HostileCase{"ListWithoutBrackets", {{"individual.individual_status", "1,2"}}, {}, 1},
        HostileCase{"WordInAList",
                    {{"individual.surname", "Quill"}},
                    {{"contact.contact_status", "(1,x)"}},
                    2},
        HostileCase{"ContactWithoutIndividual",
                    {{"member.member_ref", "5"}},
                    {{"contact.job_title", "Editor"}},
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// The table part is not held to the strict check that the column part gets. It goes into the
// lookup as a quoted value, where no such table is found, so the column has no type and the
// literal is empty. The final statement shows only the alias a0, never the table name.
TEST_F(DedupeTest, TablePartReachesSqlOnlyQuotedInTheLookup) {
  search_.addColumns("O'Brien.surname", "x");
  std::string sql;
  const std::vector<std::string> sent = SentBy([&] { sql = search_.SearchSQL(); });
  EXPECT_EQ(sent, std::vector<std::string>{Corpus("dedupe-column-type-obrien-surname")});
  EXPECT_EQ(sql,
            "SELECT member_ref,member.individual_ref FROM member WHERE 1=1  AND a0.surname IN ()");
}

// Keys are compared without regard to case, in the columns and in the contact columns alike.
TEST_F(DedupeTest, DuplicateKeyInAnotherCaseFails) {
  search_.addColumns("individual.surname", "Quill");
  EXPECT_AUTOMATION_ERROR(search_.addColumns("Individual.SURNAME", "Vance"), kErrDuplicateKey);
  search_.addContactColumns("contact.job_title", "Editor");
  EXPECT_AUTOMATION_ERROR(search_.addContactColumns("CONTACT.Job_Title", "x"), kErrDuplicateKey);
  // A refused add must leave the earlier entry as it was, so the statement still carries the first
  // value, Quill.
  EXPECT_NE(search_.SearchSQL().find("IN ('Quill')"), std::string::npos);
}

// Pins a side effect that callers can notice: building the text replaces the page context's
// connection string with the object's own and does not put the old one back. Code that later
// relies on the context's string has to set it again.
TEST_F(DedupeTest, EveryLookupCopiesItsConnectionStringIntoThePageContext) {
  search_.addColumns("member.member_ref", "5");
  // A different path, so that the overwrite can be seen in the check below.
  CurrentPageContext().ConnectionString = "Driver=SQLite3;Database=/elsewhere.db";
  search_.SearchSQL();
  EXPECT_EQ(CurrentPageContext().ConnectionString, connection_string());
  // Also an empty one, which the lookup then cannot open.
  search_.DNSConnectionString = "";
  // The context holds a working string at this point, so the failure to open proves that it is
  // overwritten and not used as a fallback.
  CurrentPageContext().ConnectionString = connection_string();
  EXPECT_AUTOMATION_ERROR(search_.SearchSQL(), db::kDbErrOpen);
  // The overwrite remains even though the lookup failed.
  EXPECT_EQ(CurrentPageContext().ConnectionString, "");
}

// The copy belongs to the lookup, so without keys the context keeps its string.
TEST_F(DedupeTest, NoKeysNoLookup) {
  CurrentPageContext().ConnectionString = "kept";
  // The trailing blank is part of the text. Each condition starts with a blank of its own, which
  // explains the two blanks before AND in the other statements.
  EXPECT_EQ(search_.SearchSQL(), "SELECT member_ref,member.individual_ref FROM member WHERE 1=1 ");
  EXPECT_EQ(CurrentPageContext().ConnectionString, "kept");
}

}  // namespace
}  // namespace mervox
