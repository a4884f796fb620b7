// The company form: golden outputs for an open and a locked form, the gates of
// the e-mail and number rows, the lock table, the in-out Readonly, the type,
// status and head-count rows, and a tampered locked number refused on the way
// back. Demo settings: globalTelNoDisp 3 (two boxes), globalEmailUpd and
// globalTeleUpd 1; organisation types 6 and 7, statuses 1 and 2.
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

// Bits 8 and 512 are left out on purpose: TwoBoxNumbersAndTheirScripts uses them to hide the
// extension boxes, which the two golden pages should keep. The sum is 6514, which fits the 16-bit
// mask.
constexpr int16_t kEveryRow = 2 | 16 | 32 | 64 | 256 | 2048 | 4096;
// Compared as a substring of the page, so attribute order, quoting and spacing must match the
// builder's markup byte for byte.
constexpr char kPadlock[] = "<img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">";

// Holds one argument set with a value for every field the rows show, while the masks stay at their
// defaults. A test changes only the masks, lists and settings it is about, calls Build, and then
// reads the HTML, the written-back args_.Readonly or the fields registered in validator_.
class CompanyFormTest : public FormsTest {
 protected:
  CompanyFormTest() {
    args_.sfCompanyName = "Riverside Widgets Ltd";
    args_.sfEmail = "info@riverside-widgets.example.com";
    args_.sfTelSTD = "0118";
    args_.sfTelNo = "4960001";
    args_.sfTelExt = "12";
    args_.sfFaxSTD = "0118";
    args_.sfFaxNo = "4960000";
    args_.sfParentName = "Riverside Group";
    args_.ParentRef = 3;
    args_.sfOrgType = "Limited company";
    args_.sfOrgTypeRef = 6;
    args_.sfOrgSts = "Active";
    args_.sfOrgStsRef = 1;
    args_.iHeadCount = 42;
    // The fixture's validator goes in with the arguments, so what a build registers can be read
    // afterwards through validator_->Fields().
    args_.oFormValidatorPassed = validator_arg_;
  }
  // Passes args_ itself, not a copy: BuildCompany writes Readonly back into it. A second Build in
  // the same test therefore starts from the first one's result unless Readonly is set again.
  std::string Build() { return CStr(address_.BuildCompany(args_)); }
  // Picks current types that occur in their own lists, such as 32 in "30,32" and 21 in "21". The
  // organisation type 6 and status 1 set by the constructor are likewise in "6,7" and "1,2".
  void EveryRow() {
    args_.detailsbitwise = kEveryRow;
    args_.showParent = 1;
    args_.sfEmailType = 32;
    args_.sfEmailTypeList = "30,32";
    args_.sfTelephoneType = 20;
    args_.sfTelephoneTypeList = "20,22";
    args_.sfFaxType = 21;
    args_.sfFaxTypeList = "21";
    args_.sfOrgTypeList = "6,7";
    args_.sfOrgStsList = "1,2";
  }
  // The validator's text control named name in html ("" when there is none).
  static std::string ControlOf(const std::string& html, const std::string& name) {
    // Matches only controls that begin with type and then name, and cuts before the closing "/>".
    // The two-box number inputs begin with class, so they are not found here.
    const size_t at = html.find("<input type=\"text\" name=\"" + name + "\"");
    return at == std::string::npos ? "" : html.substr(at, html.find("/>", at) - at);
  }

  BuildCompanyArgs args_;
};

TEST_F(CompanyFormTest, GoldenEveryRowOpenInTwoBoxes) {
  EveryRow();
  args_.mandatorybitwise = 2 | 16 | 64 | 256;
  // Bit 1024 opens the head count instead of locking a row, so no lock is in force and Readonly
  // comes back empty.
  args_.readonlybitwise = 1024;
  ExpectGolden("company_every_row_open.html", Build());
  EXPECT_EQ(args_.Readonly, "");
}

