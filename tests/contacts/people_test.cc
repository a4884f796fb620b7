// Individuals, contacts and organisations: the statements, the rows left
// behind, the derived names, the main-contact flags and the written-back values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "contacts/names_internal.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/text.h"

namespace mervox::testing {
namespace {

using Strings = std::vector<std::string>;

// Runs the address writers for individuals, contacts and organisations, then checks three things:
// the statements sent, the rows stored and the values written back into the argument structs. A
// writer derives names and flags from its arguments and from stored templates, inserts the main
// row, and for individuals and organisations adds a member row under the new reference. Templates,
// refusal rules and earlier rows must therefore be in place before the writer is called, and
// StartTap comes after that setup so that it stays out of the expected statements.
class PeopleTest : public LocationsTest {
 protected:
  void DemoTemplates() {
    Exec(
        "INSERT INTO app_profile (section, entry, value) VALUES "
        "('LabelName', 'Salutation', 'Dear <Title> <Surname>'), "
        "('LabelName', 'KnownAs', '<Forename1>'), "
        "('LabelName', 'Label', '<Title> <Initials> <Surname> <Honours>')");
  }
  // The statement of sent that starts with head.
  static std::string SentStarting(const Strings& sent, const std::string& head) {
    for (const std::string& sql : sent) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the first match wins.
      if (sql.rfind(head, 0) == 0) return sql;
    }
    // A readable placeholder makes the failed comparison show that no statement matched.
    return "(none)";
  }
  Strings Contact(int32_t ref) {
    // Tests compare this list as a whole or by index, so the column order matters: main_contact is
    // 6 and main_organisation is 7. An unknown reference gives an empty list, which must not be
    // indexed.
    Rows rows = Query(
        "SELECT organisation_ref, individual_ref, job_title, display_name, valid_from, valid_to, "
        "main_contact, main_organisation, exclude_direct_m, rank FROM contact WHERE contact_ref "
        "= " +
        std::to_string(ref));
    return rows.empty() ? Strings{} : rows[0];
  }
  // A contact row of the organisation and person with both main flags set.
  void MainContact(int32_t ref, int32_t organisation, int32_t individual,
                   const std::string& valid_to = "NULL") {
    // valid_to is inserted as raw SQL, so a date has to bring its own quotes while the default
    // NULL has none.
    Exec(
        "INSERT INTO contact (contact_ref, organisation_ref, individual_ref, valid_from, "
        "valid_to, main_contact, main_organisation) VALUES (" +
        std::to_string(ref) + ", " + std::to_string(organisation) + ", " +
        std::to_string(individual) + ", '2020-01-01 00:00:00', " + valid_to + ", 'Y', 'Y')");
  }
};

TEST(GenderFromTitle, WholeTitlesOnly) {
  // Case does not matter and one closing dot is allowed, but the title must match as a whole.
  // Fragments such as "R" or ".", and "Mr|Mrs" with its bar, give no gender.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Mr", "M"},     {"mr.", "M"},   {"SIR", "M"},  {"Lord", "M"},  {"master", "M"},
      {"Mrs", "F"},    {"MRS.", "F"},  {"Miss", "F"}, {"miss.", "F"}, {"Ms", "F"},
      {"ms.", "F"},    {"Madam", "F"}, {"lady", "F"}, {"Dr", ""},     {"R", ""},
      {"D", ""},       {"M", ""},      {".", ""},     {"S", ""},      {"Mr|Mrs", ""},
      {"Mistress", ""}};
  for (const auto& [title, gender] : cases)
    EXPECT_EQ(names::GenderFromTitle(title), gender) << title;
}

