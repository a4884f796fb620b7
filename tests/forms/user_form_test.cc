// The personal-details forms: golden outputs for the main mask combinations,
// then the gates (which rows appear), the locks, the in-out Readonly and
// salutation, and the visitor's confirm row. Demo settings: globalTelNoDisp 3
// (two number boxes), globalEmailUpd 1, globalTeleUpd 1, globalPortalEmailUpd
// 0, globalRegConfirmEmail 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms_fixture.h"
#include "forms/golden.h"
#include "mervox/error.h"
#include "mervox/web/scripting_context.h"

namespace mervox::forms_test {
namespace {

using Entry = FormValidator::FieldEntry;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds up to 1022. As view, lock and mandatory mask the bits stand for title 2, forename 4, gender
// 8, telephone 16, fax 32, birth date 64, surname 128, e-mail 256 and NI number 512. Salutation
// (1024) and honours (2048) travel in the separate iAlternate masks.
constexpr int16_t kEveryRow = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512;
// Compared character for character, since tests look for it as a substring and as the marker cell
// of a locked row.
constexpr char kPadlock[] = "<img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">";

// Each test adjusts args_ and builds from it, often several times. A build writes Readonly and
// sSalutation back into the same struct, so a second build starts from what the first one left
// there, and a test that depends on either field must set it again.
class UserFormTest : public FormsTest {
 protected:
  // Every field has a value but no row mask is set, so a test opens just the rows it needs. The
  // apostrophe in the surname shows how quotes reach the html.
  UserFormTest() {
    args_.sfTitle = "Mrs";
    args_.sfForename = "Anne Marie";
    args_.sfSurname = "O'Neil";
    args_.sfDOB = "12-Mar-1970";
    args_.sfGender = "F";
    args_.sfEmail = "anne.oneil@example.org";
    args_.sfTelSTD = "01632";
    args_.sfTelNo = "960123";
    args_.sfTelExt = "204";
    args_.sfFaxSTD = "0118";
    args_.sfFaxNo = "4960000";
    args_.sfNINumber = "QQ123456C";
    args_.sHonours = "OBE";
    args_.oFormValidatorPassed = validator_arg_;
  }
  std::string Build() { return CStr(address_.BuildUser(args_)); }
  std::string BuildVisitor() { return CStr(address_.BuildUserVisitor(args_)); }
  // Every row shown, with type lists, as a new person.
  void EveryRow() {
    args_.detailsbitwise = kEveryRow;
    // These two rows have a mask of their own; kEveryRow does not reach them.
    args_.iAlternateViewBitwise = 1024 | 2048;
    // Each type id occurs in its own list (30 in "30,31,32", 20 in "20,22", 21 in "21"). An empty
    // list or an id below 1 would give a hidden field instead of the type row.
    args_.sfEmailType = 30;
    args_.sfEmailTypeList = "30,31,32";
    args_.sfTelephoneType = 20;
    args_.sfTelephoneTypeList = "20,22";
    args_.sfFaxType = 21;
    args_.sfFaxTypeList = "21";
  }
  // The lists' statements do not order their rows: the golden outputs in list
  // mode keep one honour (OBE) and one title (Mrs) so that no order shows.
  void OneHonourAndTitle() {
    Exec("DELETE FROM lookup WHERE lookup_ref IN (50, 52, 53, 54, 55, 56, 61, 62)");
  }
  // The three lines of a field row's cells.
  static std::string Cells(const std::string& marker, const std::string& label,
                           const std::string& control) {
    return Lines({"   <td class=\"Text\">" + marker + "   </td>",
                  "   <td class=\"Text\">" + label + "&nbsp;&nbsp;   </td>",
                  "   <td class=\"Text\">" + control + "   </td>"});
  }

