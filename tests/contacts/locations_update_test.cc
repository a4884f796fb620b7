// The location updates, the owner change and the ending of links on real rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "mervox/error.h"

namespace mervox::testing {
namespace {

// Checks the statements that change existing locations and links: the three updates, the move of
// the edit right between links, and the ending of links. Tests seed links with known keys, call
// the member, then compare the recorded SQL, LastSql, the write-backs and the rows. An update
// works from the link key: it looks up the owner, for contacts also the location, and then sends
// its writes as one batch. The failure tests show the difference the debug switch makes between an
// exception and a message in LastError.
class LocationUpdateTest : public LocationsTest {
 protected:
  // Individual 12 with link 77 to location 45 and a main link 78; member row 1.
  void SeedIndividual() {
    Country(44, "United Kingdom");
    // Old values in the columns make it visible that an update overwrites fields left empty in the
    // arguments.
    Location(45, "address1, town, region1", "'old', 'Oldtown', 9");
    // Type 2 differs from the 3 of the other link, so a test can tell whether the update changed
    // the type.
    Link("individual_loc", 77, 12, 45, "NULL", 1, 2);
    Link("individual_loc", 78, 12, 46, "'Y'");
    // Both columns hold 10, so the tests can see that just the invoice location moves.
    Exec(
        "INSERT INTO member (member_ref, individual_ref, receipt_location, invoice_location) "
        "VALUES (1, 12, 10, 10)");
  }
};

TEST_F(LocationUpdateTest, IndividualBatchWithMainAndInvoice) {
  SeedIndividual();
  // Region1 is left out on purpose: the seeded 9 must turn into NULL. ValidFrom holds a function
  // call, which is stored as the current time of the database and not as text.
  LocationArgs x{.Differentiator = "Home",
                 .Address1 = "10 O'Connell Street",
                 .Address2 = "Flat 2",
                 .Town = "Canterbury",
                 .County = "Kent",
                 .Postcode = "CT1 2AB",
                 .CountryRef = 44,
                 .AddressType = 3,
                 .Main = "Y",
                 .IsInvoiceAddress = true,
                 .ValidFrom = "GETDATE()",
                 .Comments = "Back door; ring twice"};
  StartTap();
  EXPECT_EQ(UpdateIndividual(a_, 45, 77, x), 45);
  std::string batch = Corpus("address-update-batch-individual-main-invoice");
  // The arguments name the link but not its owner, so the owner is read first; the batch needs it
  // to reset the owner's other links.
  EXPECT_EQ(Sent(), (std::vector<std::string>{Corpus("address-update-owner-individual"),
                                              Corpus("address-country-description"), batch}));
  // LastSql is set before the member statement is added.
  EXPECT_EQ(a_.LastSql, batch.substr(0, batch.rfind("\r\nUPDATE member")));
  EXPECT_EQ(x.Main, "'Y'");
  EXPECT_EQ(x.Display, "10 O'Connell Street, Canterbury, KENT");
  EXPECT_EQ(x.Country, "United Kingdom");

  EXPECT_EQ(Query("SELECT display_name, address1, address2, address3, town, county, postcode, "
                  "country, country_ref, region1, region2 FROM location WHERE location_ref = 45"),
            (Rows{{"10 O'Connell Street, Canterbury, KENT", "10 O'Connell Street", "Flat 2", "NULL",
                   "Canterbury", "Kent", "CT1 2AB", "United Kingdom", "44", "NULL", "NULL"}}));
  // Link 78 belongs to the same owner and loses its "Y" to link 77. Its other columns stay as
  // seeded.
  EXPECT_EQ(Query("SELECT ind_loc_ref, type, differentiator, main_location, valid_from, comments "
                  "FROM individual_loc ORDER BY ind_loc_ref"),
            (Rows{{"77", "3", "Home", "Y", "05/03/2024 10:30:00", "Back door; ring twice"},
                  {"78", "3", "NULL", "NULL", "01/01/2020", "NULL"}}));
  // The update sets the invoice location only.
  EXPECT_EQ(Query("SELECT receipt_location, invoice_location FROM member"), (Rows{{"10", "45"}}));
}

TEST_F(LocationUpdateTest, NotMainLosesTheMarkAndMakesNoOtherMain) {
  SeedIndividual();
  // Moves the main mark from link 78 to link 77, so the update below takes it from the one main
  // link of the owner.
  Exec("UPDATE individual_loc SET main_location = 'Y' WHERE ind_loc_ref = 77");
  Exec("UPDATE individual_loc SET main_location = NULL WHERE ind_loc_ref = 78");
  // The given display name is kept, not derived from the address.
  LocationArgs x{.Display = "The Old Vicar's House",
                 .Address1 = "7 Elm Row",
                 .Town = "Leeds",
                 .Postcode = "LS6 2AA",
                 .Region1 = 4,
                 .Main = "N",
                 .ValidFrom = "2024-02-01",
                 .ValidTo = "2031-01-31"};
  UpdateIndividual(a_, 45, 77, x);
  EXPECT_EQ(a_.LastSql, Corpus("address-update-batch-individual-not-main"));
  EXPECT_EQ(x.Main, "Null");
  // Neither link is main afterwards: unlike an insert, an update does not promote a link when the
  // owner has none. No address type was given, so link 77 keeps its type 2.
  EXPECT_EQ(Query("SELECT type, main_location, valid_from, valid_to FROM individual_loc "
                  "ORDER BY ind_loc_ref"),
            (Rows{{"2", "NULL", "01/02/2024", "31/01/2031"}, {"3", "NULL", "01/01/2020", "NULL"}}));
}

TEST_F(LocationUpdateTest, WithoutALinkOnlyTheLocationIsWritten) {
  SeedIndividual();
  // Main and invoice are asked for, but with link key 0 neither can be applied. The empty fields
  // still clear the location.
  LocationArgs x{.Main = "Y", .IsInvoiceAddress = true};
  StartTap();
  EXPECT_EQ(UpdateIndividual(a_, 45, 0, x), 45);
  EXPECT_EQ(Sent(), (std::vector<std::string>{Corpus("address-update-location-only-cleared")}));
  // The write-back says 'Y' although no link was written; link 78 remains the main one.
  EXPECT_EQ(x.Main, "'Y'");
  EXPECT_EQ(Query("SELECT display_name, address1, town, region1 FROM location"),
            (Rows{{"NULL", "NULL", "NULL", "NULL"}}));
  EXPECT_EQ(Value("SELECT main_location FROM individual_loc WHERE ind_loc_ref = 78"), "Y");
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "10");

