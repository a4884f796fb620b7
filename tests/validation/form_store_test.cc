// FormValidator against a real embedded database: Commit, IsValid and ClearData.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/sqlite_dialect/functions.h"
#include "mervox/db/connection.h"
#include "mervox/env.h"
#include "mervox/error.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/web/scripting_context.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using Post = std::vector<std::pair<std::string, std::string>>;

// Fixture for commit-then-post tests: a test registers fields on a FormValidator and commits it,
// then Checker builds a second validator around a fake request, and Check reduces its answer to
// one string that tables of cases can compare. The two validators share no state but the database
// and the GUID carried in the post.
class FormStoreTest : public testing::SiteTest {
 protected:
  // GETDATE() in the stored rows follows this clock, so tests that depend on dates move it before
  // they commit.
  FormStoreTest() { clock_.Set(MakeDate(2024, 3, 19, 10, 30)); }

  // A validator on the posted fields, with security number 5.
  std::shared_ptr<FormValidator> Checker(const Post& post, int32_t securita = 5) {
    // The post is a list of pairs, not a map, because a name may occur several times and the order
    // of its values matters to the check.
    auto request = std::make_shared<web::Request>();
    for (const auto& [name, value] : post) request->AddFormField(name, value);
    auto checker = std::make_shared<FormValidator>();
    checker->OnStartPage(std::make_shared<web::ScriptingContext>(request));
    checker->Securita(securita);
    return checker;
  }

  // The reason IsValid gives, or "pass".
  std::string Check(const Post& post, int32_t securita = 5) {
    // The marker text lets a passing check also prove that IsValid leaves its reason parameter
    // alone when it has nothing to report.
    Variant reason = std::string("unchanged");
    if (Checker(post, securita)->IsValid(reason)) {
      EXPECT_EQ(CStr(reason), "unchanged");
      return "pass";
    }
    return CStr(reason);
  }

  int64_t RowCount(const std::string& table, const std::string& guid) {
    return CLng(general::GetSqlValue(
        "SELECT COUNT(*) FROM " + table + " WHERE FormGuid = '" + guid + "'", ""));
  }
};

// The shared round trip: a locked single value, two locked ticked boxes, a
// locked+writeable pair and a writeable-only name.
class RoundTripTest : public FormStoreTest {
 protected:
  // The base class sets up first because Commit already writes to the database here.
  void SetUp() override {
    FormStoreTest::SetUp();
    FormValidator form;
    form.Securita(5);
    form.Hidden("Title", "Title", "Dr");
    // A locked box is checked under two names: the ticked values are expected as Hon_checkbox,
    // while Hon itself must come back empty.
    form.Control("checkbox", "Hon", "Hon", "", Variant("A"), true, true);
    form.Control("checkbox", "Hon", "Hon", "", Variant("B"), true, true);
    // Both calls register the same name, which gives Pair two rows, one locked and one not. The
    // check then treats it as a group in which only the locked row has to be found, hence
    // "Amount:1" in the cases below.
    form.Readonly("Pair", "P1");
    form.Writeable("Pair");
    form.Writeable("Notes");
    form.Commit();
    // The posts need the GUID the form was committed under, since it is the only link back to the
    // registration.
    guid_ = form.sFormGuid;
  }

  // The exact post, with one field's values replaced.
  Post PostWith(const std::string& name, const std::vector<std::string>& values) {
    // Pair appears twice, once for its locked value and once for the free text of its writeable
    // half.
    Post base = {{"FormGuid", guid_},   {"Title", "Dr"}, {"Hon_checkbox", "A"},
                 {"Hon_checkbox", "B"}, {"Pair", "P1"},  {"Pair", "free text"},
                 {"Notes", "anything"}};
    Post post;
    bool placed = false;
    // The new values go in where the name first stood and its later occurrences are dropped.
    // PostWith("Hon_checkbox", {"A"}) therefore posts one box instead of two, and an empty list
    // removes the field altogether.
    for (const auto& field : base) {
      if (field.first != name) {
        post.push_back(field);
      } else if (!placed) {
        for (const auto& v : values) post.emplace_back(name, v);
        placed = true;
      }
    }
    // A name that the base post lacks, such as Hon, is added at the end. An empty name with no
    // values adds nothing and gives the exact post.
    if (!placed) {
      for (const auto& v : values) post.emplace_back(name, v);
    }
    return post;
  }