  // The validator's text control named name in html ("" when there is none).
  static std::string ControlOf(const std::string& html, const std::string& name) {
    // Cutting before the first "/>" keeps the attributes of this one control, so a search for
    // readonly cannot match a neighbouring row.
    const size_t at = html.find("<input type=\"text\" name=\"" + name + "\"");
    return at == std::string::npos ? "" : html.substr(at, html.find("/>", at) - at);
  }

  BuildUserArgs args_;
};

// Surname and e-mail need no view bit, while forename, title and the others stay away although
// they have values. The & of the address is escaped in the html; the apostrophe of the surname is
// not.
TEST_F(UserFormTest, OnlyTheAlwaysRows) {
  args_.sfEmail = "a&b@example.org";
  EXPECT_EQ(Build(),
            Lines({"<tr>"}) +
                Cells("*", "Surname:",
                      "<input type=\"text\" name=\"Surname\" id=\"Surname\" class=\"AnswerText\" "
                      "type=\"text\" maxlength=40 size=40 value=\"O'Neil\" />") +
                Lines({"</tr>", "<tr>"}) +
                Cells("   &nbsp;", "Email:",
                      "<input type=\"text\" name=\"Email\" id=\"Email\" class=\"AnswerText\" "
                      "type=\"text\" maxlength=200 size=40 value=\"a&amp;b@example.org\" />") +
                Lines({"</tr>",
                       "<input type=\"hidden\" name=\"EmailType\" id=\"EmailType\" "
                       "value=\"0\"/>"}));
  // Exactly one entry: the hidden type field is recorded with its value, and the two text boxes
  // leave nothing here.
  EXPECT_THAT(validator_->Fields(), ::testing::ElementsAre(Entry{"EmailType", "0", true}));
  EXPECT_EQ(args_.Readonly, "");
  EXPECT_EQ(args_.sSalutation, "");  // the salutation row is not shown
}

// Golden outputs: a new person with every row open as text boxes (two number
// boxes); the same person locked, in list mode; the visitor form open in list
// mode with one number box.
TEST_F(UserFormTest, GoldenEveryRowOpen) {
  EveryRow();
  args_.mandatorybitwise = 2 | 8 | 16 | 256;
  args_.iAlternateMandBitwise = 1024;
  // The angle brackets bring markup characters into a value, so the golden file also fixes how
  // they are written.
  args_.sfTitle = "<Mrs>";
  ExpectGolden("user_every_row_open.html", Build());
  // The default is made of title and surname and comes back as plain text, with the brackets
  // unescaped.
  EXPECT_EQ(args_.sSalutation, "Dear <Mrs> O'Neil");
}

TEST_F(UserFormTest, GoldenEveryRowLockedInListMode) {
  EveryRow();
  // An existing person gets e-mail and telephone rows through globalEmailUpd and globalTeleUpd,
  // which are both 1 in the demo settings.
  args_.IsUpdate = true;
  args_.readonlybitwise = kEveryRow;
  args_.iAlternateROBitwise = 1024 | 2048;
  args_.iShowHonoursList = 1;
  args_.iShowTitlesList = 1;
  OneHonourAndTitle();
  args_.sSalutation = "Dear Anne";
  // "no" is not a recognised value and would be normalised to an empty string, so the " ReadOnly"
  // found after the build can come only from the locked e-mail row.
  args_.Readonly = "no";
  ExpectGolden("user_every_row_locked_lists.html", Build());
  EXPECT_EQ(args_.Readonly, " ReadOnly");  // the e-mail row locked
  EXPECT_EQ(args_.sSalutation, "Dear Anne");
}

TEST_F(UserFormTest, GoldenVisitorInListModeWithOneNumberBox) {
  SetSetting("globalTelNoDisp", "0");
  EveryRow();
  args_.mandatorybitwise = kEveryRow;
  args_.iShowHonoursList = 1;
  args_.iShowTitlesList = 1;
  OneHonourAndTitle();
  args_.sfTelSTD = "";
  // OneHonourAndTitle leaves OBE alone in the list, so Bart is an honour the person holds but the
  // list does not offer.
  args_.sHonours = "OBE, Bart";
  ExpectGolden("user_visitor_lists_one_box.html", BuildVisitor());
}

// A new person gets both groups of rows whatever the settings say. An update needs Override or the
// setting that applies, and a custom form also needs bit 256 for the e-mail rows, which Override
// does not replace.
TEST_F(UserFormTest, EmailAndTelephoneGates) {
  args_.detailsbitwise = 16;
  struct Case {
    bool is_update, override_, custom, portal;
    int16_t details;
    std::string email_upd, portal_upd, tele_upd;
    bool email_rows, telephone_rows;
  };
  // In the fifth case, for example, a portal update has globalEmailUpd 1 but globalPortalEmailUpd
  // 0: the e-mail rows go, while globalTeleUpd 1 keeps the telephone rows.
  const std::vector<Case> cases = {
      {false, false, false, false, 16, "0", "0", "0", true, true},  // a new person
      {true, false, false, false, 16, "0", "1", "0", false, false},
      {true, true, false, false, 16, "0", "0", "0", true, true},  // Override
      {true, false, false, false, 16, "1", "0", "1", true, true},
      {true, false, false, true, 16, "1", "0", "1", false, true},  // the portal's setting only
      {true, false, false, true, 16, "0", "1", "1", true, true},
      {false, true, true, false, 16, "1", "1", "1", false, true},  // custom without 256
      {true, false, true, false, 16 | 256, "1", "0", "1", true, true},
  };
  for (const Case& c : cases) {
    SetSetting("globalEmailUpd", c.email_upd);
    SetSetting("globalPortalEmailUpd", c.portal_upd);
    SetSetting("globalTeleUpd", c.tele_upd);
    args_.IsUpdate = c.is_update;
    args_.Override = c.override_;
    args_.sfCustom = c.custom;
    args_.IsPortal = c.portal;
    args_.detailsbitwise = c.details;
    // Started after the SetSetting calls, which name both e-mail settings, so that the check on
    // the statements below sees the build alone.
    StartTap();
    const std::string html = Build();
    const std::vector<std::string> sent = Sent();
    // The index of the case. It works because c is a reference into the vector; with a copy the
    // pointer difference would mean nothing.
    const std::string label = std::to_string(&c - cases.data());
    EXPECT_EQ(html.find("name=\"Email\"") != std::string::npos, c.email_rows) << label;
    EXPECT_EQ(html.find("name=\"EmailType\"") != std::string::npos, c.email_rows) << label;
    EXPECT_EQ(html.find("name=\"Telephone\"") != std::string::npos, c.telephone_rows) << label;
    EXPECT_EQ(html.find("name=\"TelephoneType\"") != std::string::npos, c.telephone_rows) << label;
    // The name is left without its closing quote so that it matches every control whose name
    // starts with Fax, the type field included.
    EXPECT_THAT(html, Not(HasSubstr("name=\"Fax")));  // bit 32 is clear
    // One e-mail setting is read: the portal's for a portal page.
    const std::string other = c.portal ? "'globalEmailUpd'" : "'globalPortalEmailUpd'";
    for (const std::string& sql : sent) EXPECT_THAT(sql, Not(HasSubstr(other))) << label;
  }
}

// Case and outer blanks are ignored, an inner blank is not: " READONLY " becomes " ReadOnly", but
// "read only" becomes empty.
TEST_F(UserFormTest, ReadonlyIsNormalisedAndSetByTheLockedEmailRow) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" READONLY ", " ReadOnly"},
      {"readonly", " ReadOnly"},
      {"read only", ""},
      {"", ""},
      {"True", ""},
  };
  for (const auto& [in, out] : cases) {
    args_.Readonly = in;
    Build();
    EXPECT_EQ(args_.Readonly, out) << in;
  }
  args_.readonlybitwise = 256;
  // Normalises to an empty string, so a " ReadOnly" afterwards is the work of the e-mail lock.
  args_.Readonly = "x";
  EXPECT_THAT(Build(), HasSubstr("   <td class=\"Text\">" + std::string(kPadlock) + "   </td>"));
  EXPECT_EQ(args_.Readonly, " ReadOnly");
  args_.sfEmail = "";  // an empty address does not lock
  // The build before left " ReadOnly" here, which would survive normalisation and look like a
  // lock.
  args_.Readonly = "x";
  Build();
  EXPECT_EQ(args_.Readonly, "");
}

