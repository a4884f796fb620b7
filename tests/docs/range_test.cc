// Bookmarks and replacing the text of their ranges.
#include <set>
#include <sstream>

#include "docs/docs_test_support.h"

namespace mervox::docs {
namespace {

using testing::P;

// The id ties a start marker to its end marker; the name stands on the start alone. The name goes
// into the XML unescaped, so it must not contain quotes, ampersands or angle brackets.
std::string Start(int id, const std::string& name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
std::string End(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }
// Builds a run. The space attribute keeps leading and trailing blanks, without which "Dear " could
// lose its space on reading. Properties go before the text, as the schema orders them, and are
// left out altogether when none are given.
std::string R(const std::string& text, const std::string& rpr = "") {
  return "<w:r>" + (rpr.empty() ? "" : "<w:rPr>" + rpr + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Adds nothing to DocsTest; the tests here write their body XML with the helpers above, so that
// marker positions are exact.
class RangeTest : public DocsTest {};

TEST_F(RangeTest, BookmarksAreFoundWithoutRegardToCase) {
  auto doc = Open("<w:p>" + Start(1, "memberName") + End(1) + "</w:p><w:p>" + Start(2, "Other") +
                  R("x") + End(2) + "</w:p>");
  EXPECT_TRUE(doc->BookmarkExists("memberName"));
  EXPECT_TRUE(doc->BookmarkExists("MEMBERNAME"));
  // Case is ignored but the whole name has to match: "member" is a prefix of the first bookmark
  // and is not found.
  EXPECT_FALSE(doc->BookmarkExists("member"));
  EXPECT_FALSE(doc->BookmarkExists(""));
  // The lookup ignores case, while the name returned is spelled as in the document.
  EXPECT_EQ(doc->Bookmark("membername").Name(), "memberName");
  EXPECT_EQ(doc->BookmarkNames(), (std::vector<std::string>{"memberName", "Other"}));
  EXPECT_EQ(doc->Bookmark("other").Range().Text(), "x");
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { doc->Bookmark("nothing"); }, &description), 5);
  EXPECT_EQ(description, "The document has no bookmark \"nothing\"");
}

// Each case names its bookmark "b" and compares the shape after the edit. In a shape, quotes
// enclose a paragraph, brackets a table row with | between its cells, a slash separates paragraphs
// within a cell, and braces show bookmark markers.
TEST_F(RangeTest, SettingABookmarksTextReplacesItsRangeAndRemovesTheBookmark) {
  // The pair \r\n counts as one break, as do \n and \r alone. So "one\r\ntwo\nthree\rfour" gives
  // four paragraphs, with the text before the bookmark staying in the first and the text after it
  // moving to the last. A break at the end leaves an empty paragraph: "one\r\n" gives "one" and
  // "".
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
    // Just one case has a bookmark of this name; for the others the check holds by itself.
    EXPECT_FALSE(doc->BookmarkExists("inner")) << c.what;
    // The second comparison goes through a file, so a tree that looks right in memory but does not
    // survive writing and parsing is noticed.
    EXPECT_EQ(Shape(*SaveAndReopen(*doc)), c.shape) << c.what;
  }
}

// A bookmark inside an inline container replaces only its own text: the
// container, its attributes and its other runs stay, and the new text stays
// inside it.
TEST_F(RangeTest, ABookmarkInsideAnInlineContainerKeepsTheContainerAndItsOtherText) {
  // The formatted run sits between two plain ones, so that the test can tell whether the new text
  // took the formatting of the replaced run or that of a neighbour.
  const std::string inside = R("Visit ") + Start(1, "b") +
                             R("OLD", "<w:rStyle w:val=\"Hyperlink\"/>") + End(1) + R(" our site");
  // The opening and closing markup surround the same inner text in each case. The last case nests
  // two containers, to show that both levels remain.
  struct Case {
    const char* what;
    std::string open, close;
    std::string shape;
  } cases[] = {
      {"hyperlink", "<w:hyperlink w:anchor=\"top\">", "</w:hyperlink>",
       "\"<hyperlink>Visit NEW our site</hyperlink> (end)\""},
      {"content control", "<w:sdt><w:sdtPr><w:id w:val=\"5\"/></w:sdtPr><w:sdtContent>",
       "</w:sdtContent></w:sdt>", "\"<sdt>Visit NEW our site</sdt> (end)\""},
      {"tracked insertion", "<w:ins w:id=\"9\" w:author=\"Ann\" w:date=\"2024-01-01T00:00:00Z\">",
       "</w:ins>", "\"<ins>Visit NEW our site</ins> (end)\""},
      {"simple field", "<w:fldSimple w:instr=\" PAGE \">", "</w:fldSimple>",
       "\"<fldSimple>Visit NEW our site</fldSimple> (end)\""},
      {"smart tag", "<w:smartTag w:element=\"place\"><w:smartTagPr/>", "</w:smartTag>",
       "\"<smartTag>Visit NEW our site</smartTag> (end)\""},
      {"link in a content control", "<w:sdt><w:sdtContent><w:hyperlink w:anchor=\"top\">",
       "</w:hyperlink></w:sdtContent></w:sdt>",
       "\"<sdt><hyperlink>Visit NEW our site</hyperlink></sdt> (end)\""},
  };
  for (const Case& c : cases) {
    auto doc = Open("<w:p>" + c.open + inside + c.close + R(" (end)") + "</w:p>");
    // The container's start tag and properties, as written.
    auto container = [&] {
      // The node is looked up again on each call, since an edit may have put a copy in the place
      // of the original. With nested containers this is the outer one.
      pugi::xml_node node = doc->Body().child("w:p").first_child();
      std::string tag = node.name();
      for (pugi::xml_attribute a : node.attributes())
        tag += " " + std::string(a.name()) + "=" + a.value();
      std::ostringstream properties;
      for (pugi::xml_node child : node.children()) {
        // Property elements such as w:sdtPr and w:smartTagPr are direct children whose names end
        // in Pr. The runs are skipped, because their text is meant to change.
        if (std::string_view(child.name()).ends_with("Pr")) child.print(properties, "", 0);
      }
      return tag + properties.str();
    };
    // Taken before the edit, to be compared with the state after it.
    const std::string before = container();
    Range range = doc->Bookmark("b").Range();
    EXPECT_EQ(range.Text(), "OLD") << c.what;
    range.SetText("NEW");
    EXPECT_EQ(Shape(*doc), c.shape) << c.what;
    EXPECT_EQ(Shape(*SaveAndReopen(*doc)), c.shape) << c.what;
    // The container keeps its attributes and properties; the new run the
    // formatting of the run it replaced.
    EXPECT_EQ(container(), before) << c.what;
    // The text of a node is read from its direct text children, so the first match is the w:t
    // element, not the run. That is why the properties are reached through its parent.
    pugi::xml_node run = doc->Body().find_node(
        [](pugi::xml_node n) { return std::string_view(n.text().get()) == "NEW"; });
    EXPECT_STREQ(run.parent().child("w:rPr").child("w:rStyle").attribute("w:val").value(),
                 "Hyperlink")
        << c.what;
  }
}

// The bookmark and the container overlap without one holding the other. What lies between the
// markers goes, on both sides of the container's edge, and what lies outside them stays where it
// was.
TEST_F(RangeTest, ABookmarkReachingOutOfAContainerLeavesItsOtherTextThere) {
  const std::string link = "<w:hyperlink w:anchor=\"top\">";
  // In "starts inside" the link keeps "Visit " and receives NEW, while " (end)" outside the link
  // lies before the end marker and is removed. In "ends inside" the text starts before the link,
  // so NEW goes in front of it and the link keeps " site".
  struct Case {
    const char* what;
    std::string body;
    std::string text;
    std::string shape;
  } cases[] = {
      // The new text goes where the bookmark starts.
      {"starts inside",
       "<w:p>" + link + R("Visit ") + Start(1, "b") + R("OLD our site") + "</w:hyperlink>" +
           R(" (end)") + End(1) + R("!") + "</w:p>",
       "NEW", "\"<hyperlink>Visit NEW</hyperlink>!\""},
      {"ends inside",
       "<w:p>" + R("Go ") + Start(1, "b") + R("to ") + link + R("OLD") + End(1) + R(" site") +
           "</w:hyperlink></w:p>",
       "NEW", "\"Go NEW<hyperlink> site</hyperlink>\""},
      {"across paragraphs",
       "<w:p>" + link + R("Visit ") + Start(1, "b") + R("OLD") + "</w:hyperlink></w:p><w:p>" +
           "<w:ins w:id=\"3\" w:author=\"Ann\">" + R("more") + End(1) + R(" kept") +
           "</w:ins></w:p>",
       "NEW", "\"<hyperlink>Visit NEW</hyperlink><ins> kept</ins>\""},
      // Line breaks split the container: each paragraph keeps a copy of it.
      {"line breaks",
       "<w:p>" + link + R("Visit ") + Start(1, "b") + R("OLD") + End(1) + R(" our site") +
           "</w:hyperlink>" + R(" (end)") + "</w:p>",
       "one\r\ntwo",
       "\"<hyperlink>Visit one</hyperlink>\" \"<hyperlink>two our site</hyperlink> (end)\""},
      // Deleted text cannot hold new text: a marker inside it takes it all in.
      {"deleted text",
       "<w:p>" + R("A") + "<w:del w:id=\"4\" w:author=\"Ann\">" + Start(1, "b") +
           "<w:r><w:delText>x</w:delText></w:r></w:del>" + R("B") + End(1) + R("C") + "</w:p>",
       "NEW", "\"ANEWC\""},
  };
  for (const Case& c : cases) {
    auto doc = Open(c.body);
    doc->Bookmark("b").Range().SetText(c.text);
    EXPECT_EQ(Shape(*doc), c.shape) << c.what;
    // Applies to the case with deleted text, where the whole w:del element has to disappear and
    // not just its run; the other bodies contain none.
    EXPECT_FALSE(doc->Body().find_node([](pugi::xml_node n) { return wml::Is(n, "w:del"); }))
        << c.what;
    EXPECT_EQ(Shape(*SaveAndReopen(*doc)), c.shape) << c.what;
  }
}

// Ids of insertions and content controls are unique in a document; so are
// those of their copies, also among several copies and where a content
// control's id is the next number free among the attributes.
TEST_F(RangeTest, ACopiedContainerGetsAnIdOfItsOwn) {
  // Builds a content control, whose id is the value of a child element in its properties.
  // Insertions and bookmarks carry theirs in a w:id attribute, so a search for free numbers has to
  // look at both forms.
  auto control = [](int id, const std::string& inside) {
    return "<w:sdt><w:sdtPr><w:id w:val=\"" + std::to_string(id) + "\"/></w:sdtPr><w:sdtContent>" +
           inside + "</w:sdtContent></w:sdt>";
  };
  auto doc = Open("<w:p><w:ins w:id=\"1\" w:author=\"Ann\">" + R("a") + Start(20, "b") + End(20) +
                  R("z") + "</w:ins>" + control(22, Start(21, "c") + End(21) + R("q")) +
                  control(23, Start(24, "d") + End(24) + R("r")) + "</w:p>");
  // Each text has one break, so each edit splits one container in two. The bookmarks are looked up
  // one by one, because an edit makes ranges obtained earlier stale.
  doc->Bookmark("b").Range().SetText("1\r\n2");
  doc->Bookmark("c").Range().SetText("3\r\n4");
  doc->Bookmark("d").Range().SetText("5\r\n6");
  // Three breaks turn one paragraph into four. The second half of each split container shares its
  // paragraph with the first half of the next one.
  EXPECT_EQ(Shape(*doc),
            "\"<ins>a1</ins>\" \"<ins>2z</ins><sdt>3</sdt>\" \"<sdt>4q</sdt><sdt>5</sdt>\" "
            "\"<sdt>6r</sdt>\"");
  std::set<std::string> ids;
  int count = 0;
  // The predicate returns false for every node, so find_node serves as a walk over the whole body
  // and the lambda does the collecting.
  doc->Body().find_node([&](pugi::xml_node n) {
    if (wml::Is(n, "w:ins")) ids.insert(n.attribute("w:id").value()), ++count;
    if (wml::Is(n, "w:sdtPr")) ids.insert(n.child("w:id").attribute("w:val").value()), ++count;
    return false;
  });
  // The insertion and the two controls, each with one copy, make 6 containers. The count guards
  // the set: 6 distinct ids out of 6 found means that none is shared.
  EXPECT_EQ(count, 6);
  EXPECT_EQ(ids.size(), 6u);
}

TEST_F(RangeTest, NewTextTakesTheFormattingOfWhatItReplacesAndBreaksKeepTheParagraphs) {
  auto doc = Open("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + R("Dear ") + Start(1, "b") +
                  R("[name]", "<w:b/><w:i/>") + End(1) + "</w:p>");
  // The break makes a second paragraph, which has to take over the centring of the first, and both
  // pieces of text take bold and italic from the placeholder.
  doc->Bookmark("b").Range().SetText("Ann\r\nMarie");
  pugi::xml_node first = doc->Body().child("w:p");
  pugi::xml_node second = first.next_sibling("w:p");
  EXPECT_STREQ(first.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_STREQ(second.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_FALSE(first.child("w:r").child("w:rPr").child("w:b"));  // "Dear "
  // With the markers gone, the run holding "Ann" is the last child of the first paragraph, and
  // "Marie" is the first run of the second.
  for (pugi::xml_node run : {first.last_child(), second.child("w:r")}) {
    EXPECT_TRUE(run.child("w:rPr").child("w:b")) << wml::Text(run);
    EXPECT_TRUE(run.child("w:rPr").child("w:i")) << wml::Text(run);
  }
  // A collapsed bookmark takes the formatting of the text before it.
  auto other =
      Open("<w:p>" + R("Dear ", "<w:u w:val=\"single\"/>") + Start(1, "b") + End(1) + "</w:p>");
  // There is no replaced run to copy from, so the underline has to come from "Dear ".
  other->Bookmark("b").Range().SetText("Ann");
  EXPECT_TRUE(other->Body().child("w:p").last_child().child("w:rPr").child("w:u"));
}

TEST_F(RangeTest, RangesReadTheirTextAndGoStaleAfterAnEdit) {
  auto doc = Open("<w:p>" + Start(1, "a") + R("one") + "</w:p><w:p>" + R("two") + End(1) +
                  "</w:p><w:p>" + Start(2, "b") + End(2) + "</w:p>");
  Range a = doc->Bookmark("a").Range();
  // The end of a paragraph inside a range reads as a single \r.
  EXPECT_EQ(a.Text(), "one\rtwo");
  // The edit is in another paragraph and does not touch the text of "a", yet the older handle is
  // refused: a change of text anywhere in the document ends the ranges taken before it.
  doc->Bookmark("b").Range().SetText("x");
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { a.Text(); }, &description), 5);
  EXPECT_EQ(description, "The range no longer exists: the document was changed");
  EXPECT_EQ(doc->Bookmark("a").Range().Text(), "one\rtwo");  // a fresh handle works
}

// The start marker is in the body and the end marker in a cell, so joining the two paragraphs
// would tear the table apart. The refusal has to come before the first change to the tree, which
// the comparison of shapes confirms.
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
  // Works on the runs between the markers. Unlike SetText, it leaves the range usable, as the
  // calls on the same handle below show.
  range.SetBold(true);
  EXPECT_TRUE(range.Bold());
  pugi::xml_node para = doc->Body().child("w:p");
  // The first run is "plain ", which lies before the bookmark.
  EXPECT_FALSE(para.child("w:r").child("w:rPr").child("w:b"));
  EXPECT_FALSE(para.child("w:pPr").child("w:rPr").child("w:b"));  // not the whole paragraph
  // The reverse direction: the two runs must read as not bold again, through the same handle.
  range.SetBold(false);
  EXPECT_FALSE(range.Bold());
}

}  // namespace
}  // namespace mervox::docs