TEST_F(PeopleTest, IndividualWithEveryColumn) {
  AddIndividualArgs args;
  args.Status = 2;
  args.Title = "Mrs";
  args.Forenames = "Anne Marie";
  args.Surname = "O'Neil";
  args.Honours = "OBE";
  args.DateOfBirth = "1970-03-12";
  args.Comments = "Met at the 2023 conference";
  args.PreviousSurname = "Smith";
  args.Overseas = "N";
  args.ExlcudeDirectMailing = "Y";
  args.IndividualType = 3;
  args.NINumber = "QQ123456C";
  StartTap();
  EXPECT_EQ(a_.AddIndividual(args), 1);
  Strings sent = Sent();
  // Looked up by its head instead of its position, so statements sent before the insert do not
  // affect the check.
  EXPECT_EQ(SentStarting(sent, "SET NOCOUNT ON"),
            Corpus("address-individual-insert-full-identity-batch"));
  EXPECT_EQ(sent.back(),
            "INSERT INTO member (individual_ref, account_name) VALUES (1,'Mrs O''Neil')");
  // LastSql differs from the statement sent by one character: the closing parenthesis is absent.
  EXPECT_EQ(a_.LastSql,
            "INSERT INTO member (individual_ref, account_name) VALUES (1,'Mrs O''Neil'");
  // No gender was given, so "Mrs" supplies F, which is also written back. Forenames comes back cut
  // to "Anne" because the known-as step writes to it.
  EXPECT_EQ(args.Gender, "F");
  EXPECT_EQ(args.Forenames, "Anne");
  EXPECT_EQ(Query("SELECT individual_ref, account_name FROM member"), (Rows{{"1", "Mrs O'Neil"}}));
}

TEST_F(PeopleTest, DerivedNamesUseTheFirstForenameAfterTheKnownAsName) {
  DemoTemplates();
  AddIndividualArgs args;
  args.Title = "Dr";
  args.Forenames = "Anne Marie";
  args.Surname = "Jones";
  args.Honours = "CBE";
  const int32_t ref = a_.AddIndividual(args);
  // The individual row keeps the full forenames and the initials "A M", both taken before the
  // known-as step shortens the forenames. The label is made afterwards, so its <Initials> sees
  // just "Anne" and gives "Dr A Jones CBE". "Dr" settles no gender, hence NULL.
  EXPECT_EQ(Query("SELECT forenames, initials, known_as, salutation, label_name, gender FROM "
                  "individual WHERE individual_ref = " +
                  std::to_string(ref)),
            (Rows{{"Anne Marie", "A M", "Anne", "Dear Dr Jones", "Dr A Jones CBE", "NULL"}}));
  EXPECT_EQ(Value("SELECT account_name FROM member WHERE individual_ref = " + std::to_string(ref)),
            "Dr A Jones CBE");
  EXPECT_EQ(args.Forenames, "Anne");
  EXPECT_EQ(args.Gender, "");
}

TEST_F(PeopleTest, InitialsTakeACharacterOutsideTheBmpWhole) {
  DemoTemplates();
  AddIndividualArgs args;
  args.Forenames = "𠮷田 太郎";
  args.Surname = "Yoshida";
  const int32_t ref = a_.AddIndividual(args);
  const Rows rows = Query("SELECT initials, label_name FROM individual WHERE individual_ref = " +
                          std::to_string(ref));
  // The stored initials cover both forenames, the label just the first. The empty title and
  // honours leave no blanks at the ends of the label.
  EXPECT_EQ(rows, (Rows{{"𠮷 太", "𠮷 Yoshida"}}));
  for (const std::string& value : rows.at(0)) EXPECT_TRUE(text::IsValidUtf8(value)) << value;
}

TEST_F(PeopleTest, LongSurnameFitsItsSalutation) {
  DemoTemplates();  // "Dear <Title> <Surname>": 45 characters here
  AddIndividualArgs args;
  args.Title = "Mr";
  args.Surname = "Montgomery-Fortescue-Vanderbilt-Smyth";
  ASSERT_EQ(args.Surname.size(), 37u);
  // "Dear Mr " is 8 characters and the surname 37; all 45 must be stored uncut.
  const int32_t ref = a_.AddIndividual(args);
  ASSERT_NE(ref, 0) << a_.LastSql;
  EXPECT_EQ(
      Value("SELECT salutation FROM individual WHERE individual_ref = " + std::to_string(ref)),
      "Dear Mr " + args.Surname);
}

