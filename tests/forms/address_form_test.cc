// address.BuildAddress: the whole output for no fields and for every field,
// the mandatory-field list, locking, the country select, the main flag and the
// postcode-lookup script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "mervox/collections.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using Entry = FormValidator::FieldEntry;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The bits add up to 4092, which fits int16_t. The same bits serve for the fields shown and for
// the mandatory ones; the tests below use 4 for the display name, 64 for the town, 512 for the
// postcode, 1024 for the country select and 2048 for the comments.
constexpr int16_t kAllFields = 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024 | 2048;

// A standard field row.
std::vector<std::string> Row(const std::string& marker, const std::string& label,
                             const std::string& control) {
  return {"<tr>", "   <td class=\"Text\">" + marker + "   </td>",
          "   <td class=\"Text\">" + label + "&nbsp;&nbsp;   </td>",
          "   <td class=\"Text\">" + control + "   </td>", "  </tr>"};
}
// Nothing is escaped here, so the caller passes the value as the page shows it, "Ann &amp; Co" for
// "Ann & Co". No line end is added either, because some hidden inputs share a line.
std::string Hidden(const std::string& name, const std::string& value) {
  return "<input type=\"hidden\" name=\"" + name + "\" id=\"" + name + "\" value=\"" + value +
         "\"/>";
}

// The constructor gives most arguments a value of their own, so that a piece of output can be
// traced to its source, and each test then changes only what it is about. Build runs the call on
// the fixture's address object, the page text is compared, and the validator shows which fields
// were registered on the way.
class AddressFormTest : public FormsTest {
 protected:
  AddressFormTest() {
    args_.sfDisplayName = "Ann & Co";
    args_.sfDifferentiator = "Diff";
    // The quotes here, like the ampersand and the accented letter in other values, must come out
    // escaped in the page but unchanged in the validator; É, character 201, becomes &#201;.
    args_.sfAdd1 = "1 \"Quoted\" Street";
    args_.sfAdd2 = "Line 2";
    args_.sfAdd3 = "Line 3";
    args_.sfTown = "Town";
    args_.sfCounty = "County";
    args_.sfPostcode = "CT1 2AB";
    args_.sfCountry = "Éire";
    args_.sfEntityType = "INDIVIDUAL";
    args_.sfSysRef = 12;
    args_.sfLocRef = 77;
    args_.oFormValidatorPassed = validator_arg_;
  }
  // BuildAddress can write to its arguments: sfCountryRef may come back changed. A second Build in
  // one test therefore starts from what the first one left.
  std::string Build() { return CStr(address_.BuildAddress(args_)); }
  // Takes what stands between the opening of the value and the next quote, so
  // value="Add1,Address:|" gives Add1,Address:| alone. The text (none) tells a missing input from
  // an empty list.
  std::string ListOf(const std::string& html) {
    const std::string head = "name=\"AddValidate\" id=\"AddValidate\" value=\"";
    const size_t at = html.find(head);
    if (at == std::string::npos) return "(none)";
    return html.substr(at + head.size(), html.find('"', at + head.size()) - at - head.size());
  }

  BuildAddressArgs args_;
};