TEST_F(CompanyFormTest, GoldenEveryRowLockedInOneBox) {
  SetSetting("globalTelNoDisp", "0");
  EveryRow();
  // On an update the e-mail and number rows depend on their settings; the demo value 1 of both
  // keeps them on the page.
  args_.IsUpdate = true;
  args_.readonlybitwise = 2 | 4 | 16 | 32 | 128 | 256;
  // Mixed case and outer blanks are there to be normalised: the value comes back as " ReadOnly",
  // with one leading blank.
  args_.Readonly = " readONLY ";
  ExpectGolden("company_every_row_locked_one_box.html", Build());
  EXPECT_EQ(args_.Readonly, " ReadOnly");
}

// With both update settings at 0 an update drops the e-mail and number rows, which leaves the name
// row and the hidden key 3. The whole output is compared, so an extra row would fail. The name is
// starred without a mandatory bit, and its ampersand is escaped while the apostrophe stays as it
// is.
TEST_F(CompanyFormTest, OnlyTheNameAndTheParentKey) {
  args_.IsUpdate = true;
  SetSetting("globalEmailUpd", "0");
  SetSetting("globalTeleUpd", "0");
  args_.sfCompanyName = "O'Brien & Sons";
  EXPECT_EQ(
      Build(),
      Lines({"<tr>", "   <td class=\"Text\">*   </td>",
             "   <td class=\"Text\">Company/Organisation Name:&nbsp;&nbsp;   </td>",
             "   <td class=\"Text\"><input type=\"text\" name=\"CompanyName\" "
             "id=\"CompanyName\" class=\"AnswerText\" maxlength=40 size=40 value=\"O'Brien "
             "&amp; Sons\" />   </td>",
             "</tr>", "<input type=\"hidden\" name=\"parentref\" id=\"parentref\" value=\"3\"/>"}));
}

// The cases add up to two conditions. A new record, Override or the row's own update setting lets
// a row through; a custom form also needs bit 256 for the e-mail row. Case 5, for example, has
// Override and both settings on, yet loses the e-mail row because it is custom with only bit 16.
TEST_F(CompanyFormTest, EmailAndNumberGates) {
  struct Case {
    bool is_update, override_, custom;
    int16_t details;
    std::string email_upd, tele_upd;
    bool email_rows, number_rows;
  };
  const std::vector<Case> cases = {
      {false, false, false, 16, "0", "0", true, true},
      {true, false, false, 16, "0", "0", false, false},
      {true, true, false, 16, "0", "0", true, true},
      {true, false, false, 16, "1", "0", true, false},
      {true, false, false, 16, "0", "1", false, true},
      {false, true, true, 16, "1", "1", false, true},  // custom without 256
      {true, false, true, 16 | 256, "1", "1", true, true},
  };
  for (const Case& c : cases) {
    SetSetting("globalEmailUpd", c.email_upd);
    SetSetting("globalTeleUpd", c.tele_upd);
    args_.IsUpdate = c.is_update;
    args_.Override = c.override_;
    args_.sfCustom = c.custom;
    args_.detailsbitwise = c.details;
    const std::string html = Build();
    // The index of the case, taken from its address. This works only while c is a reference into
    // the vector; a copy would have an unrelated address.
    const std::string label = std::to_string(&c - cases.data());
    EXPECT_EQ(html.find("name=\"Email\"") != std::string::npos, c.email_rows) << label;
    EXPECT_EQ(html.find("name=\"EmailType\"") != std::string::npos, c.email_rows) << label;
    EXPECT_EQ(html.find("name=\"Telephone\"") != std::string::npos, c.number_rows) << label;
    EXPECT_EQ(html.find("name=\"TelephoneType\"") != std::string::npos, c.number_rows) << label;
  }
}