// Every part at its full width, each named once by every template: the derived
// names, the member's account name and the contact's display name are stored.
TEST_F(PeopleTest, DerivedNamesOfFullWidthPartsAreStored) {
  const std::string every_part = "<Title> <Forename1> <Forenames> <Initials> <Surname> <Honours>";
  Exec(
      "INSERT INTO app_profile (section, entry, value) VALUES "
      "('LabelName', 'Salutation', 'Dear " +
      every_part + ", with kind regards'), ('LabelName', 'KnownAs', 'Known as " + every_part +
      "'), ('LabelName', 'Label', '<Known As> / " + every_part + "')");
  AddIndividualArgs args;
  args.Title = std::string(38, 't') + "Mr";
  args.Forenames = "a b c d e f g h i j k l m n o p q r s tt";  // initials of 39 units
  args.Surname = std::string(40, 's');
  // Fifty times OBE with 49 blanks makes 199 characters; the resize below adds one x to reach 200.
  for (int i = 0; i < 50; ++i) args.Honours += i == 0 ? "OBE" : " OBE";
  args.Honours.resize(200, 'x');
  ASSERT_EQ(args.Forenames.size(), 40u);
  const int32_t ref = a_.AddIndividual(args);
  ASSERT_NE(ref, 0) << a_.LastSql;
  const Rows rows = Query(
      "SELECT length(initials), length(known_as), length(salutation), length(label_name) FROM "
      "individual WHERE individual_ref = " +
      std::to_string(ref));
  // Known-as: 9 for "Known as " plus parts of 40, 1, 40, 39, 40 and 200 with 5 blanks, 374 in all.
  // After that step the forenames and their initials are one character each, so the parts come to
  // 288: the salutation is 5 + 288 + 19 = 312. The label builds its own known-as name from the
  // shortened forenames, 9 + 288 = 297, and adds 3 and another 288, which makes 588.
  EXPECT_EQ(rows, (Rows{{"39", "374", "312", "588"}}));
  EXPECT_EQ(Value("SELECT length(account_name) FROM member WHERE individual_ref = " +
                  std::to_string(ref)),
            "588");
  Exec("INSERT INTO organisation (organisation_ref, company_name) VALUES (7, 'Acme')");
  AddContactArgs contact;
  contact.organisationRef = 7;
  contact.individualRef = ref;
  const int32_t contact_ref = a_.AddContact(contact);
  ASSERT_NE(contact_ref, 0) << a_.LastSql;
  // The display name is copied from the individual's label, so its column has to hold the same 588
  // characters.
  EXPECT_EQ(Value("SELECT length(display_name) FROM contact WHERE contact_ref = " +
                  std::to_string(contact_ref)),
            "588");
}

TEST_F(PeopleTest, IndividualWithoutNamesAndWithAGivenSalutation) {
  AddIndividualArgs unnamed;
  StartTap();
  EXPECT_EQ(a_.AddIndividual(unnamed), 1);
  // Without any name no template is looked up: the insert and the member row are the whole
  // traffic, and the account name is null, not an empty string.
  EXPECT_EQ(Sent(), (Strings{Corpus("address-individual-insert-unnamed-identity-batch"),
                             "INSERT INTO member (individual_ref, account_name) VALUES (1,null)"}));

  AddIndividualArgs given;
  given.Status = 1;
  given.Title = "Dr";
  given.Forenames = "Rajesh";
  given.Surname = "Patel";
  given.Gender = "M";
  given.Salutation = "Dear Raj";
  StartTap();
  EXPECT_EQ(a_.AddIndividual(given), 2);
  EXPECT_EQ(SentStarting(Sent(), "SET NOCOUNT ON"),
            Corpus("address-individual-insert-given-salutation-identity-batch"));
  // A gender given is kept whatever the title says.
  given.Title = "Mrs";
  // "Mrs" would give F, so an X that survives shows that the title was not consulted.
  given.Gender = "X";
  a_.AddIndividual(given);
  EXPECT_EQ(given.Gender, "X");
}

