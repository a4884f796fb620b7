// The location inserts and links on real rows: exact statements, value rules,
// the main-address rule, the invoice rule and a rejected insert.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "mervox/error.h"
#include "mervox/general.h"

namespace mervox::testing {
namespace {

// Checks the location inserts and the link writers against a real database. A test seeds owners,
// links and member rows, calls a writer, then compares up to three things: the SQL recorded
// between StartTap and Sent, the values written back into the arguments, and the rows stored. The
// value, main-address and invoice rules run as tables of cases, each on a fresh fixture. The later
// tests make the engine refuse a row or drop a table, to show what a failed write returns, reports
// and leaves behind.
class LocationInsertTest : public LocationsTest {};

TEST_F(LocationInsertTest, IndividualInsertSendsTheFixedStatements) {
  Country(44, "United Kingdom");
  Location(44);  // the new location becomes 45
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  // The values each meet a rule: a quote to double, a blank third line, a postcode to upper-case,
  // a country text that the lookup of 44 replaces, and an edit link of 7 that becomes 1.
  LocationArgs x{.Address1 = "10 O'Connell Street",
                 .Address2 = "Flat 2",
                 .Address3 = "  ",
                 .Town = "Canterbury",
                 .County = "Kent",
                 .Postcode = "ct1 2ab",
                 .Country = "posted text",
                 .CountryRef = 44,
                 .AddressType = 3,
                 .Region1 = 3,
                 .Region2 = 5,
                 .Main = "y",
                 .EditLink = 7};
  // The tap starts after the seeding, so that Sent is compared with the statements of the insert
  // alone.
  StartTap();
  EXPECT_EQ(InsertIndividual(a_, 12, x), 45);
  // The order matters: the country text goes into the location row, the location key goes into the
  // link, and the old main marks are reset before the new main link is written. Each count decides
  // whether the statement after it is needed.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        Corpus("address-country-description"),
                        Corpus("address-location-insert-full-identity-batch"),
                        Corpus("address-main-count-individual"),
                        Corpus("address-main-reset-individual"),
                        Corpus("address-insert-link-individual-main"),
                        Corpus("address-invoice-count-individual"),
                        Corpus("address-invoice-update-insert-individual"),
                    }));
  // LastSql holds the link statement, although the member update was sent after it.
  EXPECT_EQ(a_.LastSql, Corpus("address-insert-link-individual-main"));
  // The write-backs.
  EXPECT_EQ(x.Display, "10 O'Connell Street, Canterbury, KENT");
  EXPECT_EQ(x.Country, "United Kingdom");
  EXPECT_EQ(x.Main, "'Y'");  // "y" is not main, but the owner had no main link
  EXPECT_EQ(x.EditLink, 1);
  // The caller did not ask for an invoice address; the flag turns true because member 1 had none.
  EXPECT_TRUE(x.IsInvoiceAddress);
  // The rows.
  EXPECT_EQ(Query("SELECT individual_ref, location_ref, type, differentiator, main_location, "
                  "edit_link, valid_from, valid_to, comments FROM individual_loc"),
            (Rows{{"12", "45", "3", "", "Y", "1", "05/03/2024 10:30:00", "NULL", "NULL"}}));
  // An insert fills both member columns. The link writers set the invoice location only, as
  // InvoiceRuleTest shows.
  EXPECT_EQ(Query("SELECT receipt_location, invoice_location FROM member"), (Rows{{"45", "45"}}));
}