TEST_F(CompanyFormTest, LocksEvenWhenEmptyUnlessMandatory) {
  // Leaves out 2, 2048 and 4096, which bring in the type, status and head-count rows. The type row
  // with an empty list and the head count without bit 1024 lock by themselves, and their padlocks
  // would spoil the page-wide padlock checks below.
  args_.detailsbitwise = 16 | 32;
  struct Case {
    int16_t bit;
    // A pointer to member, so that the table can name the field to blank and fill for each lock
    // bit.
    std::string BuildCompanyArgs::*value;
    std::string control;
  };
  // The number rows are checked through a neighbouring box: only sfTelNo or sfFaxNo is blanked
  // while the dialling code and extension keep their values. An empty number alone thus decides
  // for the whole row.
  const std::vector<Case> cases = {
      {128, &BuildCompanyArgs::sfCompanyName, "CompanyName"},
      {256, &BuildCompanyArgs::sfEmail, "Email"},
      {16, &BuildCompanyArgs::sfTelNo, "TelephoneStd"},
      {32, &BuildCompanyArgs::sfFaxNo, "FaxExt"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the blanked value, the masks and the written-back Readonly from
    // reaching the next case.
    BuildCompanyArgs args = args_;
    args.readonlybitwise = c.bit;
    args.*c.value = "";
    // Locked although empty.
    std::string html = CStr(address_.BuildCompany(args));
    EXPECT_THAT(ControlOf(html, c.control), HasSubstr(" readonly ")) << c.control;
    EXPECT_THAT(html, HasSubstr(kPadlock)) << c.control;
    // Mandatory and empty: open and starred.
    args.mandatorybitwise = c.bit;
    html = CStr(address_.BuildCompany(args));
    // ControlOf returns an empty string for a missing control, which would also pass here; the
    // locked check above has already shown that the control exists under this name.
    EXPECT_THAT(ControlOf(html, c.control), Not(HasSubstr(" readonly "))) << c.control;
    EXPECT_THAT(html, Not(HasSubstr(kPadlock))) << c.control;
    // Mandatory with a value: locked.
    args.*c.value = "x";
    html = CStr(address_.BuildCompany(args));
    EXPECT_THAT(ControlOf(html, c.control), HasSubstr(" readonly ")) << c.control;
  }
}

// The incoming text counts only if it reads "readonly" once trimmed and with case ignored;
// "read-only" with its hyphen comes back empty.
TEST_F(CompanyFormTest, ReadonlyParameter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  READONLY  ", " ReadOnly"}, {"ReadOnly", " ReadOnly"}, {"read-only", ""}, {"", ""}};
  for (const auto& [in, out] : cases) {
    args_.Readonly = in;
    Build();
    EXPECT_EQ(args_.Readonly, out) << in;
  }
  // A locked e-mail row is enough to turn "no" into " ReadOnly".
  args_.readonlybitwise = 256;
  args_.Readonly = "no";
  Build();
  EXPECT_EQ(args_.Readonly, " ReadOnly");
  // Mandatory and empty, the e-mail row stays open, so the result now comes from the incoming text
  // alone.
  args_.mandatorybitwise = 256;
  args_.sfEmail = "";
  args_.Readonly = "readonly";
  Build();
  EXPECT_EQ(args_.Readonly, " ReadOnly");  // the normalised value kept
}

TEST_F(CompanyFormTest, TwoBoxNumbersAndTheirScripts) {
  args_.detailsbitwise = 16 | 32 | 512 | 8;  // both extensions hidden
  args_.readonlybitwise = 16 | 32;
  const std::string html = Build();
  // Both numbers are locked, but only the telephone input carries the key-up script that sets or
  // clears the star of its type row; the fax input ends right after readonly.
  EXPECT_THAT(html, HasSubstr("<input class=\"AnswerDateTime\" type=\"text\" id=\"Telephone\" "
                              "name=\"Telephone\" maxlength=18 size=40  value=\"4960001\" readonly "
                              "onKeyUp=\"if (this.value == '') "
                              "{document.getElementById('telephonetype_mandatory').innerHTML='';} "
                              "else {document.getElementById('telephonetype_mandatory')."
                              "innerHTML='*';}\"></td>"));
  EXPECT_THAT(html,
              HasSubstr("<input class=\"AnswerDateTime\" type=\"text\" id=\"Fax\" "
                        "name=\"Fax\" maxlength=18 size=40  value=\"4960000\" readonly></td>"));
  // The search is case-sensitive, so the class name "Text" in the cells does not match.
  EXPECT_THAT(html, Not(HasSubstr("Ext")));
  EXPECT_THAT(validator_->Fields(), ::testing::IsSupersetOf({Entry{"Telephone", "4960001", true},
                                                             Entry{"Fax", "4960000", true}}));
}

// Follows a form through its round trip: build with the telephone locked, commit, then post it
// back to a new validator. The two posts differ only in the telephone number, so the refusal comes
// from the locked value.
TEST_F(CompanyFormTest, TamperedLockedNumberIsRefused) {
  validator_->Connection(Variant(connection_string()));
  validator_->Securita(Variant(int32_t{7}));
  args_.detailsbitwise = 16;
  args_.readonlybitwise = 16;
  Build();
  // Has to come after Build, which registers the fields to be committed.
  validator_->Commit();
  auto post = [&](const std::string& number) {
    auto request = std::make_shared<web::Request>();
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"FormGuid", validator_->sFormGuid},
             {"CompanyName", "Riverside Widgets Ltd"},
             {"Email", "info@riverside-widgets.example.com"},
             {"EmailType", "0"},
             {"TelephoneStd", "0118"},
             {"Telephone", number},
             {"TelephoneExt", "12"},
             {"TelephoneType", "0"},
             {"parentref", "3"}}) {
      request->AddFormField(name, value);
    }
    // A new validator has none of validator_'s registered fields in memory; the posted FormGuid
    // ties it to the committed form. It is given the same Securita value, 7.
    auto checker = std::make_shared<FormValidator>();
    checker->OnStartPage(std::make_shared<web::ScriptingContext>(request));
    checker->Securita(Variant(int32_t{7}));
    return checker->IsValid();
  };
  EXPECT_TRUE(post("4960001"));
  EXPECT_FALSE(post("4960999"));
}