TEST_F(PeopleTest, RejectedIndividualGivesZeroAndNoMemberRow) {
  RefuseUnless("individual", "surname IS NULL OR surname <> 'Refused'");
  AddIndividualArgs args;
  args.Surname = "Refused";
  EXPECT_EQ(a_.AddIndividual(args), 0);
  // The member row needs the new individual's reference, so a refused insert ends the work before
  // it.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM member"), "0");
  // LastSql holds the plain insert, without the SET NOCOUNT ON head of the batch that is sent.
  EXPECT_EQ(a_.LastSql.rfind("INSERT INTO individual (", 0), 0u) << a_.LastSql;
  // The writer traps nothing, so the debug switch leaves LastError alone.
  a_.SysDebug(true);
  EXPECT_EQ(a_.AddIndividual(args), 0);
  EXPECT_EQ(a_.LastError, "");
}

// Each writer is one unit of work: nothing it did stays when a later statement fails.
TEST_F(PeopleTest, NothingHalfWritten) {
  // The label template below makes the account name equal to the surname. The individual row is
  // therefore accepted and the refusal strikes at the second insert, the member row.
  RefuseUnless("member", "account_name IS NULL OR account_name <> 'Refused'");
  AddIndividualArgs person;
  person.Surname = "Refused";
  person.Salutation = "x";
  Exec(
      "INSERT INTO app_profile (section, entry, value) VALUES ('LabelName', 'Label', "
      "'<Surname>')");
  // A refused member row raises an error, whereas a refused individual row gives 0; in both cases
  // no individual may remain.
  EXPECT_AUTOMATION_ERROR(a_.AddIndividual(person), db::kDbErrStatement);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM individual"), "0");

  RefuseUnless("contact", "job_title IS NULL OR job_title <> 'Refused'");
  // Contact 1 holds the main flag that the new contact asks for. The writer clears it before its
  // own insert, so the refused insert must also bring that flag back.
  MainContact(1, 7, 12);
  AddContactArgs contact;
  contact.organisationRef = 7;
  contact.individualRef = 12;
  contact.MainContact = "Y";
  contact.JobTitle = "Refused";
  EXPECT_EQ(a_.AddContact(contact), 0);
  EXPECT_EQ(Query("SELECT contact_ref, main_contact FROM contact"), (Rows{{"1", "Y"}}));
}

TEST_F(PeopleTest, FirstContactBecomesMainBothWays) {
  Exec("INSERT INTO individual (individual_ref, label_name) VALUES (12, 'Mrs O''Neil')");
  AddContactArgs args;
  args.organisationRef = 7;
  args.individualRef = 12;
  args.JobTitle = "Head of Members' Services";
  args.ContactStatus = 1;
  args.ContactType = 2;
  // This is run as an SQL expression, not stored as text; the row below shows the fixture's fixed
  // time.
  args.ValidFrom = "GETDATE()";
  args.Rank = 1;
  StartTap();
  const int32_t ref = a_.AddContact(args);
  // The order is fixed: both counts decide the flags, the resets clear the flags held by others,
  // the label is read for the display name, and the insert comes last. The resets are sent even
  // though no contact exists yet.
  EXPECT_EQ(Sent(), (Strings{Corpus("address-contact-main-contact-count"),
                             Corpus("address-contact-main-organisation-count"),
                             Corpus("address-contact-main-organisation-reset"),
                             Corpus("address-contact-main-contact-reset"),
                             Corpus("address-contact-label-name"),
                             Corpus("address-contact-insert-main-identity-batch")}));
  EXPECT_EQ(a_.LastSql, Corpus("address-contact-insert-main"));
  // Neither flag was given; with no current main on either side both become Y, and the caller sees
  // that in the struct.
  EXPECT_EQ(args.MainContact, "Y");
  EXPECT_EQ(args.MainOrganisation, "Y");
  EXPECT_EQ(args.DisplayName, "Mrs O'Neil");
  EXPECT_EQ(Contact(ref), (Strings{"7", "12", "Head of Members' Services", "Mrs O'Neil",
                                   "05/03/2024 10:30:00", "NULL", "Y", "Y", "N", "1"}));
}