TEST_F(AddressFormTest, NothingShown) {
  args_.sfShowMain = false;
  args_.sfMain = "N";
  // No list of address types is given, so the default type is passed on in a hidden LocType
  // instead of a select.
  args_.sfDefaultAddrssType = 3;
  EXPECT_EQ(
      Build(),
      Hidden("DisplayName", "Ann &amp; Co") + Hidden("Differentiator", "Diff") +
          Lines({"<tr>", "   <td class=\"Text\">*</td>",
                 "   <td class=\"Text\">Address:&nbsp;&nbsp;   </td>",
                 "   <td class=\"Text\"><input class=\"AnswerText\" type=\"text\" id=\"Add1\" "
                 "name=\"Add1\" maxlength=100 size=40 value=\"1 &quot;Quoted&quot; Street\">"
                 "   </td>",
                 "  </tr>",
                 // Lines 2 and 3 follow line 1, as the rows do, with no line end.
                 Hidden("Add2", "Line 2") + Hidden("Add3", "Line 3") + Hidden("LocType", "3"),
                 Hidden("main_loc", "N"), Hidden("EntityType", "INDIVIDUAL"),
                 Hidden("SysRef", "12"), Hidden("LocRef", "77"),
                 Hidden("AddValidate", "Add1,Address:|")}));
  // The entries hold the unescaped values, in the order of the page. Add1 is absent because the
  // user can edit it; only the hidden inputs are registered here.
  EXPECT_THAT(
      validator_->Fields(),
      ElementsAre(Entry{"DisplayName", "Ann & Co", true}, Entry{"Differentiator", "Diff", true},
                  Entry{"Add2", "Line 2", true}, Entry{"Add3", "Line 3", true},
                  Entry{"LocType", "3", true}, Entry{"main_loc", "N", true},
                  Entry{"EntityType", "INDIVIDUAL", true}, Entry{"SysRef", "12", true},
                  Entry{"LocRef", "77", true}, Entry{"AddValidate", "Add1,Address:|", true}));
  // With no country select there is no default country to write back, so the argument stays empty.
  EXPECT_EQ(args_.sfCountryRef, "");
}

