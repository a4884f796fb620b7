// Telephone numbers: the insert and the update, their statements, the keep
// markers and the main-number rule (one main number per owner and class).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "mervox/address.h"
#include "mervox/automation/registry.h"
#include "mervox/general.h"

namespace mervox::testing {
namespace {

using Strings = std::vector<std::string>;

// Sets up the telephone types and helpers for storing and reading rows. Types 20 and 22 form one
// class, ordinary numbers; 21 and 23 form the other, fax numbers, because the class is decided by
// lookup_code like 'FAX%'.
class TelephonesTest : public LocationsTest {
 protected:
  void SetUp() override {
    LocationsTest::SetUp();
    Exec("INSERT INTO lookup_type (lookup_type_ref, lookup_type_code) VALUES (1, 'TELT')");
    // The code of type 23 is in lower case on purpose: it must still match 'FAX%' and count as a
    // fax. MOB does not match, so a mobile shares its main number with TEL.
    Exec(
        "INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc) VALUES "
        "(20, 1, 'TEL', 'Telephone'), (21, 1, 'FAX', 'Fax'), (22, 1, 'MOB', 'Mobile'), "
        "(23, 1, 'faxhome', 'Home fax')");
  }
  // A stored number of individual 12 (organisation 0: none) or organisation 7.
  void Number(int32_t ref, int32_t type, const std::string& main, int32_t individual = 12,
              int32_t organisation = 0, const std::string& valid_to = "NULL") {
    // A 0 owner is written as NULL. valid_to goes into the statement as raw SQL, so a date must
    // bring its own quotes, as in "'2020-01-01'", while main is quoted here. The number itself is
    // '1' in every row.
    Exec(
        "INSERT INTO telephone (telephone_ref, individual_ref, organisation_ref, type, number, "
        "main_number, valid_to) VALUES (" +
        std::to_string(ref) + ", " + (individual ? std::to_string(individual) : "NULL") + ", " +
        (organisation ? std::to_string(organisation) : "NULL") + ", " + std::to_string(type) +
        ", '1', '" + main + "', " + valid_to + ")");
  }
  std::string Main(int32_t ref) {
    return Value("SELECT main_number FROM telephone WHERE telephone_ref = " + std::to_string(ref));
  }
  std::string Insert(int32_t type, int32_t individual, int32_t organisation,
                     const std::string& main = "") {
    // The number is given and not empty, so a row is stored. With main left empty, the rule itself
    // decides between Y and N.
    return a_.InsertTelephoneNumber(type, individual, organisation, "", std::string("555"), "",
                                    main);
  }
};

TEST_F(TelephonesTest, FirstNumberOfEachClassBecomesMain) {
  StartTap();
  EXPECT_EQ(a_.InsertTelephoneNumber(20, 12, 0, "01632", std::string("960123"), "204", "",
                                     "getdate()", "", "Anne's direct line", "", 31),
            "1");
  // Three statements in this order: is type 20 a fax, how many main numbers the owner has in that
  // class, then the insert. The sent insert is a batch that also fetches the new key, while
  // LastSql holds the insert alone.
  EXPECT_EQ(
      Sent(),
      (Strings{
          "SELECT count(lookup_ref) FROM lookup WHERE lookup_ref = 20 AND lookup_code like 'FAX%'",
          Corpus("address-tel-count-ordinary-individual"),
          Corpus("address-tel-insert-individual-main-identity-batch")}));
  EXPECT_EQ(a_.LastSql, Corpus("address-tel-insert-individual-main"));
  EXPECT_EQ(Insert(22, 12, 0), "2");  // a second ordinary number
  EXPECT_EQ(Insert(21, 12, 0), "3");  // the first fax number
  EXPECT_EQ(Insert(23, 12, 0), "4");  // a second fax number (code in lower case)
  // Number 2 finds main number 1 in its class and gets N. Number 3 is the first fax, so its class
  // is still without a main number and it gets Y, which leaves N for number 4.
  EXPECT_EQ(Query("SELECT telephone_ref, main_number FROM telephone ORDER BY telephone_ref"),
            (Rows{{"1", "Y"}, {"2", "N"}, {"3", "Y"}, {"4", "N"}}));
}

TEST_F(TelephonesTest, MainYesResetsTheWholeClassOfTheOwner) {
  Number(1, 20, "Y");
  // The reset reaches wider than the count: an ended number does not count as a main number, yet
  // an explicit Main clears its flag too.
  Number(2, 22, "Y", 12, 0, "'2020-01-01'");  // ended, still flagged
  Number(3, 21, "Y");
  Number(4, 20, "Y", 15);
  // A lower-case "y" is taken as yes. Type 22 is ordinary, so rows 1 and 2 lose their flag, while
  // fax row 3 and row 4 of individual 15 keep theirs.
  EXPECT_EQ(Insert(22, 12, 0, "y"), "5");
  EXPECT_EQ(Query("SELECT telephone_ref, main_number FROM telephone ORDER BY telephone_ref"),
            (Rows{{"1", "N"}, {"2", "N"}, {"3", "Y"}, {"4", "Y"}, {"5", "Y"}}));
}

TEST_F(TelephonesTest, OrganisationOwnerAndCurrentNumbersOnly) {
  Number(1, 21, "Y", 0, 7);
  Number(2, 20, "Y", 0, 7, "'2020-01-01'");  // an ended main number does not count
  StartTap();
  EXPECT_EQ(a_.InsertTelephoneNumber(21, 0, 7, "0118", std::string("4960000"), "", "", "2024-01-01",
                                     "2025-12-31"),
            "3");
  Strings sent = Sent();
  // Index 0 is the class test, so the count for the organisation's fax numbers comes second.
  EXPECT_EQ(sent[1], Corpus("address-tel-count-fax-organisation"));
  EXPECT_EQ(a_.LastSql, Corpus("address-tel-insert-organisation-fax"));
  // The only other ordinary number flagged main is row 2, which has ended. The count is therefore
  // 0 and the new number 4 becomes main.
  EXPECT_EQ(Insert(20, 0, 7), "4");
  EXPECT_EQ(Main(4), "Y");
}

TEST_F(TelephonesTest, InsertValuesAndOmittedNumber) {
  // A known page connection string is set first, so that the check below would notice a call that
  // replaced it with its own argument.
  CurrentPageContext().ConnectionString = connection_string();
  StartTap();
  // A number left out ends the call before anything happens: it answers "", sends no statement,
  // leaves LastSql empty and does not take over the connection string it was passed.
  EXPECT_EQ(a_.InsertTelephoneNumber(20, 12, 0, "01632", std::nullopt, "", "", "", "", "",
                                     "Driver=SQLite3;Database=/nonexistent/x.db"),
            "");
  EXPECT_EQ(Sent(), Strings{});
  EXPECT_EQ(CurrentPageContext().ConnectionString, connection_string());
  EXPECT_EQ(a_.LastSql, "");

  // The emptiness test comes before the trim: blanks are stored as ''.
  EXPECT_EQ(a_.InsertTelephoneNumber(20, 12, 0, "  01632  ", std::string(""), "   ", "", "Blank",
                                     "", " note "),
            "1");
  // An empty number is given, not left out, so a row is stored with NULL in it. The extension of
  // three blanks is not empty when tested and becomes '' after the trim. "Blank" is no keep marker
  // in an insert and lands in valid_from as plain text.
  EXPECT_EQ(Query("SELECT std_code, number, extension, comments, valid_from FROM telephone"),
            (Rows{{"01632", "NULL", "", "note", "Blank"}}));
}

TEST_F(TelephonesTest, RejectedInsertGivesFalseAndUndoesTheReset) {
  RefuseUnless("telephone", "number <> 'refused'");
  Number(1, 20, "Y");
  // With Main "Y" the reset of row 1 comes before the refused insert. Row 1 still showing Y
  // afterwards proves that both belong to one transaction. The answer is "False", distinct from
  // the "" of a number left out.
  EXPECT_EQ(a_.InsertTelephoneNumber(20, 12, 0, "", std::string("refused"), "", "Y"), "False");
  EXPECT_EQ(Query("SELECT telephone_ref, main_number FROM telephone"), (Rows{{"1", "Y"}}));
}

TEST_F(TelephonesTest, UpdateStatements) {
  Number(901, 20, "Y");
  Number(902, 21, "Y", 0, 7);
  StartTap();
  a_.UpdateTelephoneNumber(901, 20, 12, 0, "01632", "960123", "", "Y", "GETDATE()", "2030-12-31",
                           "Anne's direct line");
  // An explicit "Y" needs no count: the class test is followed at once by the reset and the
  // update. The reset must come first, or it would clear the flag just written.
  EXPECT_EQ(Sent(), (Strings{Corpus("address-tel-fax-test-row"),
                             Corpus("address-tel-reset-ordinary-individual"),
                             Corpus("address-tel-update-individual-main")}));
  EXPECT_EQ(a_.LastSql, Corpus("address-tel-update-individual-main"));

  // The count finds the number itself: a main number updated without Main is demoted.
  a_.UpdateTelephoneNumber(902, 21, 0, 7, "0118", "4960000");
  EXPECT_EQ(a_.LastSql, Corpus("address-tel-update-organisation-fax"));
  EXPECT_EQ(Main(902), "N");
}

TEST_F(TelephonesTest, KeepMarkers) {
  Number(901, 20, "Y");
  // The cases below fill the members by position, so their order here matters. The last one, sql,
  // is the expected LastSql.
  struct Case {
    std::string std_code, number, extension, main, valid_from, valid_to, comments, sql;
  };
  // "Blank" leaves a column out of the SET list, as the second case shows with only main_number
  // left. In the third, the empty extension and comments are written as Null, but an empty
  // valid_to leaves its column out. The double space before valid_from is part of the expected
  // text.
  const std::vector<Case> cases = {
      {"Blank", "Blank", "Blank", "", "", "getdate()", "Blank",
       Corpus("address-tel-update-keep-markers")},
      {"Blank", "Blank", "Blank", "", "Blank", "Blank", "Blank",
       "UPDATE telephone SET main_number = 'N' WHERE telephone_ref = 901"},
      // Markers are exact: "blank" is a value.
      {"blank", "Blank", "", "Blank", "2024-01-01", "", "",
       "UPDATE telephone SET std_code = 'blank', extension = Null, main_number = 'N', comments "
       "= Null,  valid_from = '2024-01-01' WHERE telephone_ref = 901"},
  };
  for (const Case& c : cases) {
    // The three -1 keep the type, the individual and the organisation. All cases update the same
    // row 901, so each starts from what the one before it left.
    a_.UpdateTelephoneNumber(901, -1, -1, -1, c.std_code, c.number, c.extension, c.main,
                             c.valid_from, c.valid_to, c.comments);
    EXPECT_EQ(a_.LastSql, c.sql);
  }
  // Owner, type and number come through all the cases unchanged, since each case kept them.
  EXPECT_EQ(Query("SELECT individual_ref, type, number FROM telephone"), (Rows{{"12", "20", "1"}}));
}

TEST_F(TelephonesTest, KeptOwnerStillHasOneMainNumber) {
  Number(1, 20, "Y");
  Number(2, 22, "N");
  // The owner's main number stays the only one: the kept keys name owner 12.
  a_.UpdateTelephoneNumber(2, -1, -1, -1, "Blank", "960124", "Blank", "", "", "", "Blank");
  EXPECT_EQ(Main(2), "N");
  // The reset also works with kept keys: it finds owner 12 through the stored row and takes the
  // flag from row 1 before row 2 gets it.
  a_.UpdateTelephoneNumber(2, -1, -1, -1, "Blank", "Blank", "Blank", "Y", "", "", "Blank");
  EXPECT_EQ(Query("SELECT telephone_ref, main_number FROM telephone ORDER BY telephone_ref"),
            (Rows{{"1", "N"}, {"2", "Y"}}));
  // Without a main number the kept owner's count is 0.
  Exec("UPDATE telephone SET main_number = 'N'");
  StartTap();
  a_.UpdateTelephoneNumber(1, -1, -1, -1, "Blank", "960124", "Blank", "", "", "", "Blank");
  // Main was left empty, yet main_number is set to 'Y', because no number of the owner is flagged
  // any more.
  EXPECT_EQ(a_.LastSql,
            "UPDATE telephone SET number = '960124', main_number = 'Y' WHERE telephone_ref = 1");
  Strings sent = Sent();
  // The stored owner and type are read first, since the class test at index 1 and the count at
  // index 2 depend on them.
  EXPECT_EQ(sent[0],
            "SELECT individual_ref, organisation_ref, type FROM telephone WHERE telephone_ref = 1");
  EXPECT_EQ(sent[2], Corpus("address-tel-count-ordinary-individual"));
  EXPECT_EQ(Main(1), "Y");
}

// A kept type is the stored one: a fax number is judged and reset among the
// owner's fax numbers, not among the others.
TEST_F(TelephonesTest, KeptTypeJudgesAFaxAsAFax) {
  Number(1, 21, "Y");  // the owner's main fax; no main ordinary number
  Number(2, 23, "N");
  a_.UpdateTelephoneNumber(2, -1, -1, -1, "Blank", "960124", "Blank", "", "", "", "Blank");
  // Judged as an ordinary number, row 2 would find no main number and become Y. N shows that it
  // was counted together with fax number 1.
  EXPECT_EQ(Main(2), "N");
  StartTap();
  a_.UpdateTelephoneNumber(2, -1, -1, -1, "Blank", "Blank", "Blank", "y", "", "", "Blank");
  // Index 0 is the read of the stored row; the class test then uses the type found there, 23, and
  // not the -1 that was passed.
  EXPECT_EQ(Sent()[1],
            "SELECT lookup_ref FROM lookup WHERE lookup_ref = 23 AND lookup_code like 'FAX%'");
  EXPECT_EQ(Query("SELECT telephone_ref, main_number FROM telephone ORDER BY telephone_ref"),
            (Rows{{"1", "N"}, {"2", "Y"}}));
}

TEST_F(TelephonesTest, OmittedNumberThroughAutomation) {
  ObjectPtr object = automation::CreateObject("mervox170100.address");
  // Only the first four arguments are passed, so the fifth, the number, counts as left out when
  // the method is called by name.
  std::vector<Variant> omitted = {Variant(int32_t{20}), Variant(int32_t{12}), Variant(int32_t{0}),
                                  Variant("01632")};
  EXPECT_EQ(
      automation::Invoke(object, "InsertTelephoneNumber", automation::InvokeKind::kMethod, omitted),
      Variant(""));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM telephone"), "0");
  std::vector<Variant> given = omitted;
  // An empty string in fifth place is a given number, so this call stores a row, unlike the one
  // before it.
  given.push_back(Variant(""));
  EXPECT_EQ(
      automation::Invoke(object, "InsertTelephoneNumber", automation::InvokeKind::kMethod, given),
      Variant("1"));
  std::vector<Variant> empty = omitted;
  empty.push_back(Variant());  // an Empty argument is given, not left out
  EXPECT_EQ(
      automation::Invoke(object, "InsertTelephoneNumber", automation::InvokeKind::kMethod, empty),
      Variant("2"));
}

}  // namespace
}  // namespace mervox::testing
