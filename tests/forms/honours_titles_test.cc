// The honours tick boxes and the title select (demo lookups: honours OBE, MBE
// and CBE; titles Mr, Mrs, Ms, Miss, Dr, Professor and the ended Master).
// Neither statement orders its rows, so rows are compared without their order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using Entry = FormValidator::FieldEntry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The pieces of html between open and close, in order; fails on anything else.
std::vector<std::string> Between(const std::string& html, const std::string& open,
                                 const std::string& close, const std::string& head,
                                 const std::string& tail) {
  EXPECT_EQ(html.substr(0, head.size()), head);
  EXPECT_EQ(html.substr(html.size() - std::min(html.size(), tail.size())), tail);
  std::vector<std::string> parts;
  size_t at = head.size();
  while (html.compare(at, open.size(), open) == 0) {
    const size_t end = html.find(close, at);
    parts.push_back(html.substr(at, end + close.size() - at));
    at = end + close.size();
  }
  EXPECT_EQ(at, html.size() - tail.size()) << html;
  return parts;
}
std::vector<std::string> HonourRows(const std::string& html) {
  return Between(html, "<tr>", "</tr>", "<table>", "</table>");
}
std::string Box(const std::string& value, const std::string& shown, bool checked) {
  return "<tr><td class=\"Text\"><input type=\"checkbox\" name=\"Honours\" id=\"Honours\"  "
         "value=\"" +
         value + "\" " + (checked ? " checked " : "") + " />&nbsp;" + shown + "</td></tr>";
}

class HonoursTitlesTest : public FormsTest {
 protected:
  std::string Honours(const std::string& honours, bool readonly = false) {
    return address_.BuildHonoursList(honours, readonly, validator_arg_);
  }
};

TEST_F(HonoursTitlesTest, HonoursWithoutAnyHeld) {
  StartTap();
  EXPECT_THAT(HonourRows(Honours("")),
              UnorderedElementsAre(Box("OBE", "OBE", false), Box("MBE", "MBE", false),
                                   Box("CBE", "CBE", false)));
  EXPECT_EQ(Sent(), std::vector<std::string>{Corpus("address-honours-list")});
  EXPECT_THAT(validator_->Fields(), IsEmpty());  // unlocked boxes register nothing
}

TEST_F(HonoursTitlesTest, HeldHonoursTickTheirLookupsAndTheRestFollow) {
  std::vector<std::string> rows = HonourRows(Honours(" OBE ,obe,,<b>Bart</b>"));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 3),
              UnorderedElementsAre(Box("OBE", "OBE", true), Box("MBE", "MBE", false),
                                   Box("CBE", "CBE", false)));
  // Unmatched items in list order: another case, an empty item, markup encoded once.
  EXPECT_THAT(std::vector<std::string>(rows.begin() + 3, rows.end()),
              ElementsAre(Box("obe", "obe", true), Box("", "", true),
                          Box("&lt;b&gt;Bart&lt;/b&gt;", "&lt;b&gt;Bart&lt;/b&gt;", true)));
}

TEST_F(HonoursTitlesTest, LockedHonoursGoThroughTheValidator) {
  std::vector<std::string> rows = HonourRows(Honours("MBE", /*readonly=*/true));
  EXPECT_THAT(
      rows, ::testing::Contains("<tr><td class=\"Text\"><input type=\"checkbox\" name=\"Honours\" "
                                "id=\"Honours\"  disabled  value=\"MBE\"  checked  /><input "
                                "type=\"hidden\" name=\"Honours_checkbox\" value=\"MBE\"/>&nbsp;MBE"
                                "</td></tr>"));
  // The ticked box's twin carries its value; no locked box may post a value itself.
  EXPECT_THAT(
      validator_->Fields(),
      UnorderedElementsAre(Entry{"Honours_checkbox", "MBE", true}, Entry{"Honours", "", true},
                           Entry{"Honours", "", true}, Entry{"Honours", "", true}));

  // The control name is the caller's; a Null description fails the call.
  EXPECT_THAT(address_.BuildHonoursList("", false, validator_arg_, "Hons"),
              ::testing::HasSubstr("name=\"Hons\" id=\"Hons\""));
  Exec("UPDATE lookup SET lookup_full_desc = NULL WHERE lookup_ref = 61");
  EXPECT_AUTOMATION_ERROR(Honours(""), kErrInvalidNull);
}

TEST_F(HonoursTitlesTest, TitleSelect) {
  StartTap();
  const std::string html = address_.BuildTitleList(" dr ", false, validator_arg_);
  EXPECT_EQ(Sent(), std::vector<std::string>{Corpus("address-title-list")});
  auto option = [](const std::string& title, bool selected = false) {
    return "<option value=\"" + title + "\"" + (selected ? " selected" : "") + ">" + title +
           "</option>";
  };
  EXPECT_THAT(Between(html, "<option value=", "</option>",
                      "<table><select name=\"Title\" class=\"AnswerText\"><option></option>",
                      "</select></table>"),
              UnorderedElementsAre(option("Mr"), option("Mrs"), option("Ms"), option("Miss"),
                                   option("Dr", true), option("Professor")));
  // A title no valid lookup has (Master ended in 1999) leaves only the empty option.
  EXPECT_THAT(address_.BuildTitleList("Master", false, Variant()),
              ::testing::Not(::testing::HasSubstr("selected")));
}

TEST_F(HonoursTitlesTest, LockedTitleIsTheTextBoxAlone) {
  EXPECT_EQ(address_.BuildTitleList("Dr & Mrs", true, validator_arg_, "T1"),
            "<input type=\"text\" name=\"T1\" id=\"T1\" class=\"AnswerYesNo\" readonly  "
            "value=\"Dr &amp; Mrs\" />");
  EXPECT_THAT(validator_->Fields(), ElementsAre(Entry{"T1", "Dr & Mrs", true}));
  EXPECT_AUTOMATION_ERROR(address_.BuildTitleList("Dr", true, Variant()), kErrTypeMismatch);
}

}  // namespace
}  // namespace mervox::forms_test
