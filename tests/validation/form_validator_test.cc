// FormValidator without a database: GUIDs, the field registry, the control HTML
// and attribute extraction.
#include "mervox/form_validator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "mervox/env.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/guid_generator.h"
#include "mervox/text.h"
#include "support/automation_error.h"

namespace mervox {

// Exercises FormValidator and GUIDGenerator in memory, from the text of a GUID to the HTML a
// control emits and the fields it registers. Each test builds its own validator and reads the
// result back through Fields(), FieldCount() or the returned string. The random source and the
// page context lie outside the validator, so the tests that change them also set them again at
// their end. The ControlTest suite compares each control with expectations built by Box() and the
// kText and kArea constants.
void PrintTo(const FormValidator::FieldEntry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.value << ", " << (e.readonly ? "locked" : "writeable") << "}";
}

namespace {

using Entry = FormValidator::FieldEntry;

// Answers 0, 1, 2, ... so a GUID's text is predictable.
class CountingRandom : public RandomSource {
 public:
  // Counts on across calls, so a second GUID starts at byte 16 and a third at 32. The counter is a
  // uint8_t and wraps after 256 bytes, which means GUIDs would repeat from the 17th on.
  void Fill(std::span<uint8_t> out) override {
    for (auto& b : out) b = next_++;
  }

 private:
  uint8_t next_ = 0;
};

// Accepts only the bare form, 36 characters without braces and with hyphens at 8, 13, 18 and 23.
bool LooksLikeGuid(const std::string& g) {
  if (g.size() != 36) return false;
  for (size_t i = 0; i < g.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // One comparison refuses both a missing hyphen and a stray one.
    if (hyphen != (g[i] == '-')) return false;
    // The cast matters because isxdigit and islower are undefined for a negative char. isxdigit
    // also takes a to f, hence the separate test for lower case below.
    if (!hyphen && !std::isxdigit(static_cast<unsigned char>(g[i]))) return false;
    if (std::islower(static_cast<unsigned char>(g[i]))) return false;
  }
  return true;
}

TEST(GuidGeneratorTest, FormatsRandomBytesAsBracedUpperCaseGuid) {
  CurrentEnv().SetRandom(std::make_shared<CountingRandom>());
  // Version 4 in byte 6, the RFC variant in byte 8.
  EXPECT_EQ(GUIDGenerator::NewGuidString(""), "{00010203-0405-4607-8809-0A0B0C0D0E0F}");
  // The argument is a set of characters to drop, not a format. Byte 6 of this GUID is 0x16 and
  // becomes 0x46, byte 8 is 0x18 and becomes 0x98.
  EXPECT_EQ(GUIDGenerator::NewGuidString("{}-"), "101112131415461798191A1B1C1D1E1F");
  // Dropping "0" shortens the first group from 20212223 to 2212223, and the closing brace goes too
  // while the opening one stays.
  EXPECT_EQ(GUIDGenerator::NewGuidString("}0"), "{2212223-2425-4627-A829-2A2B2C2D2E2F");
  // The environment outlives this test, so the counting source must not stay behind: the test of
  // 50 distinct GUIDs below would fail on its repeats.
  CurrentEnv().SetRandom(nullptr);
}

TEST(FormValidatorTest, NewValidatorsHaveDistinctGuidsInTheirHiddenField) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    FormValidator v;
    ASSERT_TRUE(LooksLikeGuid(v.sFormGuid)) << v.sFormGuid;
    EXPECT_EQ(v.FormGuid(),
              "<input type=\"hidden\" name=\"FormGuid\" value=\"" + v.sFormGuid + "\"/>");
    seen.insert(v.sFormGuid);
    EXPECT_EQ(v.FieldCount(), 0);
  }
  EXPECT_EQ(seen.size(), 50u);
}

// sFormGuid is a public member that a page may overwrite with any text, so FormGuid() has to
// encode it when it emits the field.
TEST(FormValidatorTest, FormGuidEncodesAGuidThePageReplaced) {
  FormValidator v;
  v.sFormGuid = "\"><script>x</script>";
  EXPECT_EQ(v.FormGuid(),
            "<input type=\"hidden\" name=\"FormGuid\" value=\"&quot;&gt;&lt;script&gt;x&lt;/"
            "script&gt;\"/>");
}

// Sets every piece of state to a value other than its default first, so that a reset and a
// leftover can be told apart.
TEST(FormValidatorTest, ClassInitializeResetsRegistryAndGuidButKeepsSecurityNumber) {
  FormValidator v;
  v.Securita(7);
  v.bAcceptNoSecurita = true;
  v.Writeable("a");
  const std::string before = v.sFormGuid;
  v.Class_Initialize();
  EXPECT_EQ(v.FieldCount(), 0);
  EXPECT_NE(v.sFormGuid, before);
  EXPECT_FALSE(v.bAcceptNoSecurita);
  EXPECT_EQ(v.SecurityNumber(), 7);
}