TEST_F(CompanyFormTest, TypeStatusAndHeadCountRows) {
  args_.detailsbitwise = 2 | 2048 | 4096;
  args_.mandatorybitwise = 64;
  // For the head count this bit works the other way round: set, it leaves the control open, and
  // the last check clears it to see the control locked.
  args_.readonlybitwise = 1024;
  args_.sfOrgStsList = "1,2";
  // An empty type list locks the type row whatever the masks say.
  const std::string html = Build();
  EXPECT_THAT(
      html, HasSubstr(Lines({"<tr>", "    <td class=\"Text\">", "        " + std::string(kPadlock),
                             "    </td>", "    <td class=\"Text\">", "Type&nbsp;&nbsp;",
                             "    </td>", "    <td class=\"Text\">",
                             "<input type=\"text\" name=\"otype\" id=\"otype\" "
                             "class=\"AnswerText\" readonly  value=\"Limited company\" />",
                             "    </td>", "</tr>"})));
  // Unlike the type row, status has a list, so it becomes a select with the current status 1
  // chosen.
  EXPECT_THAT(html, HasSubstr(Lines({"<tr>", "    <td class=\"Text\">", "&nbsp;", "    </td>",
                                     "    <td class=\"Text\">", "Status&nbsp;&nbsp;", "    </td>",
                                     "    <td class=\"Text\">",
                                     "<select class=\"AnswerText\" id=\"OrgStatus\" "
                                     "name=\"OrgStatus\">",
                                     "\t<option value=\"1\" selected>Active</option>",
                                     "\t<option value=\"2\">Lapsed</option>", "</select>    </td>",
                                     "</tr>"})));
  // The star comes from mandatory bit 64; the status row above has no star.
  EXPECT_THAT(html, HasSubstr(Lines({"<tr>", "    <td class=\"Text\">", "*", "    </td>",
                                     "    <td class=\"Text\">", "Head Count", "    </td>",
                                     "    <td class=\"Text\">",
                                     "<input type=\"text\" name=\"oHeadCount\" id=\"oHeadCount\" "
                                     "class=\"AnswerText\" value=\"42\" />    </td>",
                                     "</tr>"})));
  args_.readonlybitwise = 0;
  EXPECT_THAT(ControlOf(Build(), "oHeadCount"), HasSubstr(" readonly "));
}

}  // namespace
}  // namespace mervox::forms_test