TEST_F(LocationInsertTest, ContactAndOrganisationStatements) {
  // Organisation 7 starts with a main link and an invoice address, so its insert below needs
  // neither the main reset nor the member update. Both inserts draw on the same location keys: 45
  // is taken, the contact gets 46 and the organisation 47.
  Location(45);
  Link("organisation_loc", 1, 7, 45, "'Y'");
  Exec("INSERT INTO member (member_ref, organisation_ref, invoice_location) VALUES (1, 7, 45)");

  LocationArgs contact{.Display = "Reception desk",
                       .Differentiator = " Reception ",
                       .Address1 = "2 Market Square",
                       .Town = "Ashford",
                       .Country = "England",
                       .AddressType = 4,
                       .Region1 = 12,
                       .EditLink = 1};
  StartTap();
  EXPECT_EQ(InsertContact(a_, 31, contact), 46);
  // No country key is given, so no lookup is sent and "England" is stored as typed. Contact 31 has
  // no main link, so the reset runs; there is no invoice step for contacts.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        Corpus("address-location-insert-contact-identity-batch"),
                        Corpus("address-main-count-contact"), Corpus("address-main-reset-contact"),
                        Corpus("address-insert-link-contact")}));

  LocationArgs organisation{.Address1 = "Unit 4, Riverside Park",
                            .Town = "Reading",
                            .County = "Berkshire",
                            .Postcode = "RG1 8DB",
                            .AddressType = 5,
                            .EditLink = 1,
                            .Comments = "Goods in at rear"};
  StartTap();
  EXPECT_EQ(InsertOrganisation(a_, 7, organisation), 47);
  std::vector<std::string> sent = Sent();
  // An ASSERT, because the lines below index into the vector. Four statements also prove that the
  // reset and the member update were left out.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1], Corpus("address-main-count-organisation"));
  EXPECT_EQ(sent[2], Corpus("address-insert-link-organisation"));
  EXPECT_EQ(sent[3], Corpus("address-invoice-count-organisation"));
  // Main comes back as SQL text: the word Null without quotes for a link that is not main, and 'Y'
  // with its quotes for one that is.
  EXPECT_EQ(organisation.Main, "Null");
  EXPECT_EQ(organisation.Display, "Unit 4, Riverside Park, Reading, BERKSHIRE");
  EXPECT_FALSE(organisation.IsInvoiceAddress);  // the member keeps its invoice address
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "45");
}

// One value rule: set changes the base arguments, then column is read back from the new row and
// compared with stored. A database NULL reads as the text "NULL", which keeps it apart from the
// empty string.
struct ValueCase {
  const char* name;
  std::function<void(LocationArgs&)> set;
  const char* column;
  const char* stored;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in
// failures, instead of the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class LocationValueTest : public LocationsTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LocationValueTest, StoredAsTheValueRulesSay) {
  // The country cases need a key with a description (44), one with a blank description (50) and
  // one without a row (99, so it must not be seeded).
  Country(44, "United Kingdom");
  Country(50, " ");
  // Display is filled in so that the display name is derived just in the case that clears it.
  LocationArgs x{.Display = "d", .Address1 = "a"};
  GetParam().set(x);
  int32_t key = InsertIndividual(a_, 1, x);
  // A refused insert answers 0; stopping here avoids comparing the column of a row that does not
  // exist.
  ASSERT_GE(key, 1);
  EXPECT_EQ(Value(std::string("SELECT ") + GetParam().column +
                  " FROM location WHERE location_ref = " + std::to_string(key)),
            GetParam().stored);
}