TEST(FormValidatorTest, SecuritaTakesOnlyNumericArguments) {
  struct Case {
    Variant arg;
    int32_t expected;
  };
  // The order is part of the test, as one validator takes all the cases: an ignored argument must
  // leave the number of the case before it. "abc" therefore expects 12 and Null expects 9. The
  // halves round to the even neighbour, 2.5 to 2 and 3.5 to 4.
  const std::vector<Case> cases = {
      {Variant("12"), 12}, {Variant("abc"), 12}, {Variant(2.5), 2},          {Variant(3.5), 4},
      {Variant(" 9 "), 9}, {Variant::Null(), 9}, {Variant(int16_t{-3}), -3},
  };
  FormValidator v;
  for (const Case& c : cases) {
    v.Securita(c.arg);
    EXPECT_EQ(v.SecurityNumber(), c.expected) << TypeName(c.arg);
  }
  // A numeric text beyond int32_t is an error, unlike a text that is no number, and the -3 of the
  // last case survives it.
  EXPECT_AUTOMATION_ERROR(v.Securita(Variant("99999999999")), kErrOverflow);
  EXPECT_EQ(v.SecurityNumber(), -3);
}

// The connection string lands in the page context and not in the validator, so the context is
// reset on both sides to keep it from other tests.
TEST(FormValidatorTest, ConnectionSetsThePageContext) {
  ResetPageContext();
  FormValidator v;
  v.Connection(Variant("Driver=SQLite3;Database=/tmp/x.db"));
  EXPECT_EQ(CurrentPageContext().ConnectionString, "Driver=SQLite3;Database=/tmp/x.db");
  EXPECT_AUTOMATION_ERROR(v.Connection(Variant::Null()), kErrInvalidNull);
  ResetPageContext();
}

TEST(FormValidatorTest, ReadonlyCutsNamesAndValuesInUtf16Units) {
  FormValidator v;
  // With false as its third argument Readonly registers nothing at all, not even a writeable
  // entry.
  v.Readonly("ignored", "x", false);
  EXPECT_EQ(v.FieldCount(), 0);

  v.Readonly(std::string(300, 'n'), std::string(9000, 'v'));
  ASSERT_EQ(v.FieldCount(), 1);
  EXPECT_EQ(v.Fields()[0], (Entry{std::string(255, 'n'), std::string(8000, 'v'), true}));

  // "é" is one code unit, the emoji two: 253 + 2 = 255 units, so "z" is cut.
  std::string name;
  for (int i = 0; i < 253; ++i) name += "é";
  v.Readonly(name + "😀z", "");
  EXPECT_EQ(v.Fields()[1].name, name + "😀");

  // Writeable cuts names at the same 255 units and stores an empty value with the readonly mark
  // off.
  v.Writeable(std::string(256, 'w'));
  EXPECT_EQ(v.Fields()[2], (Entry{std::string(255, 'w'), "", false}));

  // A pair that the cut would split is left out whole: 254 + 2 units are cut
  // to 254, 7999 + 2 to 7999, never to half a character.
  v.Readonly(std::string(254, 'n') + "𠮷", std::string(7999, 'v') + "😀");
  EXPECT_EQ(v.Fields()[3], (Entry{std::string(254, 'n'), std::string(7999, 'v'), true}));
}

TEST(FormValidatorTest, RegistryOverflowsAt32768Entries) {
  FormValidator v;
  // The same name each time shows that duplicates are kept as entries of their own and count
  // towards the limit.
  for (int i = 0; i < FormValidator::kMaxFields; ++i) v.Writeable("f");
  // A full registry refuses the new entry and keeps the old ones, whichever method tries to add
  // it.
  EXPECT_AUTOMATION_ERROR(v.Readonly("one", "more"), kErrOverflow);
  EXPECT_AUTOMATION_ERROR(v.Hidden("one", "one", "more"), kErrOverflow);
  EXPECT_EQ(v.FieldCount(), FormValidator::kMaxFields);
}

TEST(FormValidatorTest, RemoveTakesOnlyTheFirstExactMatch) {
  FormValidator v;
  v.Readonly("a", "1");
  v.Readonly("b", "2");
  v.Readonly("a", "1");
  // Neither call may remove anything: the first pairs the name of one entry with the value of
  // another, the second differs only in case.
  v.Remove("a", "2");
  v.Remove("A", "1");
  EXPECT_EQ(v.FieldCount(), 3);
  v.Remove("a", "1");
  ASSERT_EQ(v.FieldCount(), 2);
  // The order left behind shows which duplicate went: had the last "a" been removed, "a" would
  // still stand before "b".
  EXPECT_EQ(v.Fields()[0], (Entry{"b", "2", true}));
  EXPECT_EQ(v.Fields()[1], (Entry{"a", "1", true}));
}

