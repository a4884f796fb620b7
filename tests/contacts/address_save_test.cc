// address.AmmendLocation on real rows: the mandatory check, check-only mode,
// new addresses, change counting, the action table, further owners and the
// decided behaviour for foreign links and rejected inserts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "mervox/error.h"

namespace mervox::testing {
namespace {

class SaveTest : public LocationsTest {
 protected:
  // Individual 12 with link 77 (type 3, main, may edit) to location 45.
  void SeedStored(int edit_link = 1) {
    Country(44, "United Kingdom");
    SeedRows(edit_link);
  }
  void SeedRows(int edit_link = 1) {
    Location(45, "display_name, address1, town, postcode, country, country_ref",
             "'Stored', '1 Road', 'Leeds', 'X1 2Y', 'United Kingdom', 44");
    Link("individual_loc", 77, 12, 45, "'Y'", edit_link);
    Exec("UPDATE individual_loc SET differentiator = 'Home'");
  }
  // A post of exactly the stored values of SeedStored.
  static SaveForm StoredForm() {
    return SaveForm{.EntityType = "INDIVIDUAL",
                    .SysRef = 12,
                    .EntLocRef = 77,
                    .Differentiator = "Home",
                    .Address1 = "1 Road",
                    .Town = "Leeds",
                    .Postcode = "X1 2Y",
                    .Country = "United Kingdom",
                    .CRef = 44,
                    .Main = "Y",
                    .Type = 3};
  }
  // The statements sent since StartTap without the setting lookups.
  std::vector<std::string> SentWithoutSettings() {
    std::vector<std::string> out;
    for (const std::string& sql : Sent()) {
      if (sql.rfind("SELECT setting FROM web_config", 0) != 0) out.push_back(sql);
    }
    return out;
  }
  int32_t Count(const std::string& table) {
    return std::stoi(Value("SELECT count(*) FROM " + table));
  }
};

struct MandatoryCase {
  const char* name;
  const char* validator;
  std::function<void(SaveForm&)> set;
  const char* read_only;  // globalDisplayAsReadOnly, nullptr for none
  int32_t result;
  const char* messages;
};
void PrintTo(const MandatoryCase& c, std::ostream* os) { *os << c.name; }

class MandatoryTest : public SaveTest, public ::testing::WithParamInterface<MandatoryCase> {};

TEST_P(MandatoryTest, ChecksTheDeclaredFields) {
  const MandatoryCase& c = GetParam();
  if (c.read_only) SetSetting("globalDisplayAsReadOnly", c.read_only);
  SaveForm f{.EntityType = "INDIVIDUAL",
             .SysRef = 12,
             .DisplayName = "d",
             .Differentiator = "x",
             .Address1 = "a",
             .Address2 = "a",
             .Address3 = "a",
             .Town = "t",
             .County = "c",
             .Postcode = "p",
             .Country = "c",
             .CRef = 1,
             .CheckOnly = true,
             .Comments = "m"};
  f.Validator = c.validator;
  c.set(f);
  StartTap();
  EXPECT_EQ(Save(a_, f), c.result);
  EXPECT_FALSE(SentAWrite());
  EXPECT_EQ(a_.LastError, c.messages);
}

void Nothing(SaveForm&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, MandatoryTest,
    ::testing::Values(
        MandatoryCase{"BlanksAndEmpty", "Add1,Address:|Town,Town|",
                      [](SaveForm& f) {
                        f.Address1 = "   ";
                        f.Town = "";
                      },
                      nullptr, -1, "|Address: is a mandatory field.|Town is a mandatory field."},
        MandatoryCase{"AllPresent", "Add1,Address:|Town,Town|", Nothing, nullptr, 0, ""},
        MandatoryCase{"ItemWithoutComma", "Postcode", [](SaveForm& f) { f.Postcode = ""; }, nullptr,
                      -1, "|Postcode is a mandatory field."},
        MandatoryCase{"EmptyCodeIgnored", ",x|", [](SaveForm& f) { f.Town = ""; }, nullptr, 0, ""},
        MandatoryCase{"DuplicateItem", "Town,Town|Town,Town|", [](SaveForm& f) { f.Town = ""; },
                      nullptr, -1, "|Town is a mandatory field.|Town is a mandatory field."},
        MandatoryCase{"CodeInAnyCase", "county,County|", [](SaveForm& f) { f.County = " "; },
                      nullptr, -1, "|County is a mandatory field."},
        MandatoryCase{"LabelWithComma", "Add2,Line, two|", [](SaveForm& f) { f.Address2 = ""; },
                      nullptr, -1, "|Line, two is a mandatory field."},
        MandatoryCase{"UnknownCode", "Phone,Phone|", Nothing, nullptr, 0, ""},
        MandatoryCase{"EmptyList", "", [](SaveForm& f) { f.Town = ""; }, nullptr, 0, ""},
        MandatoryCase{"CountryRefZero", "Cref,Country|", [](SaveForm& f) { f.CRef = 0; }, nullptr,
                      -1, "|Country is a mandatory field."},
        MandatoryCase{"OtherCodes", "Differentiator,D|Add3,A3|Country,C|Comm,M|",
                      [](SaveForm& f) {
                        f.Differentiator = "";
                        f.Address3 = "";
                        f.Country = "";
                        f.Comments = "";
                      },
                      nullptr, -1,
                      "|D is a mandatory field.|A3 is a mandatory field.|C is a mandatory "
                      "field.|M is a mandatory field."},
        MandatoryCase{"DisplayNameWhenReadOnlyIsOne", "DisplayName,Display Name:|",
                      [](SaveForm& f) { f.DisplayName = ""; }, "1", -1,
                      "|Display Name: is a mandatory field."},
        MandatoryCase{"DisplayNameDroppedWhenReadOnlyIsZero", "DisplayName,Display Name:|", Nothing,
                      "0", 0, ""},
        MandatoryCase{"DisplayNameDroppedWithoutSetting", "DisplayName,Display Name:|", Nothing,
                      nullptr, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, CheckOnlyWritesNothingButTrims) {
  SaveForm f{.EntityType = "INDIVIDUAL",
             .SysRef = 12,
             .DisplayName = "posted",
             .Address1 = "  1 Road ",
             .Town = " Leeds",
             .Postcode = "x1 2y ",
             .CheckOnly = true};
  StartTap();
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_FALSE(SentAWrite());
  EXPECT_EQ(f.Address1, "1 Road");
  EXPECT_EQ(f.Town, "Leeds");
  EXPECT_EQ(f.Postcode, "x1 2y");
  EXPECT_EQ(f.DisplayName, "");  // globalDisplayAsReadOnly missing: dropped
}

TEST_F(SaveTest, ReadOnlySettingThatIsNoNumberRaises) {
  SetSetting("globalDisplayAsReadOnly", "yes");
  SaveForm f{.EntityType = "INDIVIDUAL", .SysRef = 12, .CheckOnly = true};
  EXPECT_AUTOMATION_ERROR(Save(a_, f), kErrTypeMismatch);
}

TEST_F(SaveTest, NewIndividualAddressWithFurtherOwners) {
  Location(44);  // the new location becomes 45
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  Link("individual_loc", 1, 21, 40, "'Y'");
  SaveForm f{.EntityType = "Individual",
             .SysRef = 12,
             .Address1 = " 1 Road",
             .Postcode = "x1 2y",
             .Type = 3,
             .LinkToIndRef = 21,
             .LinkToContRef = 31};
  StartTap();
  int32_t key = Save(a_, f);
  std::vector<std::string> sent = SentWithoutSettings();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], Corpus("address-save-main-count-individual"));
  EXPECT_EQ(sent[1], Corpus("address-location-insert-minimal-identity-batch"));
  EXPECT_NE(std::find(sent.begin(), sent.end(), Corpus("address-save-new-link-key-individual")),
            sent.end());

  EXPECT_EQ(key, 2);
  EXPECT_EQ(f.EntLocRef, key);
  EXPECT_EQ(f.Main, "'Y'");  // the owner had no main link
  EXPECT_EQ(f.DisplayName, "1 Road");
  EXPECT_EQ(f.Address1, "1 Road");
  EXPECT_TRUE(f.InvoiceAddress);
  EXPECT_EQ(Query("SELECT ind_loc_ref, individual_ref, main_location, edit_link FROM "
                  "individual_loc WHERE location_ref = 45 ORDER BY ind_loc_ref"),
            (Rows{{"2", "12", "Y", "1"}, {"3", "21", "NULL", "0"}}));
  // The contact link is always made main.
  EXPECT_EQ(Query("SELECT contact_ref, location_ref, main_location, edit_link FROM contact_loc"),
            (Rows{{"31", "45", "Y", "0"}}));
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "45");
}

TEST_F(SaveTest, OrganisationDisplayNameOnNewAndReplacedAddresses) {
  SetSetting("globalDisplayAsReadOnly", "1");
  SaveForm f{.EntityType = "ORGANISATION",
             .SysRef = 7,
             .DisplayName = "Posted name",
             .Address1 = "Unit 4",
             .Town = "Reading",
             .Type = 5};
  int32_t key = Save(a_, f);
  ASSERT_GE(key, 1);
  EXPECT_EQ(Value("SELECT display_name FROM location"), "Unit 4, Reading");
  EXPECT_EQ(f.DisplayName, "Posted name");

  f.Town = "Slough";
  f.OverrideAction = 2;
  EXPECT_EQ(Save(a_, f), key);  // the old, now ended, key
  EXPECT_EQ(Query("SELECT display_name, town FROM location ORDER BY location_ref"),
            (Rows{{"Unit 4, Reading", "Reading"}, {"Posted name", "Slough"}}));
  EXPECT_NE(
      Value("SELECT valid_to FROM organisation_loc WHERE org_loc_ref = " + std::to_string(key)),
      "NULL");
}

TEST_F(SaveTest, IdenticalPostWritesNothing) {
  SeedStored();
  SaveForm f = StoredForm();
  f.Country = "UK";  // differs from the stored text, which is the description of CRef 44
  f.Address1 = " 1 Road ";
  StartTap();
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_FALSE(SentAWrite());
}

struct ChangeCase {
  const char* name;
  std::function<void(SaveForm&)> set;
  const char* read_only;
  int16_t changes;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeCountTest : public SaveTest, public ::testing::WithParamInterface<ChangeCase> {};

// With globalNewUpdate n an edit is replaced exactly when it has n or more
// changes, so two saves tell the count.
TEST_P(ChangeCountTest, CountsTheChangedValues) {
  const ChangeCase& c = GetParam();
  SeedStored();
  if (c.read_only) SetSetting("globalDisplayAsReadOnly", c.read_only);
  SetSetting("globalNewUpdate", std::to_string(c.changes + 1));
  SaveForm f = StoredForm();
  c.set(f);
  ASSERT_EQ(Save(a_, f), 77);
  EXPECT_EQ(Count("location"), 1) << "in place below the threshold";

  Exec("UPDATE web_config SET setting = '" + std::to_string(c.changes) +
       "' WHERE global_config = 'globalNewUpdate'");
  Exec("DELETE FROM location");
  Exec("DELETE FROM individual_loc");
  SeedRows();
  f = StoredForm();
  c.set(f);
  ASSERT_EQ(Save(a_, f), 77);
  EXPECT_EQ(Count("location"), 2) << "replaced at the threshold";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeCountTest,
    ::testing::Values(ChangeCase{"LowerCasePostcode", [](SaveForm& f) { f.Postcode = "x1 2y"; },
                                 nullptr, 1},
                      ChangeCase{"MainNoLonger", [](SaveForm& f) { f.Main = ""; }, nullptr, 1},
                      ChangeCase{"TypeAndComments",
                                 [](SaveForm& f) {
                                   f.Type = 4;
                                   f.Comments = "c";
                                 },
                                 nullptr, 2},
                      ChangeCase{"DifferentiatorCase",
                                 [](SaveForm& f) { f.Differentiator = "home"; }, nullptr, 1},
                      ChangeCase{"CountryTextAndRef",
                                 [](SaveForm& f) {
                                   f.Country = "Freeland";
                                   f.CRef = 0;
                                 },
                                 nullptr, 2},
                      ChangeCase{"DisplayCountsWhenReadOnlyIsOne",
                                 [](SaveForm& f) {
                                   f.DisplayName = "Other";
                                   f.Town = "York";
                                 },
                                 "1", 2},
                      ChangeCase{"DisplayIgnoredOtherwise",
                                 [](SaveForm& f) {
                                   f.DisplayName = "Other";
                                   f.Town = "York";
                                 },
                                 nullptr, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ActionCase {
  const char* name;
  int edit_link;
  const char* per_type;  // globalLocationUpdate_3, nullptr for none
  int32_t override_action;
  const char* new_update;  // globalNewUpdate, nullptr for none
  int changes;
  int action;
};
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class ActionTest : public SaveTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, ChoosesUpdateOrReplace) {
  const ActionCase& c = GetParam();
  SeedStored(c.edit_link);
  if (c.per_type) SetSetting("globalLocationUpdate_3", c.per_type);
  if (c.new_update) SetSetting("globalNewUpdate", c.new_update);
  SaveForm f = StoredForm();
  f.OverrideAction = c.override_action;
  f.LinkToIndRef = 21;
  f.Address2 = "a";
  if (c.changes >= 2) f.Address3 = "b";
  if (c.changes >= 3) f.County = "c";

  EXPECT_EQ(Save(a_, f), 77);
  EXPECT_EQ(f.EntLocRef, 77);
  if (c.action == 1) {
    EXPECT_EQ(Query("SELECT location_ref, address2 FROM location"), (Rows{{"45", "a"}}));
    EXPECT_EQ(Value("SELECT valid_to FROM individual_loc WHERE ind_loc_ref = 77"), "NULL");
    EXPECT_EQ(Count("individual_loc"), 1);  // no further owners without a new location
  } else {
    EXPECT_EQ(Query("SELECT location_ref, address2 FROM location ORDER BY 1"),
              (Rows{{"45", "NULL"}, {"46", "a"}}));
    EXPECT_EQ(Value("SELECT valid_to FROM individual_loc WHERE ind_loc_ref = 77"),
              "05/03/2024 10:30:00");
    EXPECT_EQ(Query("SELECT individual_ref, valid_to, edit_link FROM individual_loc WHERE "
                    "location_ref = 46 ORDER BY 1"),
              (Rows{{"12", "NULL", "1"}, {"21", "NULL", "0"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTest,
    ::testing::Values(ActionCase{"PerTypeUpdate", 1, "1", 0, nullptr, 1, 1},
                      ActionCase{"PerTypeReplace", 1, "2", 0, nullptr, 1, 2},
                      ActionCase{"SharedLinkIsReplaced", 0, "1", 0, nullptr, 1, 2},
                      ActionCase{"OverrideUpdatesASharedLink", 0, "2", 1, nullptr, 1, 1},
                      ActionCase{"OverrideReplaces", 1, "1", 2, nullptr, 1, 2},
                      ActionCase{"BelowThreshold", 1, nullptr, 0, "3", 2, 1},
                      ActionCase{"AtThreshold", 1, nullptr, 0, "3", 3, 2},
                      ActionCase{"OverrideThreeLeavesItToThreshold", 1, "1", 3, "3", 2, 1},
                      ActionCase{"PerTypeThreeLeavesItToThreshold", 1, "3", 0, "3", 3, 2},
                      ActionCase{"NoSettingsReplace", 1, nullptr, 0, nullptr, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, EditSendsTheFixedStatements) {
  SeedStored();
  SetSetting("globalLocationUpdate_3", "1");
  SaveForm f{.EntityType = "INDIVIDUAL",
             .SysRef = 12,
             .EntLocRef = 77,
             .Differentiator = "Home",
             .Address1 = "10 O'Connell Street",
             .Address2 = "Flat 2",
             .Town = "Canterbury",
             .County = "Kent",
             .Postcode = "CT1 2AB",
             .Country = "United Kingdom",
             .CRef = 44,
             .Main = "Y",
             .Type = 3};
  StartTap();
  EXPECT_EQ(Save(a_, f), 77);
  EXPECT_EQ(
      SentWithoutSettings(),
      (std::vector<std::string>{
          Corpus("address-save-main-count-individual"),
          Corpus("address-save-stored-link-individual"),
          // the owner check of the stored link
          "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = 77 AND individual_ref = 12",
          Corpus("address-country-description"), Corpus("address-save-edit-link-count-individual"),
          Corpus("address-update-owner-individual"), Corpus("address-country-description"),
          Corpus("address-update-batch-individual-from-save")}));
  EXPECT_EQ(f.Main, "'Y'");
  EXPECT_EQ(f.DisplayName, "10 O'Connell Street, Canterbury, KENT");
}

TEST_F(SaveTest, ContactsHaveNoPerTypeSetting) {
  Location(45, "address1", "'1 Road'");
  Link("contact_loc", 99, 31, 45, "'Y'");
  SetSetting("globalLocationUpdate_3", "1");
  SaveForm f{.EntityType = "contact",
             .SysRef = 31,
             .EntLocRef = 99,
             .Address1 = "2 Road",
             .Main = "Y",
             .Type = 3};
  EXPECT_EQ(Save(a_, f), 99);
  EXPECT_EQ(Count("location"), 2);  // globalNewUpdate missing: replaced
  EXPECT_EQ(Value("SELECT count(*) FROM contact_loc WHERE valid_to IS NULL"), "1");
}

TEST_F(SaveTest, UnknownEntityTypeWritesNothing) {
  SeedStored();
  SaveForm f = StoredForm();
  f.EntityType = "PERSON";
  f.Town = "York";
  StartTap();
  EXPECT_EQ(Save(a_, f), 77);
  EXPECT_FALSE(SentAWrite());
}

// A link of another owner is treated as a link key that names no link.
TEST_F(SaveTest, LinkOfAnotherOwnerIsNotChanged) {
  SeedStored();
  SetSetting("globalLocationUpdate_3", "1");
  SaveForm f = StoredForm();
  f.SysRef = 13;
  f.Town = "York";
  StartTap();
  EXPECT_AUTOMATION_ERROR(Save(a_, f), db::kDbErrNoCurrentRecord);
  EXPECT_FALSE(SentAWrite());
  EXPECT_EQ(a_.LastSql, Corpus("address-save-stored-link-individual"));

  a_.SysDebug(true);
  f = StoredForm();
  f.SysRef = 13;
  f.Town = "York";
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_EQ(a_.LastError,
            "Description: Either BOF or EOF is True, or the current record has been deleted. "
            "Requested operation requires a current record.<br>Source: Database<br>Step: 6");
  EXPECT_EQ(Query("SELECT town FROM location"), (Rows{{"Leeds"}}));
  EXPECT_EQ(Value("SELECT valid_to FROM individual_loc"), "NULL");

  // Organisations and contacts report step 3.
  Link("organisation_loc", 88, 7, 45);
  f = SaveForm{.EntityType = "ORGANISATION", .SysRef = 8, .EntLocRef = 88, .Town = "York"};
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_TRUE(a_.LastError.ends_with("<br>Step: 3")) << a_.LastError;
}

TEST_F(SaveTest, RejectedReplacementKeepsTheOldLink) {
  RefuseUnless("location", "town IS NULL OR town <> 'Refused'");
  SeedStored();
  SaveForm f = StoredForm();
  f.Town = "Refused";
  f.OverrideAction = 2;
  f.LinkToContRef = 31;
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_EQ(a_.LastError,
            "Description: The address could not be saved<br>Source: mervox170100<br>Step: 8");
  EXPECT_EQ(Query("SELECT ind_loc_ref, valid_to FROM individual_loc"), (Rows{{"77", "NULL"}}));
  EXPECT_EQ(Count("contact_loc"), 0);
  EXPECT_EQ(Count("location"), 1);

  f = SaveForm{.EntityType = "INDIVIDUAL", .SysRef = 12, .Town = "Refused"};
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_EQ(f.EntLocRef, 0);
  EXPECT_EQ(a_.LastError,
            "Description: The address could not be saved<br>Source: mervox170100<br>Step: 5");
  EXPECT_EQ(Count("individual_loc"), 1);
}

// An inner writer that traps its failure fails the save as a whole: answer 0,
// nothing written, the inner cause kept in LastError before the save's step.
TEST_F(SaveTest, ContactEditWhoseUpdateIsRefusedIsNotSaved) {
  RefuseUnless("location", "town IS NULL OR town <> 'York'");
  SeedStored();
  Link("contact_loc", 99, 31, 45, "'Y'");
  a_.SysDebug(true);
  SaveForm f = StoredForm();
  f.EntityType = "CONTACT";
  f.SysRef = 31;
  f.EntLocRef = 99;
  f.Town = "York";
  f.OverrideAction = 1;
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_EQ(
      a_.LastError.rfind(std::to_string(db::kDbErrStatement) + ": CHECK constraint failed", 0), 0u)
      << a_.LastError;
  EXPECT_TRUE(a_.LastError.ends_with(
      "<br>Description: The address could not be saved<br>Source: mervox170100<br>Step: 3"))
      << a_.LastError;
  EXPECT_EQ(Query("SELECT town FROM location"), (Rows{{"Leeds"}}));
  EXPECT_EQ(Query("SELECT main_location FROM contact_loc"), (Rows{{"Y"}}));
}

TEST_F(SaveTest, NewAddressWhoseMemberUpdateIsRefusedIsNotSaved) {
  RefuseUnless("member", "invoice_location IS NULL");
  Exec("INSERT INTO member (member_ref, individual_ref) VALUES (1, 12)");
  a_.SysDebug(true);
  SaveForm f{.EntityType = "INDIVIDUAL",
             .SysRef = 12,
             .Address1 = "1 Road",
             .Type = 3,
             .InvoiceAddress = true};
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_TRUE(a_.LastError.ends_with("<br>Step: 5")) << a_.LastError;
  EXPECT_NE(a_.LastError.find("CHECK constraint failed"), std::string::npos) << a_.LastError;
  EXPECT_EQ(Count("location"), 0);
  EXPECT_EQ(Count("individual_loc"), 0);
  EXPECT_EQ(Value("SELECT invoice_location FROM member"), "NULL");
}

TEST_F(SaveTest, APostedNulFailsTheWholeSave) {
  SeedStored();
  Link("individual_loc", 78, 12, 45);
  SaveForm f = StoredForm();
  f.Town = std::string("Yo\0rk", 5);
  f.OverrideAction = 1;
  EXPECT_AUTOMATION_ERROR(Save(a_, f), db::kDbErrStatement);
  a_.SysDebug(true);
  f = StoredForm();
  f.Town = std::string("Yo\0rk", 5);
  f.OverrideAction = 1;
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_NE(a_.LastError.find("NUL character"), std::string::npos) << a_.LastError;
  EXPECT_EQ(Query("SELECT town FROM location"), (Rows{{"Leeds"}}));
  EXPECT_EQ(Query("SELECT ind_loc_ref, main_location FROM individual_loc ORDER BY 1"),
            (Rows{{"77", "Y"}, {"78", "NULL"}}));
}

struct StepCase {
  const char* name;
  std::vector<std::string> setup;  // statements run before the save
  bool invoice_address;
  int32_t link_to_contact;
  const char* step;  // the end of LastError
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class SaveStepTest : public SaveTest, public ::testing::WithParamInterface<StepCase> {};

// Under the debug switch a failure reports the step marker in hand: "" up to
// the trim, 7 while the action is read, 8 while its writers run, 9 after them.
TEST_P(SaveStepTest, TrappedFailureNamesItsStep) {
  const StepCase& c = GetParam();
  SeedStored();
  for (const std::string& sql : c.setup) Exec(sql);
  SaveForm f = StoredForm();
  f.Town = "York";
  f.InvoiceAddress = c.invoice_address;
  f.LinkToContRef = c.link_to_contact;
  a_.SysDebug(true);
  EXPECT_EQ(Save(a_, f), 0);
  EXPECT_TRUE(a_.LastError.ends_with(std::string("<br>Step: ") + c.step)) << a_.LastError;
}

std::string Set(const std::string& key, const std::string& value) {
  return "INSERT INTO web_config (global_config, setting) VALUES ('" + key + "', '" + value + "')";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStepTest,
    ::testing::Values(
        StepCase{"ReadOnlySettingNoNumber", {Set("globalDisplayAsReadOnly", "yes")}, false, 0, ""},
        StepCase{"PerTypeSettingNoNumber", {Set("globalLocationUpdate_3", "x")}, false, 0, "7"},
        StepCase{"ThresholdNoNumber", {Set("globalNewUpdate", "x")}, false, 0, "8"},
        // The update's member statement fails.
        StepCase{
            "UpdateFails", {Set("globalLocationUpdate_3", "1"), "DROP TABLE member"}, true, 0, "8"},
        StepCase{"FurtherLinkFails", {"DROP TABLE contact_loc"}, false, 31, "9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervox::testing