  std::string guid_;
};

TEST_F(RoundTripTest, PostedFormsAreCheckedAgainstTheRegistration) {
  struct Case {
    std::string field;
    std::vector<std::string> values;
    std::string expected;
  };
  // A name registered once is compared exactly and fails as "single". A name with several rows is
  // compared as a group, where blanks around values, their order and empty extras don't matter,
  // and "A,B" in one value counts as two. Found equal to Amount is not enough: A, B, C finds both
  // locked values but fails on the surplus C. For Pair, P1 is accepted as the first or second
  // value, but as the third of three it gives Found:0.
  const std::vector<Case> cases = {
      {"", {}, "pass"},
      {"Title", {"Mr"}, "Title Mr (single)"},
      {"Title", {" Dr"}, "Title  Dr (single)"},  // single values are not trimmed
      {"Title", {"dr"}, "Title dr (single)"},
      {"Title", {}, "Title  (single)"},
      {"Hon_checkbox", {"B", "A"}, "pass"},
      {"Hon_checkbox", {" A ", "B"}, "pass"},
      {"Hon_checkbox", {"A"}, "Hon_checkbox (multi - Found:1 Amount:2 )"},
      {"Hon_checkbox", {"A", "C"}, "Hon_checkbox (multi - Found:1 Amount:2 )"},
      {"Hon_checkbox", {"A", "B", "C"}, "Hon_checkbox (multi - Found:2 Amount:2 )"},
      {"Hon_checkbox", {"A", "B", "", ""}, "pass"},
      {"Hon_checkbox", {"A,B"}, "pass"},
      {"Hon", {}, "pass"},  // the disabled boxes themselves are never posted
      {"Hon", {"A"}, "Hon (multi - Found:1 Amount:2 )"},
      {"Pair", {"other", "P1"}, "pass"},
      {"Pair", {"P1", "x", "y"}, "pass"},  // the writeable half may carry anything
      {"Pair", {"x", "y", "P1"}, "Pair (multi - Found:0 Amount:1 )"},
      {"Pair", {}, "Pair (multi - Found:0 Amount:1 )"},
      {"Notes", {}, "pass"},
      {"Notes", {"a", "b", "c"}, "pass"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(PostWith(c.field, c.values)), c.expected) << c.field;
  }
}

TEST_F(RoundTripTest, GuidAndSecurityFailures) {
  struct Case {
    Post post;
    int32_t securita;
    std::string expected;
  };
  std::string lower = guid_;
  // The cast keeps tolower within its defined range, as a negative char would be undefined
  // behaviour.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // "Invalid FormGuid" means the text was refused for its form: lower case, extra characters, a
  // repeated field or a comma in place of a digit. "FormGuid Not Found" means it was well formed
  // but no form row has both that GUID and that security number, which is why the exact post fails
  // under 6 and passes under 5.
  const std::vector<Case> cases = {
      {PostWith("FormGuid", {}), 5, "Invalid FormGuid"},
      {{{"FormGuid", lower}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", guid_ + "x"}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", "x" + guid_}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", guid_}, {"FormGuid", guid_}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", guid_ + "' OR '1'='1"}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", "0000000,-0000-0000-0000-000000000000"}}, 5, "Invalid FormGuid"},
      {{{"FormGuid", "00000000-0000-0000-0000-000000000000"}}, 5, "FormGuid Not Found"},
      {PostWith("", {}), 6, "FormGuid Not Found"},
      {PostWith("", {}), 5, "pass"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.post, c.securita), c.expected) << (c.post.empty() ? "" : c.post[0].second);
  }
}

TEST_F(RoundTripTest, ARejectedGuidLeavesTheValidatorsGuid) {
  // One trailing blank is enough for the GUID to be refused.
  auto checker = Checker({{"FormGuid", guid_ + " "}});
  const std::string own = checker->sFormGuid;
  Variant reason;
  EXPECT_FALSE(checker->IsValid(reason));
  EXPECT_EQ(checker->sFormGuid, own);

  // After a GUID that is accepted, the checker takes over the posted one. The registered fields
  // are not loaded into it, so its own field count stays at 0.
  checker = Checker(PostWith("", {}));
  EXPECT_TRUE(checker->IsValid());
  EXPECT_EQ(checker->sFormGuid, guid_);
  EXPECT_EQ(checker->FieldCount(), 0);
}