// The registry keeps the raw text because a browser decodes the attribute and posts "A & B", not
// "A &amp; B".
TEST(FormValidatorTest, HiddenRegistersTheRawValueAndEmitsItEncoded) {
  FormValidator v;
  EXPECT_EQ(v.Hidden("Title", "Title", "A & B"),
            "<input type=\"hidden\" name=\"Title\" id=\"Title\" value=\"A &amp; B\"/>");
  ASSERT_EQ(v.FieldCount(), 1);
  EXPECT_EQ(v.Fields()[0], (Entry{"Title", "A & B", true}));
}

// Every control type, locked or not, checked or not.
struct ControlCase {
  std::string type;
  bool locked;
  bool checked;
  std::string html;
  // The expected registry in order of registration; empty for a control that is left open.
  std::vector<Entry> registered;
};
// GoogleTest finds this overload through the namespace of ControlCase and names a failing case by
// it instead of dumping its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) {
  *os << c.type << (c.locked ? " locked" : "") << (c.checked ? " checked" : "");
}

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, EmitsHtmlAndRegistersWhatALockedControlSendsBack) {
  const ControlCase& c = GetParam();
  FormValidator v;
  const std::string html = v.Control(c.type, "n", "i", "class=\"c\"", Variant("A & \"B\""),
                                     c.locked, c.checked, "onclick=f()");
  EXPECT_EQ(html, c.html);
  EXPECT_EQ(v.Fields(), c.registered);
}

// The raw value and its encoded form. Constants in one source file are initialised from top to
// bottom, so kE has to stay above those that are built from it.
const std::string kV = "A & \"B\"";
const std::string kE = "A &amp; &quot;B&quot;";
const std::string kText =
    "<input type=\"text\" name=\"n\" id=\"i\" class=\"c\" value=\"" + kE + "\" onclick=f()/>";
// The two blanks after readonly belong to the expected output, as the comparison is exact.
const std::string kTextLocked =
    "<input type=\"text\" name=\"n\" id=\"i\" class=\"c\" readonly  "
    "value=\"" +
    kE + "\" onclick=f()/>";
const std::string kArea =
    "<textarea name=\"n\" id=\"i\" class=\"c\" onclick=f()>" + kE + "</textarea>";
const std::string kAreaLocked =
    "<textarea name=\"n\" id=\"i\" class=\"c\" readonly  onclick=f()>" + kE + "</textarea>";

// Expects type in lower case, since it goes into the HTML and the twin's name as it stands. The
// doubled blanks come from joining parts that each bring their own, and they remain when a part is
// empty.
std::string Box(const std::string& type, bool locked, bool checked) {
  std::string html = "<input type=\"" + type + "\" name=\"n\" id=\"i\" class=\"c\"" +
                     (locked ? " disabled " : "") + " value=\"" + kE + "\" " +
                     (checked ? " checked " : "") + " onclick=f()/>";
  // Browsers do not post a disabled control, so a locked and ticked box sends its value through a
  // hidden twin, "n_radio" for a radio named "n".
  if (locked && checked) {
    html += "<input type=\"hidden\" name=\"n_" + type + "\" value=\"" + kE + "\"/>";
  }
  return html;
}

// The same control spelled out in full, as a check on Box() above.
TEST(ControlHtmlTest, LockedTickedRadioLiterally) {
  FormValidator v;
  EXPECT_EQ(v.Control("radio", "n", "i", "class=\"c\"", Variant(kV), true, true, "onclick=f()"),
            "<input type=\"radio\" name=\"n\" id=\"i\" class=\"c\" disabled  value=\"A &amp; "
            "&quot;B&quot;\"  checked  onclick=f()/><input type=\"hidden\" name=\"n_radio\" "
            "value=\"A &amp; &quot;B&quot;\"/>");
}

