// Name formatting: initials, the first word, and the three template names with
// and without stored templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/locations_test_support.h"
#include "mervox/address.h"
#include "mervox/automation/registry.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"

namespace mervox::testing {
namespace {

// Each test drives one address object against the fixture's database and compares the text it
// returns. Templates are read from app_profile rows under the section LabelName, so a test stores
// them before the first call that needs them, or stores none to get the defaults. Besides the
// result, the tests check strings the methods write back into their arguments, and two of them
// compare the statements sent since StartTap.
class NamesTest : public LocationsTest {
 protected:
  // Both arguments go into the SQL literal as they stand, so neither may contain a single quote.
  void Template(const std::string& entry, const std::string& value) {
    Exec("INSERT INTO app_profile (section, entry, value) VALUES ('LabelName', '" + entry + "', '" +
         value + "')");
  }
  address a_;
};

TEST_F(NamesTest, Initials) {
  // In "anne  marie" the first blank brings the second one with it, and the second blank then
  // brings the M: three blanks stand between A and M.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"john", "j"},  // upper-cased only from the first separator on
      {"anne", "a"},
      {"john paul", "J P"},
      {"mary-jane", "M-J"},
      {"j.r.", "J.R."},
      {"anne  marie", "A   M"},  // each blank brings the character after it
      {"john ", "J "},           // a trailing blank stays
      {"émile zola", "É Z"},
      // A character outside the BMP is taken whole, first or after a separator.
      {"𠮷田 太郎", "𠮷 太"},
      {"a 😀b", "A 😀"},
      {"😀-𠮷", "😀-𠮷"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(CStr(a_.GetInitials(input)), expected) << input;
  }
}

TEST_F(NamesTest, FirstWordWritesBack) {
  struct Case {
    Variant in;
    std::string out;
  };
  // A leading blank ends the word at once, so " John" gives an empty string and not "John". Empty
  // and Null variants give an empty string too.
  const std::vector<Case> cases = {
      {Variant("John Paul"), "John"},
      {Variant(" John"), ""},
      {Variant("John"), "John"},
      {Variant(""), ""},
      {Variant(), ""},
      {Variant::Null(), ""},
      {Variant(int32_t{12}), "12"},
  };
  for (const Case& c : cases) {
    // The method overwrites its argument, so it works on a copy of the const case.
    Variant word = c.in;
    EXPECT_EQ(a_.GetFirstWord(word), c.out);
    EXPECT_EQ(CStr(word), c.out);
  }
  // CStr turns both 12 and "12" into the same text, so the loop above cannot tell them apart; here
  // the Variant itself is compared.
  Variant number(int32_t{12});
  a_.GetFirstWord(number);
  EXPECT_EQ(number, Variant(int32_t{12}));  // no blank: unchanged
}

TEST_F(NamesTest, DefaultTemplatesWithoutStoredRows) {
  StartTap();
  EXPECT_EQ(CStr(a_.GetSalutationName("Dr", "Smith")), "Dr Smith");
  EXPECT_EQ(Sent(), std::vector<std::string>{Corpus("address-name-template-salutation")});
  // An empty title takes its blank with it.
  EXPECT_EQ(CStr(a_.GetSalutationName("", "Smith")), "Smith");
  EXPECT_EQ(CStr(a_.GetLabelName("Dr", "Smith", "John")), "Dr Smith");

  std::string forenames = "John Paul";
  EXPECT_EQ(CStr(a_.GetKnownAsName("Mr", "Smith", forenames)), "John");
  // The default known-as name is the first forename, and it replaces the caller's forenames as
  // well.
  EXPECT_EQ(forenames, "John");
  forenames = "";
  EXPECT_EQ(CStr(a_.GetKnownAsName("Mr", "Smith", forenames)), "");
}

TEST_F(NamesTest, StoredTemplates) {
  Template("Salutation", "  <Initials> <Surname>  ");
  Template("KnownAs", "<Forename1>");
  Template("Label", "<Known As> <Surname>");
  EXPECT_EQ(CStr(a_.GetSalutationName("Ms", "Jones", "Anne Marie", "", "A M")), "A M Jones");

  std::string forenames = "Anne Marie";
  StartTap();
  // The label template is fetched first; its <Known As> then needs the known-as template, whose
  // <Forename1> turns "Anne Marie" into "Anne".
  EXPECT_EQ(CStr(a_.GetLabelName("Ms", "Jones", forenames)), "Anne Jones");
  EXPECT_EQ(Sent(), (std::vector<std::string>{Corpus("address-name-template-label"),
                                              Corpus("address-name-template-knownas")}));
  // Unlike GetKnownAsName, GetLabelName leaves the caller's forenames whole.
  EXPECT_EQ(forenames, "Anne Marie");
}

TEST_F(NamesTest, TemplateTextsAndPlaceholders) {
  // Placeholders are exact; "False" and a blank value select the defaults.
  Template("Salutation", "Dear <title> <surname>");
  Template("KnownAs", "False");
  Template("Label", "   ");
  EXPECT_EQ(CStr(a_.GetSalutationName("Dr", "Who")), "Dear <title> <surname>");
  std::string forenames = "Rose Marion";
  EXPECT_EQ(CStr(a_.GetKnownAsName("", "", forenames)), "Rose");
  EXPECT_EQ(CStr(a_.GetLabelName("Dr", "Who")), "Dr Who");
}

TEST_F(NamesTest, EveryPlaceholderAndTheFirstForenameInTheSalutation) {
  Template("Salutation", "<Forename1>|<Forenames>|<Title>|<Surname>|<Honours>|<Initials>");
  const std::string forenames = "Anne Marie";
  EXPECT_EQ(CStr(a_.GetSalutationName("Dr", "O'Neil", forenames, "OBE", "A M")),
            "Anne|Anne Marie|Dr|O'Neil|OBE|A M");
  // Each replacement works on the result of the one before.
  EXPECT_EQ(CStr(a_.GetSalutationName("<Surname>", "Smith")), "||Smith|Smith||");
}

TEST_F(NamesTest, ConnectionStringBecomesTheThreads) {
  TempDatabase other;  // the demo data: Salutation "Dear <Title> <Surname>"
  // With the page context's string emptied, the one passed in is the source of the template. The
  // call also stores it in the context, which is why the second call finds the same template
  // without it.
  CurrentPageContext().ConnectionString = "";
  EXPECT_EQ(CStr(a_.GetSalutationName("Dr", "Patel", "", "", "", other.connection_string())),
            "Dear Dr Patel");
  EXPECT_EQ(CurrentPageContext().ConnectionString, other.connection_string());
  EXPECT_EQ(CStr(a_.GetSalutationName("Dr", "Patel")), "Dear Dr Patel");
}

TEST_F(NamesTest, KnownAsAndFirstWordWriteBackThroughAutomation) {
  ObjectPtr object = automation::CreateObject("mervox170100.address");
  // Invoke writes changed arguments back into this vector, so args[2] holds the shortened
  // forenames afterwards.
  std::vector<Variant> args = {Variant("Mr"), Variant("Smith"), Variant("John Paul")};
  EXPECT_EQ(automation::Invoke(object, "GetKnownAsName", automation::InvokeKind::kMethod, args),
            Variant("John"));
  EXPECT_EQ(args[2], Variant("John"));
  std::vector<Variant> word = {Variant(" x y")};
  EXPECT_EQ(automation::Invoke(object, "GetFirstWord", automation::InvokeKind::kMethod, word),
            Variant(""));
  EXPECT_EQ(word[0], Variant(""));
  // Arguments left out altogether count as empty, and the result is an empty string, not an error.
  std::vector<Variant> none;
  EXPECT_EQ(automation::Invoke(object, "GetSalutationName", automation::InvokeKind::kMethod, none),
            Variant(""));
}

}  // namespace
}  // namespace mervox::testing
