// The details-gathering form: golden outputs for every row as text boxes (two
// number boxes) and in list mode (one box), the ShowIfMissing table for an
// ordinary row and for the fax row, and the rows that follow others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "forms/golden.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using Entry = FormValidator::FieldEntry;
using ::testing::HasSubstr;
using ::testing::Not;

// These tests build the details form through one shared argument set and compare the HTML, and in
// places the fields the validator recorded. Each test sets row bits, and sometimes matching empty
// bits, in args_, then calls Build. A row bit asks for a row; the same bit in the empty set limits
// that row to a missing value. args_ and validator_ live for the whole test, so a second Build
// sees earlier changes and adds to fields already registered.
constexpr int16_t kEveryRow = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 2048;

class GrabDetailsTest : public FormsTest {
 protected:
  // Every value is filled but no row bit is set, so a test gets only the rows it asks for. A row
  // that should count as missing needs its value cleared first.
  GrabDetailsTest() {
    args_.sfTitle = "Dr";
    args_.sfForename = "Rajesh";
    args_.sfSurname = "Patel & Co";
    args_.sfDOB = "30-Nov-1982";
    args_.sfGender = "M";
    args_.sfEmail = "raj@example.org";
    args_.sfTelSTD = "020";
    args_.sfTelNo = "79460000";
    args_.sfFaxNo = "79460001";
    args_.sfNINumber = "QQ654321A";
    args_.sfSalutation = "Dear Raj";
    args_.sfHonours = "MBE";
    args_.oFormValidatorPassed = validator_arg_;
  }
  Variant Build() { return address_.BuildGrabDetails(args_); }
  // Each type list contains the type chosen for it, for example 22 in "20,22", so the types appear
  // as drop-downs and not as hidden fields.
  void EveryRow() {
    args_.detailsbitwise = kEveryRow;
    args_.detailsbitwise1 = 2 | 4;
    args_.sfEmailType = 30;
    args_.sfEmailTypeList = "30,31";
    args_.sfTelephoneType = 22;
    args_.sfTelephoneTypeList = "20,22";
    args_.sfFaxType = 21;
    args_.sfFaxTypeList = "21";
  }

  BuildGrabDetailsArgs args_;
};

TEST_F(GrabDetailsTest, GoldenEveryRowAsTextBoxes) {
  EveryRow();
  ExpectGolden("grab_every_row_text_boxes.html", CStr(Build()));
  // Nothing is locked, so only hidden fields would register.
  EXPECT_THAT(validator_->Fields(), ::testing::IsEmpty());
  // Without a list the e-mail type can't be a drop-down, so it becomes a hidden field and is
  // registered with its value 30. The telephone and fax types keep their lists and add nothing.
  args_.sfEmailTypeList = "";
  Build();
  EXPECT_THAT(validator_->Fields(), ::testing::ElementsAre(Entry{"EmailType", "30", true}));
}

TEST_F(GrabDetailsTest, GoldenEveryRowInListModeWithOneBox) {
  // The value "0" selects the single number box, which this golden file needs.
  SetSetting("globalTelNoDisp", "0");
  Exec("DELETE FROM lookup WHERE lookup_ref IN (50, 51, 52, 53, 55, 56, 60, 62)");  // no order
  EveryRow();
  args_.iShowHonoursList = 1;
  args_.iShowTitlesList = 1;
  // With the dialling code blank, the one box holds the number alone.
  args_.sfTelSTD = "";
  ExpectGolden("grab_every_row_lists_one_box.html", CStr(Build()));
}

TEST_F(GrabDetailsTest, NothingAskedIsEmpty) {
  EXPECT_TRUE(Build().IsEmpty());
  args_.emptybitwise = kEveryRow;  // the empty bits alone show nothing
  args_.emptybitwise1 = 2 | 4;
  args_.sfForename = "";
  EXPECT_TRUE(Build().IsEmpty());
  // No row is asked for here either, so this shows that the validator argument is needed even when
  // the form would be empty.
  args_.oFormValidatorPassed = Variant();
  EXPECT_AUTOMATION_ERROR(Build(), kErrTypeMismatch);
}