TEST_F(PeopleTest, LaterContactsAndTheMainFlags) {
  MainContact(1, 7, 12);
  MainContact(2, 7, 15, "'2021-01-01 00:00:00'");  // ended, still flagged
  MainContact(3, 8, 12);
  // Both have a current main already: nothing is set or reset.
  AddContactArgs plain;
  plain.organisationRef = 7;
  plain.individualRef = 16;
  plain.ExcludeDirectM = "Y";
  plain.ValidFrom = "2024-01-01";
  plain.ValidTo = "2024-12-31";
  // Gives person 16 a main organisation already, as contact 1 gives organisation 7 a main contact.
  // Without this row the new contact would be made main on the person's side.
  Exec(
      "INSERT INTO contact (contact_ref, organisation_ref, individual_ref, main_organisation) "
      "VALUES (4, 9, 16, 'Y')");
  const int32_t first = a_.AddContact(plain);
  EXPECT_EQ(plain.MainContact, "");
  EXPECT_EQ(plain.MainOrganisation, "");
  EXPECT_EQ(plain.DisplayName, "");  // no individual row: display_name null
  EXPECT_EQ(Contact(first), (Strings{"7", "16", "NULL", "NULL", "01/01/2024", "31/12/2024", "NULL",
                                     "NULL", "Y", "0"}));

  // "y" takes the flag from every row of the organisation, ended ones included.
  AddContactArgs main;
  main.organisationRef = 7;
  main.individualRef = 12;
  main.MainContact = "y";
  // An explicit "n" keeps this side out of it: the new row stores NULL and the person's other rows
  // keep their main_organisation flag.
  main.MainOrganisation = "n";
  const int32_t second = a_.AddContact(main);
  EXPECT_EQ(main.MainContact, "y");
  // Contacts 1 and 2 belong to organisation 7 and lose main_contact; contact 3 belongs to
  // organisation 8 and keeps it, though it is for the same person.
  EXPECT_EQ(Query("SELECT contact_ref, main_contact, main_organisation FROM contact WHERE "
                  "contact_ref IN (1, 2, 3) ORDER BY contact_ref"),
            (Rows{{"1", "NULL", "Y"}, {"2", "NULL", "Y"}, {"3", "Y", "Y"}}));
  // The lower-case "y" is stored as Y, while the struct keeps what the caller wrote.
  EXPECT_EQ(Contact(second)[6], "Y");
  EXPECT_EQ(Contact(second)[7], "NULL");
}

TEST_F(PeopleTest, OrganisationWithOnlyItsNameAndInFull) {
  StartTap();
  EXPECT_EQ(a_.AddOrganisation("O'Brien & Sons Ltd", "", "", 4, 1, "", "", "Y"), 1);
  EXPECT_EQ(Sent(),
            (Strings{Corpus("address-organisation-insert-name-only-identity-batch"),
                     "INSERT INTO member (organisation_ref, account_name) VALUES (1, 'O''Brien & "
                     "Sons Ltd')"}));
  EXPECT_EQ(a_.LastSql,
            "INSERT INTO member (organisation_ref, account_name) VALUES (1, 'O''Brien & Sons Ltd'");
  // An empty trading name and an empty label both fall back to the company name, so all three
  // columns agree.
  EXPECT_EQ(Query("SELECT company_name, trading_as, label_name FROM organisation"),
            (Rows{{"O'Brien & Sons Ltd", "O'Brien & Sons Ltd", "O'Brien & Sons Ltd"}}));

  StartTap();
  // Three different names show which one reaches the member row: the label, not the company or
  // trading name.
  EXPECT_EQ(a_.AddOrganisation("Acme Widgets Limited", "Acme Widgets", "Acme Widgets (Accounts)", 0,
                               0, "Imported from the 2019 list", "Y", "y", "Y"),
            2);
  EXPECT_EQ(Sent(), (Strings{Corpus("address-organisation-insert-full-identity-batch"),
                             "INSERT INTO member (organisation_ref, account_name) VALUES (2, "
                             "'Acme Widgets (Accounts)')"}));
}

TEST_F(PeopleTest, RejectedOrganisationGivesZeroAndNoMemberRow) {
  RefuseUnless("organisation", "company_name <> 'Refused Ltd'");
  EXPECT_EQ(a_.AddOrganisation("Refused Ltd"), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM member"), "0");
  // The last text is still the organisation insert, so no member statement was built after the
  // refusal.
  EXPECT_EQ(a_.LastSql.rfind("INSERT INTO organisation (", 0), 0u);
}

}  // namespace
}  // namespace mervox::testing