  x = LocationArgs{.Comments = "   "};
  UpdateOrganisation(a_, 45, 0, x);
  EXPECT_EQ(a_.LastSql, Corpus("address-update-location-only-cleared"));
  // Not main is 'N' for an organisation, where an individual gets Null.
  EXPECT_EQ(x.Main, "'N'");
}

TEST_F(LocationUpdateTest, OrganisationWritesNAndSetsLastSqlAfterTheRun) {
  Country(44, "United Kingdom");
  Location(47);
  // Both links start as main, so the first update shows that taking the mark from 88 leaves 89
  // alone.
  Link("organisation_loc", 88, 7, 47, "'Y'");
  Link("organisation_loc", 89, 7, 48, "'Y'");
  Exec("INSERT INTO member (member_ref, organisation_ref) VALUES (1, 7)");
  // The lower-case getdate() in ValidTo is also run as a function, as the time in the row below
  // shows.
  LocationArgs x{.Differentiator = "O'Brien yard",
                 .Address1 = "Unit 4, Riverside Park",
                 .Town = "Reading",
                 .County = "Berkshire",
                 .Postcode = "RG1 8DB",
                 .CountryRef = 44,
                 .ValidTo = "getdate()"};
  UpdateOrganisation(a_, 47, 88, x);
  EXPECT_EQ(a_.LastSql, Corpus("address-update-batch-organisation-not-main"));
  EXPECT_EQ(x.Main, "'N'");
  EXPECT_EQ(Query("SELECT main_location, valid_to FROM organisation_loc ORDER BY org_loc_ref"),
            (Rows{{"N", "05/03/2024 10:30:00"}, {"Y", "NULL"}}));

  // Assigning a whole new LocationArgs also clears ValidTo and the values written back by the
  // first update.
  x = LocationArgs{.Differentiator = "Warehouse",
                   .Address1 = "Unit 4, Riverside Park",
                   .Town = "Reading",
                   .County = "Berkshire",
                   .Postcode = "RG1 8DB",
                   .CountryRef = 44,
                   .AddressType = 5,
                   .Region1 = 2,
                   .Region2 = 1,
                   .Main = "Y",
                   .IsInvoiceAddress = true,
                   .Comments = "Goods in at rear"};
  UpdateOrganisation(a_, 47, 88, x);
  EXPECT_EQ(a_.LastSql, Corpus("address-update-batch-organisation-main-invoice"));
  // The reset of the other links writes NULL, not the "N" that the updated link gets when it is
  // not main.
  EXPECT_EQ(Query("SELECT main_location FROM organisation_loc ORDER BY org_loc_ref"),
            (Rows{{"Y"}, {"NULL"}}));
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "47");
}