// An empty string is stored as NULL, while blanks are trimmed to an empty text, so "" and "  " end
// up different. Regions of 0 or below become NULL. The case names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationValueTest,
    ::testing::Values(
        ValueCase{"EmptyIsNull", [](LocationArgs& x) { x.Address2 = ""; }, "address2", "NULL"},
        ValueCase{"BlanksAreEmptyText", [](LocationArgs& x) { x.Address2 = "  "; }, "address2", ""},
        ValueCase{"Trimmed", [](LocationArgs& x) { x.Town = "  Leeds "; }, "town", "Leeds"},
        ValueCase{"QuoteDoubled", [](LocationArgs& x) { x.Address3 = "o'neil"; }, "address3",
                  "o'neil"},
        ValueCase{"PostcodeUpperCased", [](LocationArgs& x) { x.Postcode = " o'x1 2y"; },
                  "postcode", "O'X1 2Y"},
        ValueCase{"Region2Zero", [](LocationArgs& x) { x.Region2 = 0; }, "region2", "NULL"},
        ValueCase{"Region2Set", [](LocationArgs& x) { x.Region2 = 5; }, "region2", "5"},
        ValueCase{"Region1Negative", [](LocationArgs& x) { x.Region1 = -3; }, "region1", "NULL"},
        ValueCase{"CountryRefZeroKeepsText", [](LocationArgs& x) { x.Country = "Freeland"; },
                  "country", "Freeland"},
        ValueCase{"CountryLookedUp",
                  [](LocationArgs& x) {
                    // A country key above 0 wins over the typed text.
                    x.Country = "Freeland";
                    x.CountryRef = 44;
                  },
                  "country", "United Kingdom"},
        ValueCase{"CountryRefWithoutRow",
                  [](LocationArgs& x) {
                    // A key without a lookup row does not fall back to the typed text: "Freeland"
                    // is lost and NULL is stored.
                    x.Country = "Freeland";
                    x.CountryRef = 99;
                  },
                  "country", "NULL"},
        ValueCase{"BlankDescription",
                  [](LocationArgs& x) {
                    // A row whose description is blank counts the same as a missing row.
                    x.Country = "Freeland";
                    x.CountryRef = 50;
                  },
                  "country", "NULL"},
        ValueCase{"DisplayDerived",
                  [](LocationArgs& x) {
                    x.Display = "";
                    x.Address1 = "1 Road";
                    x.County = "shire";
                  },
                  "display_name", "1 Road, SHIRE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocationInsertTest, WriteBacksOfCountryAndDisplay) {
  LocationArgs x{.Address1 = "1 Road", .County = "shire", .Country = "Freeland", .CountryRef = 99};
  InsertIndividual(a_, 1, x);
  EXPECT_EQ(x.Display, "1 Road, SHIRE");
  EXPECT_EQ(x.Country, "");  // no lookup row: the caller's text is replaced
}

TEST_F(LocationInsertTest, LinkTextsOfInsertsAndLinks) {
  Location(10);
  // The insert trims the differentiator but keeps the blanks of the comment. The link call below
  // stores " x " untrimmed, and its comment, which is not given, becomes NULL.
  LocationArgs x{.Differentiator = " x ", .Address1 = "a", .Comments = "  "};
  int32_t key = InsertIndividual(a_, 1, x);
  // Main and the invoice flag are written back by the call, so they have to be variables.
  std::string main = "";
  bool invoice = false;
  a_.CreateIndividualLinkAddress(2, key, 3, main, 7, invoice, " x ");
  // An insert leaves an edit link of 0 alone; the link writer stores the 7 as it is.
  EXPECT_EQ(Query("SELECT individual_ref, differentiator, edit_link, comments FROM individual_loc "
                  "ORDER BY individual_ref"),
            (Rows{{"1", "x", "0", "  "}, {"2", " x ", "7", "NULL"}}));
}

TEST_F(LocationInsertTest, InsertsTurnAnyEditLinkIntoOne) {
  // A non-zero edit link is reduced to 1 both in the row and in the caller's argument, unlike in
  // the link writer above.
  LocationArgs x{.Address1 = "a", .EditLink = 7};
  InsertIndividual(a_, 1, x);
  EXPECT_EQ(x.EditLink, 1);
  EXPECT_EQ(Value("SELECT edit_link FROM individual_loc"), "1");
}

// One row of the main-address rule. existing is pasted into SQL, so it carries its own quotes;
// written_back is the SQL text put into Main; new_link and old_link are column values as read
// back.
struct MainCase {
  const char* name;
  const char* existing;  // main_location of the owner's earlier link, nullptr for none
  bool existing_ended;
  const char* main;
  const char* written_back;
  const char* new_link;
  const char* old_link;
};
// Prints the case name in failures, as for ValueCase.
void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

class MainRuleTest : public LocationsTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainRuleTest, OneMainAddressPerOwner) {
  const MainCase& c = GetParam();
  // Needed in each case: it is the location of the earlier link and the target of the link call at
  // the end. The inserted location therefore gets key 2.
  Location(1);
  if (c.existing) {
    Link("individual_loc", 1, 12, 1, c.existing);
    // Ends the earlier link without clearing its main mark.
    if (c.existing_ended) Exec("UPDATE individual_loc SET valid_to = '2021-01-01 00:00:00'");
  }
  LocationArgs x{.Address1 = "a", .Main = c.main};
  int32_t key = InsertIndividual(a_, 12, x);
  EXPECT_EQ(x.Main, c.written_back);
  EXPECT_EQ(
      Value("SELECT main_location FROM individual_loc WHERE location_ref = " + std::to_string(key)),
      c.new_link);
  // Without an earlier link there is no row to look at, and old_link is not used.
  if (c.existing) {
    EXPECT_EQ(Value("SELECT main_location FROM individual_loc WHERE ind_loc_ref = 1"), c.old_link);
  }

