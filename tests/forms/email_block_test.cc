// address.BuildEmail: the three parts of the block, the validator's entries,
// the debug dump and the capture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/forms_fixture.h"
#include "mervox/collections.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using Entry = FormValidator::FieldEntry;
using ::testing::ElementsAre;

const std::string kEmailRow = Lines({
    "<tr>",
    "   <td class=\"Text\">Email:&nbsp;&nbsp;   </td>",
    "   <td class=\"Text\"><input type=\"text\" name=\"Email\" id=\"Email\" class=\"AnswerText\" "
    "type=\"text\" maxlength=200 size=40 value=\"a&amp;b@example.org\" />   </td>",
    "</tr>",
});
// Expected whenever the type id is 0, with or without a type list.
const std::string kTypeHidden0 =
    Lines({"<input type=\"hidden\" name=\"EmailType\" id=\"EmailType\" value=\"0\"/>"});
// Opens the row and cell of the default flag; kDefaultTail closes them, and the picture or tick
// box goes in between.
const std::string kDefaultHead = Lines({
    "<tr>",
    " <td class=\"Text\" align=left>Default Email:&nbsp;&nbsp;</td>",
    " <td class=\"Text\" align=left>",
});
const std::string kDefaultTail = Lines({"   </td>", "</tr>"});

// Calls BuildEmail with a fixed address and the fixture's validator, so tests state only the flags
// and the type. The rows come back as text, and the registered fields are read from validator_.
class EmailTest : public FormsTest {
 protected:
  // Takes no_main right after main, although BuildEmail has it after the type list. With the
  // default type 0 and empty list, the type travels as a hidden field and no select is built.
  std::string Build(bool main, bool no_main, bool readonly = false, int32_t type = 0,
                    const std::string& list = "") {
    // The empty connection argument leaves the thread's own connection string in force, which
    // CapturedErrorKeepsTheFinishedSteps relies on.
    return address_.BuildEmail("a&b@example.org", main, readonly, type, list, no_main, false, "",
                               "", validator_arg_);
  }
};

