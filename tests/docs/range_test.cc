// Bookmarks and replacing the text of their ranges.
#include "docs/docs_test_support.h"

namespace mervox::docs {
namespace {

using testing::P;

std::string Start(int id, const std::string& name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
std::string End(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }
std::string R(const std::string& text, const std::string& rpr = "") {
  return "<w:r>" + (rpr.empty() ? "" : "<w:rPr>" + rpr + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

class RangeTest : public DocsTest {};

TEST_F(RangeTest, BookmarksAreFoundWithoutRegardToCase) {
  auto doc = Open("<w:p>" + Start(1, "memberName") + End(1) + "</w:p><w:p>" + Start(2, "Other") +
                  R("x") + End(2) + "</w:p>");
  EXPECT_TRUE(doc->BookmarkExists("memberName"));
  EXPECT_TRUE(doc->BookmarkExists("MEMBERNAME"));
  EXPECT_FALSE(doc->BookmarkExists("member"));
  EXPECT_FALSE(doc->BookmarkExists(""));
  EXPECT_EQ(doc->Bookmark("membername").Name(), "memberName");
  EXPECT_EQ(doc->BookmarkNames(), (std::vector<std::string>{"memberName", "Other"}));
  EXPECT_EQ(doc->Bookmark("other").Range().Text(), "x");
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { doc->Bookmark("nothing"); }, &description), 5);
  EXPECT_EQ(description, "The document has no bookmark \"nothing\"");
}

TEST_F(RangeTest, SettingABookmarksTextReplacesItsRangeAndRemovesTheBookmark) {
  struct Case {
    const char* what;
    std::string body;
    std::string text;
    std::string shape;
  } cases[] = {
      {"collapsed", "<w:p>" + R("Dear ") + Start(1, "b") + End(1) + R(",") + "</w:p>", "Ann",
       "\"Dear Ann,\""},
      {"placeholder", "<w:p>" + R("Dear ") + Start(1, "b") + R("[name]") + End(1) + "</w:p>", "Ann",
       "\"Dear Ann\""},
      {"several runs", "<w:p>" + Start(1, "b") + R("a") + R("b") + End(1) + R("c") + "</w:p>", "X",
       "\"Xc\""},
      {"line breaks", "<w:p>" + R("To: ") + Start(1, "b") + End(1) + R(".") + "</w:p>",
       "one\r\ntwo\nthree\rfour", "\"To: one\" \"two\" \"three\" \"four.\""},
      {"trailing break", "<w:p>" + Start(1, "b") + End(1) + "</w:p>", "one\r\n", "\"one\" \"\""},
      {"empty text", "<w:p>" + R("a") + Start(1, "b") + R("gone") + End(1) + R("z") + "</w:p>", "",
       "\"az\""},
      // A bookmark over a whole paragraph takes its mark: the paragraphs join.
      {"paragraph mark",
       "<w:p>" + Start(1, "b") + R("one") + "</w:p><w:p>" + End(1) + R("two") + "</w:p>", "X",
       "\"Xtwo\""},
      {"across paragraphs",
       "<w:p>" + R("A") + Start(1, "b") + R("B") + "</w:p>" + P("mid") + "<w:tbl><w:tr><w:tc>" +
           P("cell") + "</w:tc></w:tr></w:tbl><w:p>" + R("C") + End(1) + R("D") + "</w:p>",
       "X", "\"AXD\""},
      {"between blocks", Start(1, "b") + P("whole") + End(1) + P("next"), "X", "\"X\" \"next\""},
      {"in a cell",
       "<w:tbl><w:tr><w:tc><w:p>" + Start(1, "b") + End(1) + "</w:p></w:tc><w:tc>" + P("b") +
           "</w:tc></w:tr></w:tbl>" + P(),
       "a\r\nz", "[a/z|b] \"\""},
      // Bookmarks inside the replaced text go with it; one reaching out stays.
      {"inner bookmarks",
       "<w:p>" + Start(1, "b") + R("a") + Start(2, "inner") + R("i") + End(2) + Start(3, "out") +
           R("o") + End(1) + R("rest") + End(3) + "</w:p>",
       "X", "\"{out}Xrest{/out}\""},
  };
  for (const Case& c : cases) {
    auto doc = Open(c.body);
    doc->Bookmark("b").Range().SetText(c.text);
    EXPECT_EQ(Shape(*doc), c.shape) << c.what;
    EXPECT_FALSE(doc->BookmarkExists("b")) << c.what;
    EXPECT_FALSE(doc->BookmarkExists("inner")) << c.what;
    EXPECT_EQ(Shape(*SaveAndReopen(*doc)), c.shape) << c.what;
  }
}

TEST_F(RangeTest, NewTextTakesTheFormattingOfWhatItReplacesAndBreaksKeepTheParagraphs) {
  auto doc = Open("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + R("Dear ") + Start(1, "b") +
                  R("[name]", "<w:b/><w:i/>") + End(1) + "</w:p>");
  doc->Bookmark("b").Range().SetText("Ann\r\nMarie");
  pugi::xml_node first = doc->Body().child("w:p");
  pugi::xml_node second = first.next_sibling("w:p");
  EXPECT_STREQ(first.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_STREQ(second.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_FALSE(first.child("w:r").child("w:rPr").child("w:b"));  // "Dear "
  for (pugi::xml_node run : {first.last_child(), second.child("w:r")}) {
    EXPECT_TRUE(run.child("w:rPr").child("w:b")) << wml::Text(run);
    EXPECT_TRUE(run.child("w:rPr").child("w:i")) << wml::Text(run);
  }
  // A collapsed bookmark takes the formatting of the text before it.
  auto other =
      Open("<w:p>" + R("Dear ", "<w:u w:val=\"single\"/>") + Start(1, "b") + End(1) + "</w:p>");
  other->Bookmark("b").Range().SetText("Ann");
  EXPECT_TRUE(other->Body().child("w:p").last_child().child("w:rPr").child("w:u"));
}

TEST_F(RangeTest, RangesReadTheirTextAndGoStaleAfterAnEdit) {
  auto doc = Open("<w:p>" + Start(1, "a") + R("one") + "</w:p><w:p>" + R("two") + End(1) +
                  "</w:p><w:p>" + Start(2, "b") + End(2) + "</w:p>");
  Range a = doc->Bookmark("a").Range();
  EXPECT_EQ(a.Text(), "one\rtwo");
  doc->Bookmark("b").Range().SetText("x");
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { a.Text(); }, &description), 5);
  EXPECT_EQ(description, "The range no longer exists: the document was changed");
  EXPECT_EQ(doc->Bookmark("a").Range().Text(), "one\rtwo");  // a fresh handle works
}

TEST_F(RangeTest, ARangeCrossingACellEdgeIsRefusedAndNothingChanges) {
  const std::string body = "<w:p>" + Start(1, "b") + R("before") +
                           "</w:p><w:tbl><w:tr><w:tc><w:p>" + R("in") + End(1) +
                           "</w:p></w:tc></w:tr></w:tbl>" + P();
  auto doc = Open(body);
  const std::string shape = Shape(*doc);
  EXPECT_EQ(AutomationErrorNumber([&] { doc->Bookmark("b").Range().SetText("x"); }), 5);
  EXPECT_EQ(Shape(*doc), shape);
}

TEST_F(RangeTest, BoldAppliesToTheRunsOfARange) {
  auto doc = Open("<w:p>" + R("plain ") + Start(1, "b") + R("one") + R("two") + End(1) + "</w:p>");
  Range range = doc->Bookmark("b").Range();
  EXPECT_FALSE(range.Bold());
  range.SetBold(true);
  EXPECT_TRUE(range.Bold());
  pugi::xml_node para = doc->Body().child("w:p");
  EXPECT_FALSE(para.child("w:r").child("w:rPr").child("w:b"));
  EXPECT_FALSE(para.child("w:pPr").child("w:rPr").child("w:b"));  // not the whole paragraph
  range.SetBold(false);
  EXPECT_FALSE(range.Bold());
}

}  // namespace
}  // namespace mervox::docs