TEST_F(RoundTripTest, TheCheckIsOffWithoutSecurityNumberOrWithoutPost) {
  // With the page context reset there is no connection to use, so a pass below also shows that the
  // check was skipped before its first query.
  ResetPageContext();  // no database: nothing below may reach it
  EXPECT_EQ(Check({}, 5), "pass");
  EXPECT_EQ(Check({{"Title", "Mr"}}, 0), "pass");
  EXPECT_EQ(Check({{"FormGuid", "junk"}}, 0), "pass");

  auto strict = Checker({{"Title", "Mr"}}, 0);
  // This flag makes the check run even with security number 0. The post has no FormGuid, so it is
  // refused before a database would be needed.
  strict->bAcceptNoSecurita = true;
  Variant reason;
  EXPECT_FALSE(strict->IsValid(reason));
  EXPECT_EQ(CStr(reason), "Invalid FormGuid");
}

// The validator never gets OnStartPage and so has no request to read. That raises an error instead
// of counting as a failed check.
TEST_F(FormStoreTest, IsValidWithoutRequestFails) {
  FormValidator v;
  v.Securita(5);
  Variant reason;
  EXPECT_AUTOMATION_ERROR(v.IsValid(reason), kErrObjectNotSet);
}

// A fixed GUID lets the tests below compare whole SQL statements. The quoted form is built from it
// and must stay after it, because constants in one file are initialised from top to bottom.
const std::string kGuid = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
const std::string kQuotedGuid = "'" + kGuid + "'";

// The form row comes last, and it is the row IsValid looks for first, so a form that can be found
// already has its fields. The comparison covers order and exact text, including the trailing blank
// of each statement. A writeable name is stored with an empty value and IsReadonly 0.
TEST_F(FormStoreTest, CommitWritesFieldRowsBeforeTheFormRow) {
  FormValidator form;
  form.sFormGuid = kGuid;
  form.Securita(5);
  form.Readonly("Surname", "O'Neil");
  form.Writeable("Email");
  const std::string g = kQuotedGuid;
  const std::vector<std::string> inserts = {
      "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, "
      "InsertedDateTime) VALUES (" +
          g + ", 'Surname', 'O''Neil', 1, GETDATE()) ",
      "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, "
      "InsertedDateTime) VALUES (" +
          g + ", 'Email', '', 0, GETDATE()) ",
      "INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) VALUES (" + g +
          ", 5, GETDATE()) ",
  };
  EXPECT_EQ(SentBy([&] { form.Commit(); }), inserts);

  // Committing the same GUID again first takes away what this object stored.
  std::vector<std::string> again = {
      "DELETE FROM FormValidator WHERE FormGuid = " + g + " ",
      "DELETE FROM FormValidatorData WHERE FormGuid = " + g + " ",
  };
  // The repeat sends the two deletes and then the same three inserts. The first commit sent no
  // deletes, as the object had stored nothing yet.
  again.insert(again.end(), inserts.begin(), inserts.end());
  EXPECT_EQ(SentBy([&] { form.Commit(); }), again);
}

TEST_F(FormStoreTest, IsValidReadsTheFormThenItsRowsByGuid) {
  FormValidator form;
  form.sFormGuid = kGuid;
  form.Securita(5);
  form.Readonly("Title", "Dr");
  form.Commit();
  auto checker = Checker({{"FormGuid", kGuid}, {"Title", "Dr"}});
  bool passed = false;
  // The first statement ties the GUID to the security number, and the second runs only for a form
  // that was found. NameCount tells a single field from a group, and ReadonlyNameCount is how many
  // locked values a group must contain: 1 and 1 for Title here, 2 and 1 for a locked and writeable
  // pair. Sorting by name keeps the rows of a group together.
  EXPECT_EQ(SentBy([&] { passed = checker->IsValid(); }),
            (std::vector<std::string>{
                "SELECT COUNT('X') AS FormFoundCount FROM FormValidator fv WHERE fv.FormGuid = " +
                    kQuotedGuid + " AND fv.Securita = 5 ",
                "SELECT fvd.Name, fvd.Value, fvd.IsReadonly, (SELECT COUNT('X') FROM "
                "FormValidatorData fvd2 WHERE fvd2.FormGuid = fvd.FormGuid AND fvd2.Name = "
                "fvd.Name) AS NameCount, (SELECT COUNT('X') FROM FormValidatorData fvd2 WHERE "
                "fvd2.FormGuid = fvd.FormGuid AND fvd2.IsReadonly = 1 AND fvd2.Name = fvd.Name) "
                "AS ReadonlyNameCount FROM FormValidatorData fvd WHERE fvd.FormGuid = " +
                    kQuotedGuid + " ORDER BY fvd.Name ASC ",
            }));
  EXPECT_TRUE(passed);
}