TEST_F(UserFormTest, RowsLockOnlyWithAValue) {
  struct Case {
    int16_t bit;
    std::string BuildUserArgs::*value;
    std::string name;
  };
  // For telephone and fax the value that is emptied is the number, but the control examined is
  // another box of the row: the number decides for all of them, even with the dialling code 01632
  // still filled in. Gender is absent because it has no text control; GenderRow covers it.
  const std::vector<Case> cases = {
      {2, &BuildUserArgs::sfTitle, "Title"},         {4, &BuildUserArgs::sfForename, "Forename"},
      {128, &BuildUserArgs::sfSurname, "Surname"},   {64, &BuildUserArgs::sfDOB, "DOB"},
      {256, &BuildUserArgs::sfEmail, "Email"},       {512, &BuildUserArgs::sfNINumber, "NINumber"},
      {16, &BuildUserArgs::sfTelNo, "TelephoneStd"}, {32, &BuildUserArgs::sfFaxNo, "FaxExt"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, because the build writes into its arguments and the value is
    // emptied further down.
    BuildUserArgs args = args_;
    args.detailsbitwise = kEveryRow;
    args.readonlybitwise = c.bit;
    const std::string locked = CStr(address_.BuildUser(args));
    EXPECT_THAT(ControlOf(locked, c.name), HasSubstr(" readonly ")) << c.name;
    EXPECT_THAT(locked, HasSubstr(kPadlock)) << c.name;

    // The lock bit stays set and only the value goes. In the Email case this build also starts
    // with the " ReadOnly" written back by the first one, which must not lock the row either.
    args.*c.value = "";
    const std::string open = CStr(address_.BuildUser(args));
    EXPECT_THAT(ControlOf(open, c.name), Not(HasSubstr(" readonly "))) << c.name;
    EXPECT_THAT(open, Not(HasSubstr(kPadlock))) << c.name;
  }
}

TEST_F(UserFormTest, GenderRow) {
  args_.detailsbitwise = 8;
  args_.readonlybitwise = 8;
  // A locked gender is shown as a word, and the hidden field beside it still posts the value.
  EXPECT_THAT(Build(), HasSubstr(Cells(kPadlock, "Gender:",
                                       "Female<input type=\"hidden\" name=\"Gender\" id=\"Gender\" "
                                       "value=\"F\"/>")));
  args_.sfGender = "X";  // locked, and neither M nor F: an empty cell, no hidden field
  // Drops the fields recorded by the first build; otherwise its Gender "F" would precede the two
  // entries expected below.
  validator_->Class_Initialize();
  EXPECT_THAT(Build(), HasSubstr(Cells(kPadlock, "Gender:", "")));
  // Nothing is sent under the name, so nothing may come back under it.
  EXPECT_THAT(validator_->Fields(),
              ::testing::ElementsAre(Entry{"Gender", "", true}, Entry{"EmailType", "0", true}));
  args_.readonlybitwise = 0;
  // The comparison is case-sensitive, so neither button is checked.
  args_.sfGender = "m";  // matches neither radio button
  EXPECT_THAT(Build(), HasSubstr(Cells(
                           "&nbsp;", "Gender:",
                           "<input class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" "
                           "name=\"Gender\" value=\"M\"> Male&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input "
                           "class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" name=\"Gender\" "
                           "value=\"F\"> Female")));
}

TEST_F(UserFormTest, LockedGenderOtherThanMOrFRefusesAPostedGender) {
  // Connection and Securita come before the build and Commit after it, so that the stored form
  // holds the fields the build recorded.
  validator_->Connection(Variant(connection_string()));
  validator_->Securita(Variant(int32_t{7}));
  args_.detailsbitwise = 8;
  args_.readonlybitwise = 8;
  args_.sfGender = "m";
  EXPECT_THAT(Build(), HasSubstr(Cells(kPadlock, "Gender:", "")));
  validator_->Commit();
  // Plays the page that receives the form: each call makes a new request and a new validator, tied
  // to the stored form by FormGuid and given the same Securita number, 7. It returns "valid" or
  // the reason for refusal.
  auto post = [&](const std::vector<std::pair<std::string, std::string>>& extra) {
    auto request = std::make_shared<web::Request>();
    request->AddFormField("FormGuid", validator_->sFormGuid);
    request->AddFormField("Surname", "O'Neil");
    request->AddFormField("Email", "anne.oneil@example.org");
    request->AddFormField("EmailType", "0");
    for (const auto& [name, value] : extra) request->AddFormField(name, value);
    auto checker = std::make_shared<FormValidator>();
    checker->OnStartPage(std::make_shared<web::ScriptingContext>(request));
    checker->Securita(Variant(int32_t{7}));
    Variant reason = std::string();
    const bool valid = checker->IsValid(reason);
    return valid ? std::string("valid") : CStr(reason);
  };
  // The form was recorded with an empty Gender, so leaving the field out passes. Any value is
  // refused, even the person's own "m", and the reason names the field and what was posted.
  EXPECT_EQ(post({}), "valid");
  EXPECT_EQ(post({{"Gender", "F"}}), "Gender F (single)");
  EXPECT_EQ(post({{"Gender", "m"}}), "Gender m (single)");
}

TEST_F(UserFormTest, SalutationAndHonoursLocks) {
  args_.iAlternateViewBitwise = 1024 | 2048;
  args_.iAlternateROBitwise = 1024 | 2048;
  // Names the honours alone, so an empty salutation would get no such exception.
  args_.iEditableIfEmptybitwise = 2048;
  args_.iShowHonoursList = 1;
  args_.sSalutation = "Dear Anne";
  // A forename locks both; honours held keep the honours locked too.
  std::string html = Build();
  EXPECT_THAT(html, HasSubstr("name=\"Salutation\" id=\"Salutation\" class=\"AnswerText\" "
                              "type=\"text\" maxlength=40 size=40 readonly "));
  EXPECT_THAT(html, HasSubstr("disabled  value=\"OBE\"  checked"));
  EXPECT_THAT(html, Not(HasSubstr("HonoursOther")));
  // Without honours the row stays editable and the Other Honours row follows.
  args_.sHonours = "";
  html = Build();
  EXPECT_THAT(html, Not(HasSubstr("disabled")));
  EXPECT_THAT(html,
              HasSubstr(Lines({"<tr>",
                               "   <td class=\"Text\"></td>   <td class=\"Text\">Other "
                               "Honours:&nbsp;&nbsp;   </td>",
                               "   <td class=\"Text\"><input type=\"text\" name=\"HonoursOther\" "
                               "id=\"HonoursOther\" class=\"AnswerText\" type=\"text\" "
                               "maxlength=200 size=200 value=\"\" />",
                               "   </td>", "</tr>"})));
  // No forename: nothing locks.
  args_.sfForename = "";
  // Honours are held again, yet the row stays open: without a forename neither the lock mask nor
  // the held value counts.
  args_.sHonours = "OBE";
  html = Build();
  EXPECT_THAT(html, Not(HasSubstr("readonly")));
  EXPECT_THAT(html, HasSubstr("HonoursOther"));
}

// The forename plays no part in the default: "Mr" and "O'Brien" give "Dear Mr O'Brien".
TEST_F(UserFormTest, DefaultSalutationIsWrittenBackAsShown) {
  args_.iAlternateViewBitwise = 1024;
  args_.sfTitle = "Mr";
  args_.sfSurname = "O'Brien";
  const std::string html = Build();
  EXPECT_EQ(args_.sSalutation, "Dear Mr O'Brien");
  EXPECT_THAT(html, HasSubstr("value=\"Dear Mr O'Brien\""));
}

TEST_F(UserFormTest, TypeRowsAndTheConfirmRow) {
  args_.detailsbitwise = 16;
  args_.sfEmailTypeList = "30,31,32";
  args_.sfEmailType = 0;  // below 1: the hidden field although a list is given
  // An id from the list gives a real select. The chosen type, 22, is marked selected, and the
  // options need not follow the order of the list "20,22".
  args_.sfTelephoneType = 22;
  args_.sfTelephoneTypeList = "20,22";
  const std::string html = BuildVisitor();
  EXPECT_THAT(html, HasSubstr("<input type=\"hidden\" name=\"EmailType\" id=\"EmailType\" "
                              "value=\"0\"/>\r\n"));
  EXPECT_THAT(html, HasSubstr(Lines({"<tr>", "   <td class=\"Text\">         *   </td>",
                                     "   <td class=\"Text\">Telephone Type&nbsp;&nbsp;   </td>",
                                     "   <td class=\"Text\"><select class=\"AnswerText\" "
                                     "id=\"TelephoneType\" name=\"TelephoneType\">",
                                     "\t<option value=\"22\" selected>Mobile</option>",
                                     "\t<option value=\"20\">Telephone</option>",
                                     "</select>   </td>", "  </tr>"})));
  EXPECT_THAT(html,
              HasSubstr(Lines({"<tr>", "   <td class=\"Text\">*   </td>",
                               "   <td class=\"Text\">Confirm Email:&nbsp;&nbsp;   </td>",
                               "   <td class=\"Text\"><input class=\"AnswerText\" type=\"text\" "
                               "id=\"ConfirmEmail\" name=\"ConfirmEmail\" maxlength=200 "
                               "size=40>   </td>",
                               "</tr>"})));
  // The same arguments through BuildUser show no confirm row; it belongs to the visitor form.
  EXPECT_THAT(Build(), Not(HasSubstr("ConfirmEmail")));
  // No e-mail rows, no confirm row.
  args_.IsUpdate = true;
  // Takes effect only together with IsUpdate, since a new person gets the e-mail rows whatever
  // this setting says.
  SetSetting("globalEmailUpd", "0");
  EXPECT_THAT(BuildVisitor(), Not(HasSubstr("ConfirmEmail")));
}

TEST_F(UserFormTest, OneNumberBoxWithoutDiallingCode) {
  // An empty setting gives one number box, with no separate box for the dialling code.
  SetSetting("globalTelNoDisp", "");
  args_.detailsbitwise = 16;
  args_.sfTelSTD = "";
  const std::string html = Build();
  EXPECT_THAT(html, HasSubstr("<td class=\"Text\">Telephone:&nbsp;&nbsp;   </td>"));
  EXPECT_THAT(html, HasSubstr("id=\"Telephone\" class=\"AnswerDateTime\" maxlength=18 size=40 "
                              "value=\"960123\" />"));
  EXPECT_THAT(html, Not(HasSubstr("TelephoneStd")));
}

TEST_F(UserFormTest, ValidatorIsRequired) {
  args_.oFormValidatorPassed = Variant();
  // Given without the leading blank, so that the write-back shows even though the build ends in an
  // error.
  args_.Readonly = "ReadOnly";
  EXPECT_AUTOMATION_ERROR(Build(), kErrTypeMismatch);
  EXPECT_EQ(args_.Readonly, " ReadOnly");  // normalised before the validator is taken
}

}  // namespace
}  // namespace mervox::forms_test
