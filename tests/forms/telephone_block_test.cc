// The telephone block: golden outputs for a stored number in two boxes and a new
// fax number in one box, then the fax labels, the tick box and its hidden
// replacement, the type row, a key that names no number and two blocks on one
// form. Demo numbers: 901 (Mrs O'Neil, 01632 960123 ext 204, main) and 902 (the
// organisation's fax).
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
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class TelephoneBlockTest : public FormsTest {
 protected:
  std::string Stored(int32_t ref, const std::string& types = "", int32_t add_type = 0,
                     const std::string& differentiator = "", bool turn_off = false) {
    return CStr(address_.BuildTelephone(ref, false, add_type, "", types, "", differentiator,
                                        turn_off, validator_arg_));
  }
  std::string New(int32_t add_type, const std::string& is_main, const std::string& types = "",
                  const std::string& differentiator = "") {
    return CStr(address_.BuildTelephone(0, true, add_type, is_main, types, "", differentiator,
                                        false, validator_arg_));
  }
};

TEST_F(TelephoneBlockTest, GoldenStoredNumberInTwoBoxes) {
  StartTap();
  ExpectGolden("telephone_stored_two_boxes.html", Stored(901, "20,22", 20, "1"));
  EXPECT_EQ(SentQueries(), (std::vector<std::string>{
                               Corpus("address-telephone-type-code-stored"),
                               Corpus("address-telephone-parts-stored"),
                               "SELECT lookup_ref, lookup_full_desc FROM lookup WHERE lookup_ref "
                               "IN (20,22)  ORDER BY lookup_full_desc"}));
  EXPECT_THAT(validator_->Fields(), ElementsAre(Entry{"main", "Y", true}));
}

TEST_F(TelephoneBlockTest, GoldenNewFaxInOneBox) {
  SetSetting("globalTelNoDisp", "0");
  StartTap();
  ExpectGolden("telephone_new_fax_one_box.html", New(21, "N", "", "Fax"));
  EXPECT_EQ(SentQueries(), std::vector<std::string>{Corpus("address-telephone-type-code-new")});
  EXPECT_THAT(validator_->Fields(), ElementsAre(Entry{"TelType", "21", true}));
}

TEST_F(TelephoneBlockTest, OneBoxHoldsTheTrimmedEncodedNumber) {
  SetSetting("globalTelNoDisp", "0");
  Exec("UPDATE telephone SET std_code = NULL, number = '96 <01>' WHERE telephone_ref = 901");
  EXPECT_THAT(Stored(901), HasSubstr("name=\"Telephone\" maxlength=18 size=40  "
                                     "value=\"96 &lt;01&gt;\"></td>"));
  Exec("UPDATE telephone SET std_code = '01632 & 7' WHERE telephone_ref = 901");
  EXPECT_THAT(Stored(901), HasSubstr("value=\"01632 &amp; 7 96 &lt;01&gt;\"></td>"));
}

TEST_F(TelephoneBlockTest, FaxLabelsByTheTypeCode) {
  Exec(
      "INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc) VALUES "
      "(5001, 1, 'faxhome', 'Home fax')");
  Exec(
      "INSERT INTO telephone (telephone_ref, individual_ref, type, std_code, number, main_number) "
      "VALUES (5010, 16, 5001, '020', '79460000', 'y')");
  const std::string stored = Stored(5010);
  EXPECT_THAT(stored, HasSubstr(">Fax STD/Number:&nbsp;&nbsp;   </td>"));
  // A lower-case stored flag shows the tick image.
  EXPECT_THAT(stored, HasSubstr(" <img src=\"../custom/tickbox_on.gif\" border=0>\r\n"));
  // A new number takes its class from AddType, a stored one from its own type.
  EXPECT_THAT(New(5001, ""), HasSubstr(">Fax STD/Number:"));
  EXPECT_THAT(Stored(901, "", 21), HasSubstr(">Tel STD/Number:"));
  EXPECT_THAT(New(99, ""), HasSubstr(">Tel STD/Number:"));  // no such type: "False"
}

TEST_F(TelephoneBlockTest, TickBoxTurnedOff) {
  const std::string html = Stored(902, "20,21", 21, "2", /*turn_off=*/true);
  EXPECT_THAT(html, Not(HasSubstr("Default Number")));
  EXPECT_THAT(html, Not(HasSubstr("<select")));
  EXPECT_THAT(html, HasSubstr("</tr>\r\n<input type=\"hidden\" name=\"main2\" id=\"main2\" "
                              "value=\"Y\"/>\r\n<input type=\"hidden\" name=\"TelType2\" "
                              "id=\"TelType2\" value=\"21\"/>\r\n</table>\r\n"));
  EXPECT_THAT(validator_->Fields(),
              ElementsAre(Entry{"main2", "Y", true}, Entry{"TelType2", "21", true}));
  // The number fields carry the differentiator whatever the tick box option.
  EXPECT_THAT(html, HasSubstr("id=\"TelephoneStd2\" name=\"TelephoneStd2\""));
}