// The query plan of each statement as the engine reports it (with the
// collation the indexes need), one detail per line.
std::vector<std::string> QueryPlan(const std::string& path, const std::string& sql) {
  sqlite3* raw = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> plan;
  // The collation has to be registered before the statement is prepared, because each SQLite
  // connection knows only the collations registered on it. EXPLAIN QUERY PLAN reports the plan
  // without running the statement, so a DELETE examined here removes nothing.
  if (sqlite3_open(path.c_str(), &raw) == SQLITE_OK &&
      db::sqlite::RegisterCollation(raw) == SQLITE_OK &&
      sqlite3_prepare_v2(raw, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr) ==
          SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Column 3 of the plan output is its readable detail text.
      plan.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
  } else {
    // A failure becomes a line of the plan, so the caller's check for "error" reports it instead
    // of seeing an empty plan that looks fine.
    plan.push_back(std::string("error: ") + sqlite3_errmsg(raw));
  }
  // The statement is finalized before the connection is closed, since sqlite3_close refuses while
  // one is open. Finalizing a null statement does nothing, which covers the error path.
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return plan;
}

// A form's check and its replacement find every row through an index: no
// table scan, no sort, and the counts per name seek the name (a count that
// walks the whole form per row makes the check quadratic in its fields).
TEST_F(FormStoreTest, TheCheckAndTheReplaceRunOnIndexes) {
  FormValidator form;
  form.Securita(5);
  form.Readonly("Title", "Dr");
  form.Readonly("Hon", "A");
  form.Readonly("Hon", "B");
  form.Commit();
  // Recording starts after the first commit, so the list holds only the replacing commit and the
  // check.
  StartTap();
  form.Commit();  // the second commit replaces the first
  Checker({{"FormGuid", form.sFormGuid}, {"Title", "Dr"}, {"Hon", "A, B"}})->IsValid();
  std::vector<db::TapEntry> sent = db::TapEntries();
  db::TapStop();
  size_t checked = 0;
  for (const db::TapEntry& e : sent) {
    // Inserts look nothing up, so their plans say nothing about the indexes.
    if (e.sql.rfind("INSERT", 0) == 0) continue;
    ++checked;
    // The plan is taken of the adapted text, which is what the engine receives, and not of the SQL
    // as the validator wrote it.
    for (const std::string& step : QueryPlan(db_.path(), e.adapted)) {
      EXPECT_EQ(step.rfind("SCAN", 0), std::string::npos) << step << "\n" << e.adapted;
      // SQLite names a temporary B-tree in the plan when it has to sort rows itself, so its
      // absence shows that ORDER BY Name is served by an index.
      EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << step << "\n" << e.adapted;
      EXPECT_EQ(step.rfind("error", 0), std::string::npos) << step;
      // fvd2 is the alias used in both counting subqueries, and each must seek on GUID and name
      // together.
      if (step.rfind("SEARCH fvd2 ", 0) == 0) {
        EXPECT_NE(step.find("(FormGuid=? AND Name=?"), std::string::npos) << step;
      }
    }
  }
  // Without this count the loop would also succeed if nothing had been recorded.
  EXPECT_EQ(checked, 4u);  // two deletes, two selects
}

TEST_F(FormStoreTest, ASecondCommitReplacesTheFirst) {
  FormValidator form;
  form.Securita(5);
  form.Readonly("Title", "Dr");
  form.Commit();
  // The validator keeps its fields after a commit, so the second one writes Title again as well as
  // Town. With the replacement that makes 2 field rows; without it there would be 3.
  form.Readonly("Town", "Leeds");
  form.Commit();
  EXPECT_EQ(RowCount("FormValidator", form.sFormGuid), 1);
  EXPECT_EQ(RowCount("FormValidatorData", form.sFormGuid), 2);
  // Duplicated rows would make Title a group of two and fail this post.
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Title", "Dr"}, {"Town", "Leeds"}}), "pass");
}