TEST_F(AddressFormTest, EverythingShown) {
  // This setting adds two separate parts, the button row at the top and the scripts at the end.
  SetSetting("globalEnablePaf", "True");
  // Labels go into the page as they are stored, markup included, unlike field values, which are
  // escaped.
  SetLabel("General", "Town", "<b>Town</b>");
  args_.detailsbitwise = kAllFields;
  // A reference of its own, so that the selected option is Ireland and not the default, 44.
  args_.sfCountryRef = "45";
  args_.sfAddressTypeList = "3,4";
  args_.sfDefaultAddrssType = 4;
  // Inside the textarea the line end must become &#13;&#10; and the angle brackets entities, so
  // that the text stays within the element.
  args_.sfComments = "Line1\r\nA<B>";
  args_.sfPafPrefix = "frm";
  std::vector<std::string> lines = {
      "<tr>",
      "   <td class=\"Text\" colspan=3>",
      "Please enter the house number into address line 1 and the postcode and click 'find "
      "address'.",
      "<div align=center><input class=\"AnswerButton\" id=\"PafButton\" name=\"PafButton\" "
      "value=\"Find Address\" type=\"Button\" onclick=\"javascript: openPafWindow(this);\"></div>",
      "   </td>",
      "  </tr>"};
  // Appends to the expected page, so the calls below must stand in the order of the rows.
  auto add = [&](const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  // The display name is locked by its setting, so even when shown it is read-only, and it is still
  // registered with the validator.
  add(Row("&nbsp;", "Display Name:",
          "<input type=\"text\" name=\"DisplayName\" id=\"DisplayName\" class=\"AnswerText\" "
          "maxlength=128 size=40 readonly  value=\"Ann &amp; Co\" />"));
  add(Row("&nbsp;", "Differentiator:",
          "<input class=\"AnswerText\" type=\"text\" id=\"Differentiator\" "
          "name=\"Differentiator\" maxlength=254 size=40 value=\"Diff\">"));
  add({"<tr>", "   <td class=\"Text\">*</td>", "   <td class=\"Text\">Address:&nbsp;&nbsp;   </td>",
       "   <td class=\"Text\"><input class=\"AnswerText\" type=\"text\" id=\"Add1\" name=\"Add1\" "
       "maxlength=100 size=40 value=\"1 &quot;Quoted&quot; Street\">   </td>",
       "  </tr>"});
  add(Row("&nbsp;", "",
          "<input class=\"AnswerText\" type=\"text\" id=\"Add2\" name=\"Add2\" maxlength=100 "
          "size=40 value=\"Line 2\">"));
  add(Row("&nbsp;", "",
          "<input class=\"AnswerText\" type=\"text\" id=\"Add3\" name=\"Add3\" maxlength=100 "
          "size=40 value=\"Line 3\">"));
  add(Row("&nbsp;", "<b>Town</b>",
          "<input class=\"AnswerText\" type=\"text\" id=\"Town\" name=\"Town\" maxlength=100 "
          "size=40 value=\"Town\">"));
  add(Row("&nbsp;", "County",
          "<input class=\"AnswerText\" type=\"text\" id=\"County\" name=\"County\" maxlength=100 "
          "size=40 value=\"County\">"));
  // The id and the name differ in case, PostCode and Postcode. The list of mandatory fields uses
  // the name.
  add(Row("&nbsp;", "PostCode",
          "<input class=\"AnswerMoney\" type=\"text\" id=\"PostCode\" name=\"Postcode\" "
          "maxlength=100 size=40 value=\"CT1 2AB\">"));
  add(Row("&nbsp;", "Country",
          "<input class=\"AnswerText\" type=\"text\" id=\"Country\" name=\"Country\" maxlength=40 "
          "size=40 value=\"&#201;ire\">"));
  // A second row under the Country label, apart from the free text above. The first two options
  // share the line of the select, and the [Not Specified] one is there because the country is not
  // mandatory.
  add({"<tr>", "   <td class=\"Text\">&nbsp;   </td>",
       "   <td class=\"Text\">Country&nbsp;&nbsp;   </td>",
       "   <td class=\"Text\">     <select name=\"Cref\" id=\"Cref\" class=\"AnswerText\"><option "
       "value=\"-1\">[Not Specified]</option><option value=\"44\">United Kingdom</option>",
       "<option value=\"45\" selected>Ireland</option>", "<option value=\"46\">France</option>",
       "<option value=\"47\">Germany</option>", "<option value=\"48\">United States</option>",
       "     </select>   </td>", "  </tr>"});
  // This star has blanks before it, so the count of stars in MandatoryTest would not match it.
  add({"<tr>", "   <td class=\"Text\">         *   </td>",
       "   <td class=\"Text\">Location Type&nbsp;&nbsp;   </td>",
       "   <td class=\"Text\"><select class=\"AnswerText\" id=\"LocType\" name=\"LocType\">",
       "\t<option value=\"3\">Home</option>", "\t<option value=\"4\" selected>Work</option>",
       "</select>   </td>", "  </tr>"});
  // The main flag arguments are left at their defaults, which give the ticked image. An image
  // submits nothing, so a hidden input carries the Y.
  add({"<tr>", "   <td class=\"Text\">            </td>",
       "   <td class=\"Text\">Main Location:&nbsp;&nbsp;   </td>",
       "   <td class=\"Text\">     <img src=\"../custom/tickbox_on.gif\" border=0>",
       Hidden("main_loc", "Y"), "   </td>", "  </tr>"});
  add({"<tr>", "   <td class=\"Text\">&nbsp;   </td>",
       "   <td class=\"Text\" valign=\"top\">Comments:&nbsp;&nbsp;   </td>",
       "   <td class=\"Text\">",
       "       <textarea rows=\"4\" class=\"AnswerText\" id=\"Comm\" "
       "name=\"Comm\">Line1&#13;&#10;A&lt;B&gt;</textarea>",
       "   </td>", "</tr>"});
  add({Hidden("EntityType", "INDIVIDUAL"), Hidden("SysRef", "12"), Hidden("LocRef", "77"),
       Hidden("AddValidate", "Add1,Address:|"),
       "<script src=\"../common/paf.js\" language=\"JavaScript\" "
       "type=\"text/javascript\"></script>",
       "<script onerror=\"null\" language=\"JavaScript\">", "        prefix = 'frm';", "",
       "       //get the form object", "        myForm=getFormName(prefix);", "",
       "        //prepare the address information", "        prepareAddressForPaf('', myForm);", "",
       "</script>"});
  EXPECT_EQ(Build(), Lines(lines));
  EXPECT_EQ(args_.sfCountryRef, "45");
  // The fields the user can change are absent. What remains is the locked display name and the
  // hidden inputs.
  EXPECT_THAT(
      validator_->Fields(),
      ElementsAre(Entry{"DisplayName", "Ann & Co", true}, Entry{"main_loc", "Y", true},
                  Entry{"EntityType", "INDIVIDUAL", true}, Entry{"SysRef", "12", true},
                  Entry{"LocRef", "77", true}, Entry{"AddValidate", "Add1,Address:|", true}));
}

struct MandatoryCase {
  const char* name;
  int16_t details;
  int16_t mandatory;
  const char* list;
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes.
void PrintTo(const MandatoryCase& c, std::ostream* os) { *os << c.name; }

class MandatoryTest : public AddressFormTest,
                      public ::testing::WithParamInterface<MandatoryCase> {};

TEST_P(MandatoryTest, StarsAndListsOnlyShownMandatoryFields) {
  const MandatoryCase& c = GetParam();
  args_.detailsbitwise = c.details;
  args_.mandatorybitwise = c.mandatory;
  const std::string html = Build();
  EXPECT_EQ(ListOf(html), c.list);
  // Address line 1's star plus one per listed field besides it.
  const std::string list = c.list;
  const auto items = std::count(list.begin(), list.end(), '|');
  size_t stars = 0;
  for (size_t at = html.find("<td class=\"Text\">*"); at != std::string::npos;
       at = html.find("<td class=\"Text\">*", at + 1)) {
    ++stars;
  }
  EXPECT_EQ(stars, static_cast<size_t>(items));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MandatoryTest,
    ::testing::Values(
        MandatoryCase{"OnlyLineOne", kAllFields, 0, "Add1,Address:|"},
        MandatoryCase{"MandatoryWithoutDetail", 0, kAllFields, "Add1,Address:|"},
        MandatoryCase{"TownAndPostcode", 64 | 512, 64 | 512,
                      "Add1,Address:|Town,Town|Postcode,PostCode|"},
        MandatoryCase{"Everything", kAllFields, kAllFields,
                      "DisplayName,Display Name:|Differentiator,Differentiator:|Add1,Address:|"
                      "Add2,|Add3,|Town,Town|County,County|Postcode,PostCode|Country,Country|"
                      "Cref,Country|Comm,Comments:|"},
        MandatoryCase{"CommentsShownCountyNot", 2048, 2048 | 128, "Add1,Address:|Comm,Comments:|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressFormTest, MandatoryCountrySelectHasNoNotSpecifiedOption) {
  args_.detailsbitwise = 1024;
  args_.mandatorybitwise = 1024;
  // The first option follows the select directly, which shows that the -1 option is gone, and it
  // is already selected because no country was passed.
  EXPECT_THAT(Build(), HasSubstr("   <td class=\"Text\">*   </td>\r\n"
                                 "   <td class=\"Text\">Country&nbsp;&nbsp;   </td>\r\n"
                                 "   <td class=\"Text\">     <select name=\"Cref\" id=\"Cref\" "
                                 "class=\"AnswerText\"><option value=\"44\" selected>"));
}

TEST_F(AddressFormTest, LabelWithBarOrCommaGoesIntoTheListAsWritten) {
  SetLabel("General", "Town", "Town, or|city");
  args_.detailsbitwise = 64;
  args_.mandatorybitwise = 64;
  EXPECT_EQ(ListOf(Build()), "Add1,Address:|Town,Town, or|city|");
}

struct LockCase {
  const char* setting;  // "" = missing
  bool locked;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << "setting \"" << c.setting << '"'; }

class DisplayNameLockTest : public AddressFormTest,
                            public ::testing::WithParamInterface<LockCase> {};

// globalDisplayAsReadOnly reads backwards: only 1 makes the display name editable.
TEST_P(DisplayNameLockTest, OnlyOneUnlocks) {
  SetSetting("globalDisplayAsReadOnly", GetParam().setting);
  args_.detailsbitwise = 4;
  const std::string html = Build();
  EXPECT_EQ(html.find("maxlength=128 size=40 readonly  value=") != std::string::npos,
            GetParam().locked);
  // When the name can be edited it is not registered, and the first entry is another field. The
  // list is not empty even then, because the fields not shown still give hidden inputs.
  EXPECT_EQ(validator_->Fields().front() == (Entry{"DisplayName", "Ann & Co", true}),
            GetParam().locked);
}

INSTANTIATE_TEST_SUITE_P(Settings, DisplayNameLockTest,
                         ::testing::Values(LockCase{"1", false}, LockCase{"0", true},
                                           LockCase{"2", true}, LockCase{"", true}));

TEST_F(AddressFormTest, DefaultCountryIsWrittenBackAndSelected) {
  args_.detailsbitwise = 1024;
  EXPECT_THAT(Build(), HasSubstr("<option value=\"44\" selected>United Kingdom</option>\r\n"));
  // No reference was passed in, so the default that was looked up is handed back to the caller
  // through the argument.
  EXPECT_EQ(args_.sfCountryRef, "44");
}

TEST_F(AddressFormTest, NoUkLookupWritesFalseAndSelectsNothing) {
  // Only the code changes. The row can no longer be found as the default, but it is still a valid
  // country and stays in the list.
  Exec("UPDATE lookup SET lookup_code = 'GB' WHERE lookup_ref = 44");
  args_.detailsbitwise = 1024;
  const std::string html = Build();
  // The failed lookup leaves the text False as the reference. It equals no option's value, so
  // nothing is selected.
  EXPECT_EQ(args_.sfCountryRef, "False");
  EXPECT_THAT(html, HasSubstr("<option value=\"44\">United Kingdom</option>"));
  EXPECT_THAT(html, Not(HasSubstr(" selected")));
}

TEST_F(AddressFormTest, NoValidCountryGivesNoRowAndNoItem) {
  // This ends every country one second before 10:30:00, and the next test ends one a second after
  // it. With no country left, the row goes and its mandatory item with it, although both bits are
  // set.
  Exec("UPDATE lookup SET valid_to = '2024-03-05 10:29:59' WHERE lookup_type_ref = 2");
  args_.detailsbitwise = 1024;
  args_.mandatorybitwise = 1024;
  const std::string html = Build();
  EXPECT_THAT(html, Not(HasSubstr("Cref")));
  EXPECT_EQ(ListOf(html), "Add1,Address:|");
}

// A valid_to later than now keeps a country; valid_from is not looked at.
TEST_F(AddressFormTest, CountryValidityLooksOnlyAtValidTo) {
  Exec(
      "UPDATE lookup SET valid_to = '2024-03-05 10:30:01', valid_from = '2030-01-01 00:00:00' "
      "WHERE lookup_ref = 46");
  args_.detailsbitwise = 1024;
  EXPECT_THAT(Build(), HasSubstr("<option value=\"46\">France</option>"));
}

struct MainCase {
  const char* main;
  bool show;
  std::string expected;
};
void PrintTo(const MainCase& c, std::ostream* os) {
  *os << "main \"" << c.main << "\"" << (c.show ? " shown" : "");
}

class MainFlagTest : public AddressFormTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainFlagTest, Flag) {
  args_.sfMain = GetParam().main;
  args_.sfShowMain = GetParam().show;
  EXPECT_THAT(Build(), HasSubstr(GetParam().expected));
}

// When the flag is shown, a lower-case y counts as set and is sent on as a capital Y; when it is
// not shown, the value passes through as written. N and an empty value both give the unticked box,
// whose value is Y for when the user ticks it.
INSTANTIATE_TEST_SUITE_P(
    Values, MainFlagTest,
    ::testing::Values(
        MainCase{"y", true,
                 "   <td class=\"Text\">     <img src=\"../custom/tickbox_on.gif\" border=0>\r\n" +
                     Hidden("main_loc", "Y") + "\r\n   </td>\r\n"},
        MainCase{"N", true,
                 "   <td class=\"Text\">     <input type=\"checkbox\" class=\"AnswerCheckBox\" "
                 "id=\"main_loc\" name=\"main_loc\" value=\"Y\">\r\n   </td>\r\n"},
        MainCase{"", true, "value=\"Y\">\r\n   </td>\r\n"},
        MainCase{"y", false, "\r\n" + Hidden("main_loc", "y") + "\r\n"}));

TEST_F(AddressFormTest, ScriptFileOncePerObjectInlineBlockEveryTime) {
  SetSetting("globalEnablePaf", "1");
  const std::string include = "<script src=\"../common/paf.js\"";
  const std::string block = "<script onerror=\"null\" language=\"JavaScript\">";
  std::string first = Build();
  std::string second = Build();
  EXPECT_THAT(first, HasSubstr(include));
  EXPECT_THAT(first, HasSubstr(block));
  EXPECT_THAT(second, Not(HasSubstr(include)));
  EXPECT_THAT(second, HasSubstr(block));
  // A new object in the same page writes the script file again, so what was already written is
  // remembered by the object and not by the page.
  address other;
  EXPECT_THAT(CStr(other.BuildAddress(args_)), HasSubstr(include));
}

TEST_F(AddressFormTest, AtMostThreeQueriesBesidesSettingsAndLabels) {
  args_.detailsbitwise = kAllFields;
  args_.sfAddressTypeList = "3,4";
  args_.sfDefaultAddrssType = 3;
  // The tap starts just before Build so that the count covers that one call. All fields and a list
  // of address types are on, so the lookups behind both selects are included.
  StartTap();
  Build();
  EXPECT_EQ(SentQueries().size(), 3u);
}

TEST_F(AddressFormTest, FailuresRaise) {
  args_.oFormValidatorPassed = Variant("not a validator");
  CurrentPageContext().DebugMode = true;
  EXPECT_THROW(Build(), AutomationError);

  // The good validator is put back first, so that the failure below can come only from the
  // setting, whose "yes" is not a number.
  args_.oFormValidatorPassed = validator_arg_;
  SetSetting("globalDisplayAsReadOnly", "yes");
  EXPECT_AUTOMATION_ERROR(Build(), kErrTypeMismatch);
  // The error reaches the caller as an exception and is not also left in LastError.
  EXPECT_EQ(address_.LastError, "");
}

// The settings are read before the argument is applied; from the page's
// dictionary they need no connection.
TEST_F(AddressFormTest, ConnectionStringArgumentBecomesTheThreads) {
  auto settings = std::make_shared<MemoryAppDictionary>();
  settings->Set("globalDisplayAsReadOnly", "0");
  settings->Set("globalEnablePaf", "False");
  CurrentPageContext().WebConfigCache = settings;
  // The working string must be copied before the next line replaces it with one that names no
  // existing database.
  args_.connectionString = CurrentPageContext().ConnectionString;
  CurrentPageContext().ConnectionString = "Driver=SQLite3;Database=/nonexistent/none.db";
  args_.detailsbitwise = 1024;
  // The country select needs a query, so its presence proves that the connection came from the
  // argument.
  EXPECT_THAT(Build(), HasSubstr("Cref"));
  // The page context keeps the argument's string after the call has ended.
  EXPECT_EQ(CurrentPageContext().ConnectionString, args_.connectionString);
}

}  // namespace
}  // namespace mervox::forms_test