TEST_F(TelephoneBlockTest, UntickedMainAndHiddenTypeInsideTheDefaultRow) {
  const std::string html = New(20, "n", "20,22", "3");
  EXPECT_THAT(html, HasSubstr(" <td class=\"Text\" align=left>\r\n <input type=\"checkbox\" "
                              "id=\"main\" name=\"main\" value=\"Y\">\r\n </td>\r\n<tr>\r\n"));
  EXPECT_THAT(New(0, "", "20,22"),
              HasSubstr(" </td>\r\n<input type=\"hidden\" name=\"TelType\" id=\"TelType\" "
                        "value=\"0\"/>\r\n</tr>\r\n</table>\r\n"));
}

// Two blocks on one form share the plain names TelType and main: a drop-down
// next to a hidden type posts TelType twice and fails, a fixed type built with
// the tick box turned off travels under a name of its own (as the README says).
TEST_F(TelephoneBlockTest, TwoBlocksOnOneForm) {
  using Post = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    bool work_turn_off;
    std::string work_types;
    Post post;
    std::string reason;  // "" when IsValid passes
    std::string home_types = "20,22";
    bool writeable = false;  // the page registers TelType as writeable
  };
  const std::vector<Case> cases = {
      {"drop-down and hidden type",
       false,
       "",
       {{"main", "Y"}, {"TelType", "22"}, {"TelType", "21"}},
       "TelType 22, 21 (single)"},
      {"fixed type under its own name",
       true,
       "",
       {{"main", "Y"}, {"TelType", "20"}, {"mainWork", "Y"}, {"TelTypeWork", "21"}},
       ""},
      {"fixed type changed",
       true,
       "",
       {{"main", "Y"}, {"TelType", "22"}, {"mainWork", "Y"}, {"TelTypeWork", "22"}},
       "TelTypeWork 22 (single)"},
      {"two drop-downs",
       false,
       "20,21,22",
       {{"main", "Y"}, {"TelType", "22"}, {"TelType", "21"}},
       ""},
      {"both tick boxes ticked",
       false,
       "20,21,22",
       {{"main", "Y"}, {"TelType", "22"}, {"main", "Y"}, {"TelType", "21"}},
       "main Y, Y (single)"},
      // Weaker ways: the values are checked, not which block each came back in.
      {"both hidden, swapped",
       false,
       "",
       {{"main", "Y"}, {"TelType", "21"}, {"TelType", "22"}},
       "",
       ""},
      {"writeable, fixed type moved to the other block",
       false,
       "",
       {{"main", "Y"}, {"TelType", "21"}, {"TelType", "20"}},
       "",
       "20,22",
       true},
  };
  for (const Case& c : cases) {
    auto form = std::make_shared<FormValidator>();
    form->Connection(Variant(connection_string()));
    form->Securita(Variant(int32_t{9}));
    address_.BuildTelephone(0, true, 22, "Y", c.home_types, "", "Home", false, Variant(form));
    address_.BuildTelephone(0, true, 21, "", c.work_types, "", "Work", c.work_turn_off,
                            Variant(form));
    if (c.writeable) form->Writeable("TelType");
    form->Commit();
    auto request = std::make_shared<web::Request>();
    request->AddFormField("FormGuid", form->sFormGuid);
    for (const auto& [name, value] : c.post) request->AddFormField(name, value);
    FormValidator checker;
    checker.OnStartPage(std::make_shared<web::ScriptingContext>(request));
    checker.Securita(Variant(int32_t{9}));
    Variant reason = std::string();
    EXPECT_EQ(checker.IsValid(reason), c.reason.empty()) << c.name;
    EXPECT_EQ(CStr(reason), c.reason) << c.name;
  }
}

TEST_F(TelephoneBlockTest, NumberThatDoesNotExist) {
  std::string description;
  EXPECT_EQ(testing::AutomationErrorNumber([&] { Stored(4242); }, &description), kErrOutOfRange);
  EXPECT_THAT(description, HasSubstr("Subscript out of range"));
  EXPECT_THAT(description, HasSubstr("4242"));
  EXPECT_AUTOMATION_ERROR(address_.BuildTelephone(901, false, 0, "", "", "", "", false, Variant()),
                          kErrTypeMismatch);
}

}  // namespace
}  // namespace mervox::forms_test