TEST_F(FormStoreTest, ACommitThatFailsPartWayLeavesNoFormToFind) {
  FormValidator form;
  form.Securita(5);
  form.Readonly("Title", "Dr");
  form.Readonly("boom", "x");
  form.Readonly("Town", "Leeds");
  {
    // A trigger that rejects the second field row.
    sqlite3* raw = nullptr;
    // The trigger is created on a direct SQLite connection, so its text doesn't pass through the
    // dialect.
    ASSERT_EQ(sqlite3_open(db_.path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER boom BEFORE INSERT ON FormValidatorData "
                           "WHEN NEW.Name = 'boom' BEGIN SELECT RAISE(ABORT, 'boom'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  // RAISE(ABORT) undoes only the statement that failed. The Title row inserted before it
  // disappears only because Commit rolls back its whole unit of work, which the row count below
  // confirms.
  EXPECT_THROW(form.Commit(), AutomationError);
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Title", "Dr"}}), "FormGuid Not Found");
  EXPECT_EQ(RowCount("FormValidatorData", form.sFormGuid), 0);  // the rows before it too
}

TEST_F(FormStoreTest, QuotesAndNonAsciiValuesRoundTrip) {
  FormValidator form;
  form.Securita(5);
  const std::string surname = "O'Neil";
  const std::string town = "Zürich – 東京 😀";
  form.Hidden("Surname", "Surname", surname);
  form.Control("text", "Town", "Town", "", Variant(town), true);
  // A value made of quotes alone shows that doubling them for the SQL literal is undone in what is
  // stored.
  form.Hidden("Quotes", "Quotes", "''");
  form.Commit();
  const std::string g = form.sFormGuid;
  EXPECT_EQ(Check({{"FormGuid", g}, {"Surname", surname}, {"Town", town}, {"Quotes", "''"}}),
            "pass");
  // The doubled quote belongs to the SQL text and not to the value, so a post that carries it must
  // fail.
  EXPECT_EQ(Check({{"FormGuid", g}, {"Surname", "O''Neil"}, {"Town", town}, {"Quotes", "''"}}),
            "Surname O''Neil (single)");
  EXPECT_EQ(
      Check({{"FormGuid", g}, {"Surname", surname}, {"Town", "Zurich – 東京 😀"}, {"Quotes", "''"}}),
      "Town Zurich – 東京 😀 (single)");
}

TEST_F(FormStoreTest, LongValuesAreComparedOnTheirFirst8000Units) {
  FormValidator form;
  form.Securita(5);
  // Length is counted in UTF-16 units, not bytes: 7999 letters and "ü" make exactly 8000, although
  // "ü" takes two bytes in UTF-8. The tail lies beyond the limit, so posts with and without it
  // both pass, while a different unit 8000 still fails.
  const std::string long_value = std::string(7999, 'a') + "ü" + "tail";
  form.Hidden("Long", "Long", long_value);
  form.Commit();
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Long", long_value}}), "pass");
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Long", std::string(7999, 'a') + "ü"}}), "pass");
  EXPECT_NE(Check({{"FormGuid", form.sFormGuid}, {"Long", std::string(8000, 'a')}}), "pass");
}

TEST_F(FormStoreTest, LongValueCutBeforeAPairComparesAsStored) {
  // Unit 8000 is the first half of a pair: the stored and the posted value are
  // both cut before it, to the same valid text.
  FormValidator form;
  form.Securita(5);
  // The emoji would occupy units 8000 and 8001. Keeping only its first half would leave invalid
  // text, so the cut falls after 7999 letters.
  const std::string long_value = std::string(7999, 'a') + "😀" + "tail";
  form.Hidden("Long", "Long", long_value);
  form.Commit();
  EXPECT_EQ(Value("SELECT Value FROM FormValidatorData WHERE Name = 'Long'"),
            std::string(7999, 'a'));
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Long", long_value}}), "pass");
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Long", std::string(7999, 'a') + "😀"}}), "pass");
  // The "b" fits as unit 8000 and is kept, so the posted value is one unit longer than the stored
  // one.
  EXPECT_NE(Check({{"FormGuid", form.sFormGuid}, {"Long", std::string(7999, 'a') + "b"}}), "pass");
}

TEST_F(FormStoreTest, LockedBoxesCannotBeTickedOrChangedByAPost) {
  FormValidator form;
  form.Securita(5);
  // The last two arguments lock the box and tick it. Gender has M ticked and F not, Opt is
  // unticked and Mail is ticked.
  form.Control("radio", "Gender", "Gender", "", Variant("M"), true, true);
  form.Control("radio", "Gender", "Gender", "", Variant("F"), true, false);
  form.Control("Checkbox", "Opt", "Opt", "", Variant("Y"), true, false);
  form.Control("Checkbox", "Mail", "Mail", "", Variant("Y"), true, true);
  form.Commit();
  const std::string g = form.sFormGuid;
  struct Case {
    Post post;
    std::string expected;
  };
  // A ticked locked box must return its value under the suffixed name, and leaving it out fails
  // like a changed value. The plain names must stay empty, even for the value that is ticked:
  // Gender fails with M as it does with F. Gender is reported as a group because two boxes share
  // the name, Mail and Opt as single fields.
  const std::vector<Case> cases = {
      {{{"FormGuid", g}, {"Gender_radio", "M"}, {"Mail_checkbox", "Y"}}, "pass"},
      {{{"FormGuid", g}, {"Gender_radio", "M"}, {"Mail_checkbox", "Y"}, {"Gender", "F"}},
       "Gender (multi - Found:1 Amount:2 )"},
      {{{"FormGuid", g}, {"Gender_radio", "M"}, {"Mail_checkbox", "Y"}, {"Gender", "M"}},
       "Gender (multi - Found:1 Amount:2 )"},
      {{{"FormGuid", g}, {"Gender_radio", "M"}, {"Mail_checkbox", "Y"}, {"Mail", "Y"}},
       "Mail Y (single)"},
      {{{"FormGuid", g}, {"Gender_radio", "F"}, {"Mail_checkbox", "Y"}}, "Gender_radio F (single)"},
      {{{"FormGuid", g}, {"Gender_radio", "M"}, {"Mail_checkbox", "Y"}, {"Opt", "Y"}},
       "Opt Y (single)"},
      {{{"FormGuid", g}, {"Gender_radio", "M"}}, "Mail_checkbox  (single)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.post), c.expected);
}

// A registration vouches only for the fields it lists. A newsletter form's ID
// posted with an address form's fields passes a check under the newsletter's
// number, since none of the address fields is registered there; under a number
// of the address form's own it is not found.
TEST_F(FormStoreTest, AFormIdOfOneKindOfFormDoesNotValidateAPostOfAnother) {
  // The number is part of the lookup, so each kind of form needs its own for the cross post below
  // to be refused.
  constexpr int32_t kAddressForm = 4711;
  constexpr int32_t kNewsletterForm = 4712;
  FormValidator address;
  address.Securita(kAddressForm);
  address.Hidden("SysRef", "SysRef", "12");
  address.Hidden("LocRef", "LocRef", "77");
  address.Commit();
  FormValidator newsletter;
  newsletter.Securita(kNewsletterForm);
  newsletter.Hidden("MemberRef", "MemberRef", "5");
  newsletter.Commit();

  const Post cross = {
      {"FormGuid", newsletter.sFormGuid}, {"MemberRef", "5"}, {"SysRef", "15"}, {"LocRef", "78"}};
  EXPECT_EQ(Check(cross, kAddressForm), "FormGuid Not Found");
  EXPECT_EQ(Check(cross, kNewsletterForm), "pass");  // why one number for all forms is unsafe
  EXPECT_EQ(
      Check({{"FormGuid", address.sFormGuid}, {"SysRef", "12"}, {"LocRef", "77"}}, kAddressForm),
      "pass");
  EXPECT_EQ(
      Check({{"FormGuid", address.sFormGuid}, {"SysRef", "15"}, {"LocRef", "78"}}, kAddressForm),
      "LocRef 78 (single)");  // rows are checked in name order
}

TEST_F(FormStoreTest, ClearDataPurgesByCalendarDay) {
  // The clock moves before the commit because the rows are stamped with its time. A new validator
  // each time gives each form a GUID of its own.
  auto commit_at = [&](Date when) {
    clock_.Set(when);
    FormValidator form;
    form.Securita(5);
    form.Readonly("Title", "Dr");
    form.Commit();
    return form.sFormGuid;
  };
  const std::string day16 = commit_at(MakeDate(2024, 3, 16, 12, 0));
  const std::string day17 = commit_at(MakeDate(2024, 3, 17, 23, 59, 59));
  const std::string day18 = commit_at(MakeDate(2024, 3, 18, 0, 0, 1));
  // Age is counted in midnights passed, not hours. Seen from 19 March, 17 March 23:59:59 is -2
  // days and goes, while 18 March 00:00:01 is -1 and stays, though the two were stored only two
  // seconds apart.
  clock_.Set(MakeDate(2024, 3, 19, 0, 0, 30));
  // Few rows: one slice, which reaches to the last GUID, so its deletes are the
  // plain ones (the field rows' with the guard for a form still there).
  EXPECT_EQ(SentBy([] { FormValidator().ClearData(); }),
            (std::vector<std::string>{
                "SELECT TOP 4096 FormGuid FROM FormValidatorData WHERE "
                "DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ORDER BY FormGuid ",
                "SELECT TOP 4096 FormGuid FROM FormValidator WHERE "
                "DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ORDER BY FormGuid ",
                Corpus("formvalidator-cleardata-forms"),
                Corpus("formvalidator-cleardata-entries") +
                    "AND NOT EXISTS (SELECT 'X' FROM FormValidator fv "
                    "WHERE fv.FormGuid = FormValidatorData.FormGuid) ",
            }));
  for (const std::string& gone : {day16, day17}) {
    EXPECT_EQ(RowCount("FormValidator", gone), 0);
    EXPECT_EQ(RowCount("FormValidatorData", gone), 0);
  }
  EXPECT_EQ(RowCount("FormValidator", day18), 1);
  EXPECT_EQ(RowCount("FormValidatorData", day18), 1);
  EXPECT_EQ(Check({{"FormGuid", day17}, {"Title", "Dr"}}), "FormGuid Not Found");
  EXPECT_EQ(Check({{"FormGuid", day18}, {"Title", "Dr"}}), "pass");
}

// A clock that answers each time in turn, the last one from then on.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::vector<Date> times) : times_(std::move(times)) {}
  // The index is held at the last entry, so two times answer as first, second, second and so on.
  // The list must not be empty, as size() - 1 would then wrap round.
  Date Now() override { return times_[std::min(next_++, times_.size() - 1)]; }

 private:
  std::vector<Date> times_;
  size_t next_ = 0;
};

// Midnight falls between ClearData's statements: each slice judges by one time,
// so a form is kept or purged together with its rows (here purged: the slice
// runs after midnight).
TEST_F(FormStoreTest, ClearDataAcrossMidnightStaysWhole) {
  clock_.Set(MakeDate(2024, 3, 17, 9, 0));
  FormValidator form;
  form.Securita(5);
  form.Readonly("Title", "Dr");
  form.Commit();
  // The form dates from 17 March, so the first answer makes it one day old and kept, the second
  // two days old and purged. Statements that each read the clock could remove its field rows and
  // leave the form, or the reverse.
  CurrentEnv().SetClock(std::make_shared<SteppingClock>(
      std::vector<Date>{MakeDate(2024, 3, 18, 23, 59, 59), MakeDate(2024, 3, 19, 0, 0, 0)}));
  FormValidator().ClearData();
  // Either outcome is accepted here, as long as both tables agree.
  const int64_t forms = RowCount("FormValidator", form.sFormGuid);
  EXPECT_EQ(RowCount("FormValidatorData", form.sFormGuid), forms);
  // The wrong title is deliberate: a form row left without its field rows would have nothing to
  // compare and let "Mr" pass, whereas a whole form rejects it and a purged one isn't found.
  EXPECT_EQ(Check({{"FormGuid", form.sFormGuid}, {"Title", "Mr"}}),
            forms == 1 ? "Title Mr (single)" : "FormGuid Not Found");
}

}  // namespace
}  // namespace mervox