std::vector<ControlCase> ControlCases() {
  const Entry text_entry{"n", kV, true};
  std::vector<ControlCase> cases;
  // Both spellings must give the same HTML, with the type written in lower case. The checked flag
  // changes nothing for text and textarea.
  for (const std::string type : {"text", "Text"}) {
    cases.push_back({type, false, false, kText, {}});
    cases.push_back({type, false, true, kText, {}});
    cases.push_back({type, true, false, kTextLocked, {text_entry}});
    cases.push_back({type, true, true, kTextLocked, {text_entry}});
  }
  cases.push_back({"textarea", false, false, kArea, {}});
  cases.push_back({"textarea", false, true, kArea, {}});
  cases.push_back({"textarea", true, false, kAreaLocked, {text_entry}});
  cases.push_back({"textarea", true, true, kAreaLocked, {text_entry}});
  for (const std::string type : {"radio", "checkbox", "Radio"}) {
    const std::string lower = text::LCase(type);
    cases.push_back({type, false, false, Box(lower, false, false), {}});
    cases.push_back({type, false, true, Box(lower, false, true), {}});
    // A locked box is held to "not posted" under its own name; a ticked one also
    // to its twin's value.
    cases.push_back({type, true, false, Box(lower, true, false), {{"n", "", true}}});
    cases.push_back(
        {type, true, true, Box(lower, true, true), {{"n_" + lower, kV, true}, {"n", "", true}}});
  }
  // A select yields no HTML and no entry in any of its four combinations.
  for (bool locked : {false, true}) {
    for (bool checked : {false, true}) cases.push_back({"select", locked, checked, "", {}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ControlTest, ::testing::ValuesIn(ControlCases()),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores.
                           // "Text" and "text" differ by case alone, which is enough.
                           const ControlCase& c = info.param;
                           return c.type + (c.locked ? "_locked" : "_open") +
                                  (c.checked ? "_checked" : "_unchecked");
                         });

TEST(FormValidatorTest, ControlValueIsTheTextOfTheVariant) {
  FormValidator v;
  // The last two arguments are left to their defaults, and the empty attribute text still leaves
  // its blanks in the tag.
  EXPECT_EQ(v.Control("text", "a", "a", "", Variant::Null(), true),
            "<input type=\"text\" name=\"a\" id=\"a\"  readonly  value=\"\" />");
  v.Control("text", "b", "b", "", Variant(int32_t{42}), true);
  v.Control("text", "c", "c", "", Variant(true), true);
  EXPECT_EQ(v.Fields(),
            (std::vector<Entry>{{"a", "", true}, {"b", "42", true}, {"c", "True", true}}));
}

// By default values are read between single quotes; a true second argument switches to double
// quotes, so the apostrophe in "x'y" is plain text there.
TEST(FormValidatorTest, ReadOnlyForHiddenRegistersNameAndValueAttributes) {
  FormValidator v;
  v.ReadOnlyForHidden("<input type='hidden' name='a' value=''>");
  bool double_quote = true;
  v.ReadOnlyForHidden("<input type=\"hidden\" name=\"b\" value=\"x'y\">", double_quote);
  EXPECT_TRUE(double_quote);
  EXPECT_EQ(v.Fields(), (std::vector<Entry>{{"a", "", true}, {"b", "x'y", true}}));
  // The tag has a name but no value, and the failure must come before anything is registered.
  EXPECT_AUTOMATION_ERROR(v.ReadOnlyForHidden("<input name='c'>"), kErrInvalidArgument);
  EXPECT_EQ(v.FieldCount(), 2);
}

TEST(FormValidatorTest, AttributeExtraction) {
  struct Case {
    std::string control;
    std::string element;
    bool double_quote;
    std::string expected;
  };
  // The name must match as a whole word, so "xvalue" is passed over and the answer is 2. With
  // single quotes a backslash keeps the next quote from closing the value and stays in the result.
  // With double quotes a slash has that role: in value="a/" name="n" the quote after the slash is
  // skipped and the value runs to the next one, giving a/" name=.
  const std::vector<Case> cases = {
      {"<input name='a' value='b'>", "value", false, "b"},
      {"<input value='it\\'s' name='x'>", "value", false, "it\\'s"},
      {"<input value=''>", "value", false, ""},
      {"<input xvalue='1' value='2'>", "value", false, "2"},
      {"<input value='日本' name='n'>", "value", false, "日本"},
      {"<input value=\"a/\" name=\"n\">", "value", true, "a/\" name="},
      {"<input name=\"n\" value=\"v\">", "name", true, "n"},
  };
  FormValidator v;
  for (const Case& c : cases) {
    const Variant got = c.double_quote ? v.sGetElementDoubleQuote(c.control, c.element)
                                       : v.sGetElement(c.control, c.element);
    EXPECT_EQ(CStr(got), c.expected) << c.control;
  }
}

TEST(FormValidatorTest, AttributeExtractionFailsWithoutAttributeOrClosingQuote) {
  FormValidator v;
  // In turn: no such attribute, no closing quote, nothing after the equals sign, empty text, and
  // an attribute with nothing in front of it.
  for (const std::string control :
       {"<input name='a'>", "<input value='open", "<input value=", "", "value='x'"}) {
    EXPECT_AUTOMATION_ERROR(v.sGetElement(control, "value"), kErrInvalidArgument) << control;
  }
  // The slash before the only closing quote keeps it from closing, and no further quote follows.
  EXPECT_AUTOMATION_ERROR(v.sGetElementDoubleQuote("<input value=\"a/\">", "value"),
                          kErrInvalidArgument);
}

}  // namespace
}  // namespace mervox