TEST_F(GrabDetailsTest, ShowIfMissing) {
  struct Case {
    std::string value;
    bool missing;
  };
  // The fax row compares as every other row: "false" in any case is missing.
  const std::vector<Case> cases = {{"", true},      {"false", true}, {"FALSE", true},
                                   {"False", true}, {" ", false},    {"x", false}};
  // Both rows get the same value, so one expectation serves both. With empty bits 0 the rows show
  // whatever the value; with 4 | 32 a single space hides them, because a blank counts as present,
  // while "FALSE" shows them.
  for (const Case& c : cases) {
    for (int16_t empty : {int16_t{0}, int16_t{4 | 32}}) {
      args_.detailsbitwise = 4 | 32;
      args_.emptybitwise = empty;
      args_.sfForename = c.value;
      args_.sfFaxNo = c.value;
      const std::string html = CStr(Build());
      const bool expected = empty == 0 || c.missing;
      EXPECT_EQ(html.find("name=\"Forename\"") != std::string::npos, expected)
          << "'" << c.value << "' empty bit " << empty;
      EXPECT_EQ(html.find("name=\"Fax\"") != std::string::npos, expected)
          << "'" << c.value << "' empty bit " << empty;
      // The fax type must appear and disappear together with the number it describes.
      EXPECT_EQ(html.find("name=\"FaxType\"") != std::string::npos, expected);
    }
  }
}

TEST_F(GrabDetailsTest, TypesAndOtherHonoursFollowTheirRows) {
  args_.detailsbitwise = 16;
  args_.emptybitwise = 16;  // a number is present: neither row nor type
  args_.sfTelephoneTypeList = "20,22";
  args_.sfTelephoneType = 20;
  args_.detailsbitwise1 = 4;
  args_.emptybitwise1 = 4;  // honours present: no honours and no Other Honours row
  args_.iShowHonoursList = 1;
  EXPECT_TRUE(Build().IsEmpty());

  // Clearing the honours turns them into a missing value, so bit 4 now shows their row and Other
  // Honours comes with it. The telephone number is still present and its row stays hidden.
  args_.sfHonours = "";
  const std::string html = CStr(Build());
  EXPECT_THAT(html, HasSubstr(Lines({"<tr>", "   <td class=\"Text\">   </td>",
                                     "   <td class=\"Text\">Other Honours:&nbsp;&nbsp;   </td>",
                                     "   <td class=\"Text\"><input type=\"text\" "
                                     "name=\"HonoursOther\" id=\"HonoursOther\" "
                                     "class=\"AnswerText\" type=\"text\" maxlength=200 size=200 "
                                     "value=\"\" />",
                                     "   </td>", "</tr>"})));
  EXPECT_THAT(html, Not(HasSubstr("Telephone")));
}

TEST_F(GrabDetailsTest, OneBoxWithoutDiallingCodeAndLowerCaseSalutation) {
  SetSetting("globalTelNoDisp", "0");
  args_.detailsbitwise = 16;
  args_.detailsbitwise1 = 2;
  args_.sfTelSTD = "";
  const std::string html = CStr(Build());
  // The value starts directly with the number: an empty dialling code leaves no leading space in
  // the joined text.
  EXPECT_THAT(html, HasSubstr("<input class=\"AnswerDateTime\" type=\"text\" id=\"Telephone\" "
                              "name=\"Telephone\" maxlength=18 size=40  value=\"79460000\"></td>"));
  EXPECT_THAT(html, HasSubstr("id=\"salutation\" name=\"salutation\""));
  EXPECT_THAT(html, HasSubstr(">Telephone:&nbsp;&nbsp;   </td>"));
}

}  // namespace
}  // namespace mervox::forms_test