  // The link family keeps the same rule.
  std::string main = c.main;
  bool invoice = false;
  a_.CreateIndividualLinkAddress(13, 1, 3, main, 0, invoice);
  EXPECT_EQ(main, "'Y'");  // owner 13 has no main link
}

// Just an upper-case "Y" asks for main. Otherwise the new link becomes main if the owner has no
// link marked so, which is why "N" in NoMainLinkYet still ends as 'Y'. The count ignores valid_to:
// in EndedMainStillCounts the ended link keeps its "Y" and the new one gets NULL.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainRuleTest,
    ::testing::Values(MainCase{"NoLinkBecomesMain", nullptr, false, "", "'Y'", "Y", ""},
                      MainCase{"LowerCaseIsNotMain", "'Y'", false, "y", "Null", "NULL", "Y"},
                      MainCase{"EndedMainStillCounts", "'Y'", true, "", "Null", "NULL", "Y"},
                      MainCase{"MainResetsTheOthers", "'Y'", false, "Y", "'Y'", "Y", "NULL"},
                      MainCase{"NoMainLinkYet", "NULL", false, "N", "'Y'", "Y", "NULL"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the invoice rule. member_invoice is used as SQL text and also as the expected
// read-back, so the word NULL serves for both. asked goes in as the flag and written_back is what
// the flag holds afterwards.
struct InvoiceCase {
  const char* name;
  const char* member_invoice;  // nullptr: no member row; "NULL": none yet
  bool asked;
  bool written_back;
  const char* invoice_after;
  const char* receipt_after;
};
// Prints the case name in failures, as for ValueCase.
void PrintTo(const InvoiceCase& c, std::ostream* os) { *os << c.name; }

class InvoiceRuleTest : public LocationsTest, public ::testing::WithParamInterface<InvoiceCase> {};

TEST_P(InvoiceRuleTest, MemberTakesTheNewAddressWhenItHasNone) {
  const InvoiceCase& c = GetParam();
  Location(44);
  if (c.member_invoice) {
    // Both columns start with the same value, so a change to just one of them shows.
    Exec(std::string("INSERT INTO member (member_ref, individual_ref, receipt_location, "
                     "invoice_location) VALUES (1, 12, ") +
         c.member_invoice + ", " + c.member_invoice + ")");
  }
  LocationArgs x{.Address1 = "a", .IsInvoiceAddress = c.asked};
  EXPECT_EQ(InsertIndividual(a_, 12, x), 45);
  EXPECT_EQ(x.IsInvoiceAddress, c.written_back);
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), c.invoice_after);
  EXPECT_EQ(Value("SELECT receipt_location FROM member"), c.receipt_after);

  // A link sets the invoice location only.
  std::string main;
  bool invoice = c.asked;
  // Puts the member row back to its starting state, because the insert above may have moved both
  // columns to 45. Without a member row the update matches nothing.
  Exec("UPDATE member SET invoice_location = " +
       std::string(c.member_invoice ? c.member_invoice : "NULL") +
       ", receipt_location = " + (c.member_invoice ? c.member_invoice : "NULL"));
  a_.CreateIndividualLinkAddress(12, 44, 3, main, 0, invoice);
  EXPECT_EQ(invoice, c.written_back);
  // The row is worth reading just where the link call wrote it: a member exists and the flag came
  // back true. In AskedReplaces the receipt location stays 9 while the invoice location becomes
  // 44.
  if (c.written_back && c.member_invoice) {
    EXPECT_EQ(Query("SELECT receipt_location, invoice_location FROM member"),
              (Rows{{c.member_invoice, "44"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceRuleTest,
    ::testing::Values(InvoiceCase{"NoneYet", "NULL", false, true, "45", "45"},
                      InvoiceCase{"AskedReplaces", "9", true, true, "45", "45"},
                      InvoiceCase{"NotAskedKeeps", "9", false, false, "9", "9"},
                      InvoiceCase{"NoMemberRow", nullptr, true, true, "<none>", "<none>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocationInsertTest, ContactsNeverTouchTheMemberTable) {
  LocationArgs x{.Address1 = "a"};
  // One tap spans both calls, so the loop checks the statements of the insert and of the link
  // writer.
  StartTap();
  InsertContact(a_, 31, x);
  std::string main;
  a_.CreateContactLinkAddress(31, 1, 3, main, 0);
  for (const std::string& sql : Sent()) EXPECT_EQ(sql.find("member"), std::string::npos) << sql;
}

TEST_F(LocationInsertTest, LinkStatementsAsFixed) {
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  // This link takes key 1, so the new one below gets 2. It also gives owner 15 a main address,
  // which the second call relies on.
  Link("individual_loc", 1, 15, 40, "'Y'");
  std::string main = "Y";
  bool invoice = false;
  StartTap();
  int32_t key = a_.CreateIndividualLinkAddress(12, 45, 3, main, 1, invoice, "Home");
  EXPECT_EQ(Sent(), (std::vector<std::string>{Corpus("address-main-count-individual"),
                                              Corpus("address-main-reset-individual"),
                                              Corpus("address-link-individual-main-identity-batch"),
                                              Corpus("address-invoice-count-individual"),
                                              Corpus("address-invoice-update-link-individual")}));
  EXPECT_EQ(key, 2);
  // The statement is sent in a batch that also fetches the new key; LastSql keeps just the link
  // statement.
  EXPECT_EQ(a_.LastSql, Corpus("address-link-individual-main"));
  EXPECT_TRUE(invoice);

  main = "N";
  invoice = false;
  // Owner 15 already has a main link, so "N" stays not main. The differentiator brings a quote and
  // outer blanks into the compared statement.
  a_.CreateIndividualLinkAddress(15, 45, 3, main, 0, invoice, " Granny's flat ");
  EXPECT_EQ(a_.LastSql, Corpus("address-link-individual-further-owner"));
}

// A location that the engine refuses leaves no link and no member row behind.
TEST_F(LocationInsertTest, RejectedLocationStopsTheInsert) {
  // Rebuilding drops the table with its rows, so this comes before Location(1). The condition lets
  // that row through, as its town is NULL.
  RefuseUnless("location", "town IS NULL OR town <> 'Refused'");
  Location(1);
  Link("individual_loc", 1, 12, 1, "'Y'");
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  LocationArgs x{.Address1 = "a", .Town = "Refused", .Main = "Y", .IsInvoiceAddress = false};

  EXPECT_EQ(InsertIndividual(a_, 12, x), 0);
  EXPECT_EQ(a_.LastError, "");  // no debug switch: nothing raised, nothing written
  // The call asked for main, yet the old link keeps its "Y": the insert stopped before the main
  // reset.
  EXPECT_EQ(Query("SELECT ind_loc_ref, main_location FROM individual_loc"), (Rows{{"1", "Y"}}));
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "NULL");
  // The arguments stay as given: Main is still the plain "Y", not the quoted text of a write-back.
  // The same x can thus be used again below.
  EXPECT_FALSE(x.IsInvoiceAddress);
  EXPECT_EQ(x.Main, "Y");

  // The result is still 0, but now LastError explains it. The individual insert adds the step it
  // had reached; the organisation insert gives no step.
  a_.SysDebug(true);
  EXPECT_EQ(InsertIndividual(a_, 12, x), 0);
  EXPECT_EQ(a_.LastError,
            "Description: The location could not be inserted<br>Source: mervox170100<br>Step: 2 "
            "of 6");
  EXPECT_EQ(InsertOrganisation(a_, 7, x), 0);
  EXPECT_EQ(a_.LastError,
            "Description: The location could not be inserted<br>Source: mervox170100");
  EXPECT_EQ(Value("SELECT count(*) FROM organisation_loc"), "0");
}

TEST_F(LocationInsertTest, RejectedLinkSkipsTheMemberUpdate) {
  RefuseUnless("individual_loc", "differentiator <> 'Refused'");
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  std::string main;
  bool invoice = false;
  // The refused link answers 0, though main and the invoice flag were already decided and written
  // back. A caller must go by the returned key, not by the flag.
  EXPECT_EQ(a_.CreateIndividualLinkAddress(12, 5, 3, main, 0, invoice, "Refused"), 0);
  EXPECT_TRUE(invoice);  // the member still has no invoice location
  EXPECT_EQ(main, "'Y'");
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "NULL");
  EXPECT_EQ(Value("SELECT count(*) FROM individual_loc"), "0");
}

// The main reset runs before the link: a refused link must not leave the owner
// without a main address.
TEST_F(LocationInsertTest, RejectedLinkKeepsTheOwnersMainAddress) {
  RefuseUnless("individual_loc", "differentiator IS NULL OR differentiator <> 'Refused'");
  Location(40);
  Link("individual_loc", 1, 12, 40, "'Y'");
  // Both settings of the switch must protect the old link. The arguments are set afresh in each
  // pass, because the call writes them back.
  for (bool debug : {false, true}) {
    a_.SysDebug(debug);
    std::string main = "Y";
    bool invoice = false;
    EXPECT_EQ(a_.CreateIndividualLinkAddress(12, 40, 3, main, 0, invoice, "Refused"), 0);
    // Had the reset remained in force, link 1 would read NULL here.
    EXPECT_EQ(Query("SELECT ind_loc_ref, main_location FROM individual_loc"), (Rows{{"1", "Y"}}));
  }
  // The last pass ran with the debug switch on, so its message is still there.
  EXPECT_EQ(a_.LastError,
            "Description: The address link could not be inserted<br>Source: mervox170100");
}

// Like the inserts with a key of 0, no link may point at location 0.
TEST_F(LocationInsertTest, LinkWritersRefuseALocationBelowOne) {
  Location(40);
  // Each owner gets a main link, so a reset by any of the three writers would show.
  Link("individual_loc", 1, 12, 40, "'Y'");
  Link("organisation_loc", 1, 7, 40, "'Y'");
  Link("contact_loc", 1, 31, 40, "'Y'");
  // Reads "Y,Y,Y". group_concat skips NULL, so a single lost main mark would shorten it to "Y,Y".
  const std::string before = Value(
      "SELECT group_concat(main_location) FROM (SELECT main_location FROM individual_loc UNION "
      "ALL SELECT main_location FROM organisation_loc UNION ALL SELECT main_location FROM "
      "contact_loc)");
  for (int32_t location : {0, -1}) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(std::to_string(location) + (debug ? " debug" : ""));
      a_.SysDebug(debug);
      // Clears the message of an earlier debug pass, so that the empty text expected without the
      // switch means something.
      a_.LastError = "";
      std::string main = "Y";
      bool invoice = false;
      // The three calls share main and the tap: no statement may be sent, and main must still be
      // "Y" after the last of them.
      StartTap();
      EXPECT_EQ(a_.CreateIndividualLinkAddress(12, location, 3, main, 0, invoice), 0);
      EXPECT_EQ(a_.CreateOrganisationLinkAddress(7, location, 3, main, 0, invoice), 0);
      EXPECT_EQ(a_.CreateContactLinkAddress(31, location, 3, main, 0), 0);
      EXPECT_EQ(Sent(), std::vector<std::string>{});
      EXPECT_EQ(main, "Y");
      EXPECT_EQ(a_.LastError, debug ? "Description: The address link could not be inserted"
                                      "<br>Source: mervox170100"
                                    : "");
    }
  }
  EXPECT_EQ(Value("SELECT count(*) FROM individual_loc WHERE location_ref < 1"), "0");
  EXPECT_EQ(Value("SELECT group_concat(main_location) FROM (SELECT main_location FROM "
                  "individual_loc UNION ALL SELECT main_location FROM organisation_loc UNION ALL "
                  "SELECT main_location FROM contact_loc)"),
            before);
}

// A member update refused after the location and its link: the trapped
// failure answers 0 and nothing of the insert stays.
TEST_F(LocationInsertTest, RefusedMemberUpdateUndoesTheWholeInsert) {
  // The member row can be seeded while its invoice location is NULL; the later update that fills
  // it breaks the condition.
  RefuseUnless("member", "invoice_location IS NULL");
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  a_.SysDebug(true);
  LocationArgs x{.Address1 = "a", .Main = "Y", .IsInvoiceAddress = true};
  EXPECT_EQ(InsertIndividual(a_, 12, x), 0);
  // Just the end is compared, because the description before it is the engine's own text. Step 5
  // comes after the location and the link, so there is something to roll back.
  EXPECT_TRUE(a_.LastError.ends_with("<br>Source: Database<br>Step: 5 of 6")) << a_.LastError;
  EXPECT_EQ(Value("SELECT count(*) FROM location"), "0");
  EXPECT_EQ(Value("SELECT count(*) FROM individual_loc"), "0");
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "NULL");
}

TEST_F(LocationInsertTest, DebugSwitchTrapsAFailureWithItsStep) {
  Exec("DROP TABLE individual_loc");
  LocationArgs x{.Address1 = "a"};
  // With the switch off the failure reaches the caller as an exception and LastError stays empty.
  EXPECT_THROW(InsertIndividual(a_, 12, x), AutomationError);
  EXPECT_EQ(a_.LastError, "");

  a_.SysDebug(true);
  // A marker: it must survive, since the link statement that failed is not recorded.
  a_.LastSql = "before";
  EXPECT_EQ(InsertIndividual(a_, 12, x), 0);  // failed at step 3: no result yet
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(a_.LastError.rfind("Description: ", 0), 0u) << a_.LastError;
  EXPECT_NE(a_.LastError.find("<br>Source: Database<br>Step: 3 of 6"), std::string::npos)
      << a_.LastError;
  EXPECT_EQ(a_.LastSql, "before");
  EXPECT_EQ(Value("SELECT count(*) FROM location"), "0");  // rolled back with the failure
  // The writers without a trap raise whatever the switch says.
  Exec("DROP TABLE organisation_loc");
  // The debug switch is still on here, so the exception shows that these two writers do not trap.
  EXPECT_THROW(InsertOrganisation(a_, 7, x), AutomationError);
  std::string main;
  bool invoice = false;
  EXPECT_THROW(a_.CreateOrganisationLinkAddress(7, 1, 3, main, 0, invoice), AutomationError);
}

// The three parts passed in and the joined name expected from them.
struct NameCase {
  const char* address1;
  const char* town;
  const char* county;
  const char* name;
};

TEST(DisplayAddressNameTest, JoinsTheNonBlankParts) {
  for (const NameCase& c : std::vector<NameCase>{{" Line One ", "", "county", "Line One, COUNTY"},
                                                 {"", "", "", ""},
                                                 {"  ", " ", "  ", ""},
                                                 {"1 Road", "", "shire", "1 Road, SHIRE"},
                                                 {"a", "b", "c", "a, b, C"},
                                                 {"", "Town", "", "Town"}}) {
    // No connection is set, as joining the parts needs no database. Each part is trimmed, blank
    // ones are skipped and the county is upper-cased: " Line One ", "" and "county" give "Line
    // One, COUNTY".
    address a;
    EXPECT_EQ(a.DisplayAddressName(c.address1, c.town, c.county), c.name) << c.address1;
  }
}

}  // namespace
}  // namespace mervox::testing