TEST_F(LocationUpdateTest, ContactUpdateFindsItsLocation) {
  Location(46);
  // UpdateContact is given the link key alone; 46 has to be found through this row.
  Link("contact_loc", 99, 31, 46);
  Link("contact_loc", 100, 31, 50, "'Y'");
  LocationArgs x{.Differentiator = "Reception",
                 .Address1 = "2 Market Square",
                 .Town = "Ashford",
                 .Postcode = "TN23 1AA",
                 .Country = "England",
                 .AddressType = 4,
                 .Region1 = 12,
                 .Main = "Y"};
  a_.SysDebug(true);
  StartTap();
  EXPECT_EQ(UpdateContact(a_, 99, x), 46);
  std::string batch = Corpus("address-update-batch-contact-main");
  // Two lookups come first, the owner for the main reset and then the location key, and both feed
  // the batch.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{Corpus("address-update-owner-contact"),
                                      Corpus("address-update-location-key-contact"), batch}));
  EXPECT_EQ(a_.LastSql, batch);
  EXPECT_EQ(a_.LastError, "0: ");  // debug switch on, errors-only off
  EXPECT_EQ(Query("SELECT main_location FROM contact_loc ORDER BY cont_loc_ref"),
            (Rows{{"Y"}, {"NULL"}}));

  // With errors-only on, a successful update leaves LastError as it was, so the marker survives.
  a_.LastError = "kept";
  a_.OnErrorOnly(true);
  UpdateContact(a_, 99, x);
  EXPECT_EQ(a_.LastError, "kept");
}

// A contact link key that names no link sends no SQL with "False" in it.
TEST_F(LocationUpdateTest, ContactUpdateOfAMissingLinkSendsNothing) {
  Location(46, "address1", "'kept'");
  LocationArgs x{.Address1 = "2 Market Square"};
  StartTap();
  EXPECT_THROW(UpdateContact(a_, 999, x), AutomationError);
  std::vector<std::string> sent = Sent();
  // The two are the owner and location lookups; the update stops when the second finds no row.
  EXPECT_EQ(sent.size(), 2u);
  for (const std::string& sql : sent) EXPECT_EQ(sql.find("UPDATE"), std::string::npos) << sql;
  EXPECT_EQ(Value("SELECT address1 FROM location"), "kept");

  // With the switch on the same failure is trapped: the call answers 0 and LastSql shows the
  // lookup that found nothing.
  a_.SysDebug(true);
  EXPECT_EQ(UpdateContact(a_, 999, x), 0);
  EXPECT_EQ(a_.LastError, "5: No contact address link 999 was found");
  EXPECT_EQ(a_.LastSql, "SELECT location_ref FROM contact_loc WHERE cont_loc_ref = 999");
  EXPECT_EQ(Value("SELECT address1 FROM location"), "kept");
}

class ChangeOwnerTest : public LocationsTest {
 protected:
  // Location 45 shared by individual link 77, organisation link 88 and contact
  // link 99 (88 holds the edit right); link 5 belongs to location 50.
  void SetUp() override {
    LocationsTest::SetUp();
    Link("individual_loc", 77, 12, 45, "NULL", 0);
    Link("organisation_loc", 88, 7, 45, "NULL", 1);
    Link("contact_loc", 99, 31, 45, "NULL", 0);
    Link("individual_loc", 5, 12, 50, "NULL", 1);
  }
  // Lists each link as letter, key and edit right. The fixed sort order lets whole results be
  // compared, including links that must not change.
  Rows EditLinks() {
    return Query(
        "SELECT 'I', ind_loc_ref, edit_link FROM individual_loc UNION ALL SELECT 'O', org_loc_ref, "
        "edit_link FROM organisation_loc UNION ALL SELECT 'C', cont_loc_ref, edit_link FROM "
        "contact_loc ORDER BY 1, 2");
  }
};

TEST_F(ChangeOwnerTest, MovesTheEditRightToTheNamedLink) {
  StartTap();
  EXPECT_TRUE(a_.ChangeLocationOwner(45, 77, "individual"));
  // The link is first checked against the location. Then the right is cleared in all three tables
  // before it is set on one link, so that no second link of the location keeps it.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = 77 AND "
                        "location_ref = 45",
                        Corpus("address-change-owner-clear-contact_loc"),
                        Corpus("address-change-owner-clear-organisation_loc"),
                        Corpus("address-change-owner-clear-individual_loc"),
                        Corpus("address-change-owner-set-individual")}));
  EXPECT_EQ(a_.LastSql, Corpus("address-change-owner-set-individual"));
  // Link 5 keeps its right because it belongs to location 50.
  EXPECT_EQ(EditLinks(),
            (Rows{{"C", "99", "0"}, {"I", "5", "1"}, {"I", "77", "1"}, {"O", "88", "0"}}));

  // The owner type may be a word or a letter, in either case: "individual" above, "c" here.
  EXPECT_TRUE(a_.ChangeLocationOwner(45, 99, "c"));
  EXPECT_EQ(EditLinks(),
            (Rows{{"C", "99", "1"}, {"I", "5", "1"}, {"I", "77", "0"}, {"O", "88", "0"}}));
}

