// Every statement the library sends (tests/db/data/sql-corpus.json) prepares
// and runs through the dialect on a fresh demo database.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "mervox/db/connection.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::DemoSiteTest;

// One element of the corpus. LoadCorpus fills it by position, so a change of field order here must
// be made there too. kind and constructs choose the extra checks in RunsThroughTheDialect:
// "select" asks for columns, "SCOPE_IDENTITY" for a new key.
struct CorpusStatement {
  std::string id, kind, sql;
  std::vector<std::string> constructs;
};

// GoogleTest finds this overload through the namespace of CorpusStatement and names the id in a
// failure, where it would otherwise dump the bytes of the object.
void PrintTo(const CorpusStatement& s, std::ostream* os) { *os << s.id; }

// Gives an empty list when the file cannot be opened. The list is also read while the tests are
// being registered, so an exception there would end the program before any test ran;
// IsPresentAndComplete reports the empty list instead. Malformed JSON or an entry without one of
// the four keys still throws.
std::vector<CorpusStatement> LoadCorpus() {
  std::ifstream in(MERVOX_SOURCE_DIR "/tests/db/data/sql-corpus.json");
  std::vector<CorpusStatement> out;
  if (!in) return out;
  for (const auto& e : nlohmann::json::parse(in)) {
    out.push_back({e.at("id"), e.at("kind"), e.at("sql"), e.at("constructs")});
  }
  return out;
}

// Statements whose outcome here differs from "runs without error", and why.
enum class Outcome { kRuns, kFails };
// Keyed by statement id. Only kFails changes what the test expects; a kRuns entry takes the same
// path as an unlisted statement, and its text is a note to the reader.
const std::map<std::string, std::pair<Outcome, const char*>> kExceptions = {
    {"dedupe-search-contact-without-person",
     {Outcome::kFails,
      "no individual key: the alias before .Individual_Ref is empty, which no "
      "engine accepts (SQL Server rejects it too)"}},
    {"address-update-batch-contact-unknown-link",
     {Outcome::kRuns,
      "`= False` reads as 0 here and matches no row, while SQL Server rejects "
      "the batch; the class code must never send it"}},
};

class CorpusTest : public DemoSiteTest, public ::testing::WithParamInterface<CorpusStatement> {};

TEST(Corpus, IsPresentAndComplete) {
  std::vector<CorpusStatement> corpus = LoadCorpus();
  EXPECT_GT(corpus.size(), 150u);
  // An id that was renamed or removed in the corpus would leave its exception without effect, so
  // each key must still match a statement.
  for (const auto& exception : kExceptions) {
    const std::string& id = exception.first;  // clang 14 cannot capture a structured binding
    EXPECT_TRUE(std::any_of(corpus.begin(), corpus.end(), [&](auto& s) { return s.id == id; }))
        << id;
  }
}

TEST_P(CorpusTest, RunsThroughTheDialect) {
  const CorpusStatement& s = GetParam();
  auto exception = kExceptions.find(s.id);
  Connection c = db_.Open();
  if (exception != kExceptions.end() && exception->second.first == Outcome::kFails) {
    EXPECT_THROW(c.Execute(s.sql), DbError) << exception->second.second;
    return;
  }
  // Declared outside the try block because the checks after it read the result.
  Recordset rs;
  try {
    rs = c.Execute(s.sql);
  } catch (const DbError& e) {
    // FAIL returns from the test body, so the checks below run only on a result that was really
    // assigned.
    FAIL() << e.description() << "\nsql: " << s.sql;
  }
  if (s.kind == "select") {
    EXPECT_TRUE(rs.HasColumns());
  }
  bool identity_batch =
      std::find(s.constructs.begin(), s.constructs.end(), "SCOPE_IDENTITY") != s.constructs.end();
  if (identity_batch) {
    // Stops here when there is no row, before the field is read.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Field("IDENT").type(), VarType::Long) << "the insert gives a new key";
  }
}

// The name function turns an id such as "address-update-batch" into "address_update_batch", since
// GoogleTest accepts only letters, digits and underscores. Two ids that differ only in punctuation
// would get the same name, which GoogleTest refuses.
INSTANTIATE_TEST_SUITE_P(Statements, CorpusTest, ::testing::ValuesIn(LoadCorpus()),
                         [](const auto& info) {
                           std::string name = info.param.id;
                           for (char& ch : name) {
                             // The cast matters for bytes above 127: isalnum is undefined for a
                             // negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace mervox::db