// One combination of the two flags with the markup expected after the type field. main_value is
// read only when registers_main is set. The name becomes part of the test's name, so it must be
// unique and free of blanks and punctuation.
struct MainCase {
  const char* name;
  bool no_main;
  bool main;
  std::string flag_part;
  bool registers_main;
  const char* main_value;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

class EmailMainTest : public EmailTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(EmailMainTest, DefaultFlag) {
  const MainCase& c = GetParam();
  // Compares the whole block, so the order address, type, default flag is checked as well.
  EXPECT_EQ(Build(c.main, c.no_main), kEmailRow + kTypeHidden0 + c.flag_part);
  if (c.registers_main) {
    // The flag is the last part built, so its hidden field is the last one registered.
    EXPECT_EQ(validator_->Fields().back(), (Entry{"main", c.main_value, true}));
  } else {
    // An open tick box is left to the user and not registered, so the hidden type remains the last
    // entry.
    EXPECT_EQ(validator_->Fields().back(), (Entry{"EmailType", "0", true}));
  }
}

// NoMain outranks Main: both of its cases send a hidden N. Without it, a main address shows a
// ticked picture and sends a hidden Y, and any other address gets a real check box.
INSTANTIATE_TEST_SUITE_P(
    Combinations, EmailMainTest,
    ::testing::Values(
        MainCase{"NoMainWithMain", true, true,
                 Lines({"<input type=\"hidden\" name=\"main\" id=\"main\" value=\"N\"/>"}), true,
                 "N"},
        MainCase{"NoMainWithoutMain", true, false,
                 Lines({"<input type=\"hidden\" name=\"main\" id=\"main\" value=\"N\"/>"}), true,
                 "N"},
        MainCase{"Main", false, true,
                 kDefaultHead +
                     Lines({" <img src=\"../custom/tickbox_on.gif\" border=0>",
                            "<input type=\"hidden\" name=\"main\" id=\"main\" "
                            "value=\"Y\"/>"}) +
                     kDefaultTail,
                 true, "Y"},
        MainCase{"NotMain", false, false,
                 kDefaultHead +
                     Lines({" <input type=\"checkbox\" id=\"main\" name=\"main\" value=\"Y\">"}) +
                     kDefaultTail,
                 false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmailTest, ReadonlyShowsPadlockAndLocksTheAddress) {
  std::string rows = Build(false, true, /*readonly=*/true);
  // Cuts before the first closing row tag, so that the locked row is compared apart from what
  // follows it.
  EXPECT_EQ(rows.substr(0, rows.find("</tr>")),
            Lines({"<tr>",
                   "   <td class=\"Text\"><img src=\"../custom/padlock.gif\" border=0 "
                   "title=\"Read Only\"> Email:&nbsp;&nbsp;   </td>",
                   "   <td class=\"Text\"><input type=\"text\" name=\"Email\" id=\"Email\" "
                   "class=\"AnswerText\" type=\"text\" maxlength=200 size=40 readonly  "
                   "value=\"a&amp;b@example.org\" />   </td>"}));
  // The validator holds the raw address, while the markup above has the escaped one.
  EXPECT_EQ(validator_->Fields().front(), (Entry{"Email", "a&b@example.org", true}));
  EXPECT_EQ(rows.substr(rows.find("</tr>")), "</tr>\r\n" + kTypeHidden0 +
                                                 "<input type=\"hidden\" name=\"main\" "
                                                 "id=\"main\" value=\"N\"/>\r\n");
}

TEST_F(EmailTest, TypeRow) {
  // A type id below 1 sends the id as a hidden field even with a list.
  EXPECT_NE(Build(false, true, false, 0, "30,31").find(kTypeHidden0), std::string::npos);
  // A type without a list is hidden too: the select needs both an id of at least 1 and a list.
  EXPECT_NE(Build(false, true, false, 31, "")
                .find(Lines(
                    {"<input type=\"hidden\" name=\"EmailType\" id=\"EmailType\" value=\"31\"/>"})),
            std::string::npos);

  std::string rows =
      address_.BuildEmail("", false, false, 32, "30,31,32", true, false, "WWW", "", validator_arg_);
  EXPECT_NE(rows.find(Lines({"<tr>", "   <td class=\"Text\">Email Type&nbsp;&nbsp;   </td>",
                             "   <td class=\"Text\"><select class=\"AnswerText\" "
                             "id=\"EmailType\" name=\"EmailType\">",
                             "\t<option value=\"30\">E-mail</option>",
                             "\t<option value=\"32\" selected>Work e-mail</option>",
                             "</select>   </td>", "  </tr>"})),
            std::string::npos);

  // A list that matches no lookup still gives the row, with an empty control cell.
  rows = Build(false, true, false, 5, "998,999");
  EXPECT_NE(rows.find(Lines({"   <td class=\"Text\">Email Type&nbsp;&nbsp;   </td>",
                             "   <td class=\"Text\">   </td>", "  </tr>"})),
            std::string::npos);
}

TEST_F(EmailTest, DumpOfEightLines) {
  CurrentPageContext().DebugMode = true;
  address_.BuildEmail("x@example.org", true, false, 30, "30,31", false, true, "WWW", "",
                      validator_arg_);
  // The dump holds the arguments as passed, with booleans written as True and False, and here it
  // is all of LastError because nothing failed.
  EXPECT_EQ(address_.LastError, Lines({"sfEmail: x@example.org", "Main: True", "ReadOnly: False",
                                       "sfEmailType: 30", "sfEmailTypeList: 30,31", "NoMain: False",
                                       "sfContainsBoolean: True", "sfContainsLookupType: WWW"}));

  CurrentPageContext().ErrorsOnly = true;
  // A marker text shows that a successful call leaves LastError untouched; an empty string could
  // not tell that from clearing it.
  address_.LastError = "kept";
  Build(true, false);
  EXPECT_EQ(address_.LastError, "kept");
}

// Labels from the page's dictionaries cost no query; the third label is missing
// there, so its lookup fails on a broken connection and the capture returns the
// rows of the steps before.
TEST_F(EmailTest, CapturedErrorKeepsTheFinishedSteps) {
  auto settings = std::make_shared<MemoryAppDictionary>();
  settings->Set("globalShowLabel", "False");
  auto labels = std::make_shared<MemoryAppDictionary>();
  // Only the address label is supplied. Type 0 needs no label, so the default flag is the first
  // step that has to use the connection.
  labels->Set("GeneralEmail1", "Email:");
  CurrentPageContext().WebConfigCache = settings;
  CurrentPageContext().WebTextCache = labels;
  CurrentPageContext().ConnectionString = "Driver=SQLite3;Database=/nonexistent/none.db";
  CurrentPageContext().DebugMode = true;

  std::string rows = Build(false, false);
  // Not even the opening of the default-flag row is returned: the failing step is dropped as a
  // whole.
  EXPECT_EQ(rows, kEmailRow + kTypeHidden0);
  const std::string dump = Lines({"sfEmail: a&b@example.org", "Main: False", "ReadOnly: False",
                                  "sfEmailType: 0", "sfEmailTypeList: ", "NoMain: False",
                                  "sfContainsBoolean: False", "sfContainsLookupType: "});
  // Searching backwards from position 0 tests for a prefix: the error number comes first, then its
  // text, and the argument dump closes the message.
  EXPECT_EQ(address_.LastError.rfind(std::to_string(db::kDbErrOpen) + ": ", 0), 0u)
      << address_.LastError;
  EXPECT_TRUE(address_.LastError.ends_with("\r\n" + dump)) << address_.LastError;
  // The database path from the connection string must not show up in the message.
  EXPECT_EQ(address_.LastError.find("nonexistent"), std::string::npos);

  // Without the switch the same failure reaches the caller.
  CurrentPageContext().DebugMode = false;
  // Clears the text left by the captured failure, so the last check can show that a thrown error
  // writes nothing here.
  address_.LastError = "";
  EXPECT_THROW(Build(false, false), AutomationError);
  EXPECT_EQ(address_.LastError, "");
}

// The validator argument is checked outside the debug capture, so the error reaches the caller and
// LastError stays empty. An empty value, a string and an object of another class are type
// mismatches; a null object pointer gives the object-not-set error.
TEST_F(EmailTest, ValidatorMustBeAFormValidatorEvenUnderDebug) {
  CurrentPageContext().DebugMode = true;
  struct Case {
    Variant value;
    int32_t number;
  };
  for (const Case& c : {Case{Variant(), kErrTypeMismatch}, Case{Variant("v"), kErrTypeMismatch},
                        Case{Variant(std::make_shared<address>()), kErrTypeMismatch},
                        Case{Variant(ObjectPtr()), kErrObjectNotSet}}) {
    EXPECT_AUTOMATION_ERROR(
        address_.BuildEmail("", false, false, 0, "", true, false, "", "", c.value), c.number)
        << TypeName(c.value);
  }
  EXPECT_EQ(address_.LastError, "");
}

TEST_F(EmailTest, ConnectionStringArgumentBecomesTheThreads) {
  // Has to be a copy, because the next statement overwrites the context's string.
  const std::string own = CurrentPageContext().ConnectionString;
  CurrentPageContext().ConnectionString = "Driver=SQLite3;Database=/nonexistent/none.db";
  address_.BuildEmail("", false, false, 0, "", true, false, "", own, validator_arg_);
  EXPECT_EQ(CurrentPageContext().ConnectionString, own);
}

// The address is open and the type is a select, so neither is registered. ElementsAre demands
// exactly the one hidden flag.
TEST_F(EmailTest, RegistersOnlyHiddenAndLockedFields) {
  Build(true, false, false, 30, "30,31");
  EXPECT_THAT(validator_->Fields(), ElementsAre(Entry{"main", "Y", true}));
}

}  // namespace
}  // namespace mervox::forms_test