// A combination of location, link and owner type that must be turned down.
struct RefusedOwner {
  const char* name;
  int32_t location;
  int32_t link;
  const char* entity_type;
};
// Prints the case name in failures.
void PrintTo(const RefusedOwner& c, std::ostream* os) { *os << c.name; }

class ChangeOwnerRefusedTest : public ChangeOwnerTest,
                               public ::testing::WithParamInterface<RefusedOwner> {};

TEST_P(ChangeOwnerRefusedTest, ReturnsFalseAndWritesNothing) {
  const RefusedOwner& c = GetParam();
  Rows before = EditLinks();
  // A marker: a refusal must empty LastSql, not leave the statement of an earlier call.
  a_.LastSql = "before";
  StartTap();
  EXPECT_FALSE(a_.ChangeLocationOwner(c.location, c.link, c.entity_type));
  EXPECT_FALSE(SentAWrite());
  EXPECT_EQ(a_.LastSql, "");
  EXPECT_EQ(EditLinks(), before);
}

// The first two fail on the type. Link 78 does not exist, link 5 exists but at location 50, and 77
// is a key of individual_loc that is looked up in organisation_loc.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeOwnerRefusedTest,
                         ::testing::Values(RefusedOwner{"UnknownLetter", 45, 77, "X"},
                                           RefusedOwner{"EmptyType", 45, 77, ""},
                                           RefusedOwner{"NoSuchLink", 45, 78, "I"},
                                           RefusedOwner{"LinkOfAnotherLocation", 45, 5, "I"},
                                           RefusedOwner{"WrongTable", 45, 77, "O"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeOwnerTest, DebugSwitchTrapsAFailureMidway) {
  // The tables are cleared in the order contact, organisation, individual, so dropping the middle
  // one makes the call fail after a first write.
  Exec("DROP TABLE organisation_loc");
  EXPECT_THROW(a_.ChangeLocationOwner(45, 77, "I"), AutomationError);
  EXPECT_EQ(a_.LastError, "");

  // Gives the first clear something to change; from a 0 the rollback could not be seen.
  Exec("UPDATE contact_loc SET edit_link = 1");
  a_.SysDebug(true);
  EXPECT_FALSE(a_.ChangeLocationOwner(45, 77, "I"));
  // The message starts with the error number, then a colon. LastSql below names the statement that
  // failed.
  EXPECT_EQ(a_.LastError.rfind(std::to_string(db::kDbErrStatement) + ": ", 0), 0u) << a_.LastError;
  EXPECT_EQ(a_.LastSql, "UPDATE organisation_loc SET edit_link = 0 WHERE location_ref = 45");
  // What ran before the failure is rolled back with it.
  EXPECT_EQ(Value("SELECT edit_link FROM contact_loc"), "1");
}

TEST_F(LocationUpdateTest, InvalidateEndsEachGivenLink) {
  Link("individual_loc", 77, 12, 45, "'Y'", 1);
  Link("organisation_loc", 88, 7, 45);
  Link("contact_loc", 99, 31, 45);
  // This link has already ended; the call moves its end to the current time.
  Exec("UPDATE contact_loc SET valid_to = '2022-02-02 00:00:00'");
  StartTap();
  // Keys of 0 or below mean that no link of that kind is given, so nothing is sent.
  a_.InvalidateLocation(0, -1, 0);
  EXPECT_TRUE(Sent().empty());

  a_.LastSql = "kept";
  StartTap();
  EXPECT_TRUE(a_.InvalidateLocation(77, 88, 99).IsEmpty());
  EXPECT_EQ(Sent(), (std::vector<std::string>{Corpus("address-invalidate-individual"),
                                              Corpus("address-invalidate-organisation"),
                                              Corpus("address-invalidate-contact")}));
  EXPECT_EQ(a_.LastSql, "kept");
  // Ending a link sets valid_to alone: the main mark and the edit right stay on the ended row, so
  // code that counts main links still meets it.
  EXPECT_EQ(Query("SELECT valid_to, main_location, edit_link FROM individual_loc"),
            (Rows{{"05/03/2024 10:30:00", "Y", "1"}}));
  EXPECT_EQ(Value("SELECT valid_to FROM contact_loc"), "05/03/2024 10:30:00");
}

}  // namespace
}  // namespace mervox::testing
