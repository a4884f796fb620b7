// The selection: moving by line, breaking paragraphs, inserting text and
// converting it to tables, step by step as the development statement does.
#include "docs/docs_test_support.h"

namespace mervox::docs {
namespace {

using testing::P;

// The collapsed bookmark stands in the last paragraph, so the steps start with no line below them
// and have to create the paragraphs they need.
const std::string kStatementBody = P("Statement") +
                                   "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"CPDStatement\"/>"
                                   "<w:bookmarkEnd w:id=\"7\"/></w:p>";

// The fixture holds the sequence that the statement repeats for each label row, so that the long
// test reads as a list of rows.
class SelectionTest : public DocsTest {
 protected:
  // One step of the statement: move down, go to the line's end, insert, convert.
  Table Row(Selection& s, const std::string& text) {
    // The count is ignored: on the last line the move returns 0 and stays there, which is fine for
    // appending. The order matters, since InsertAfter extends the selection over the new text and
    // ConvertToTable then converts the paragraph that holds it.
    s.MoveDown(Unit::kLine);
    s.EndOf(Unit::kLine);
    s.InsertAfter(text);
    return s.ConvertToTable("|");
  }
};

// Follows one selection through the whole build, comparing the shape after the main steps. Each
// step starts from where the one before left the selection, so the steps cannot be reordered.
TEST_F(SelectionTest, TheStatementsStepsBuildMergedLabelRowsAndACourseTable) {
  auto doc = Open(kStatementBody);
  Selection& s = doc->Selection();
  doc->Bookmark("CPDStatement").Select();
  // Breaking at a collapsed bookmark separates its markers: the start stays in the upper paragraph
  // and the end moves to the lower one.
  s.InsertParagraphBefore();
  EXPECT_EQ(Shape(*doc), "\"Statement\" \"{CPDStatement}\" \"{/CPDStatement}\"");

  EXPECT_EQ(s.MoveDown(Unit::kLine), 0);  // the bookmark's paragraph is the last line
  s.EndOf(Unit::kLine);
  s.InsertAfter("Period Name:|Spring");
  // The inserted text has become the selection, which tells the conversion what to work on.
  EXPECT_EQ(s.Range().Text(), "Period Name:|Spring");
  Table table = s.ConvertToTable("|");
  // The lower paragraph becomes the row, so the end marker travels into its first cell. An empty
  // paragraph is added below, where the next row will be built.
  EXPECT_EQ(Shape(*doc),
            "\"Statement\" \"{CPDStatement}\" [{/CPDStatement}Period Name:|Spring] \"\"");
  // A row converted directly below a table joins that table. After the two further rows there is
  // one table with 3 rows of 2, 4 and 4 cells, and the handle returned last refers to all of it.
  Row(s, "Start:|01 Mar 2024|End:|31 Aug 2024");
  table = Row(s, "Value:|10|Grade:|Merit");
  EXPECT_EQ(Shape(*doc),
            "\"Statement\" \"{CPDStatement}\" [{/CPDStatement}Period Name:|Spring]"
            "[Start:|01 Mar 2024|End:|31 Aug 2024][Value:|10|Grade:|Merit] \"\"");
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.CellCount(1), 2);
  EXPECT_EQ(table.CellCount(2), 4);
  EXPECT_EQ(table.CellCount(3), 4);

  // The course table: a paragraph between it and the label table.
  EXPECT_EQ(s.MoveDown(Unit::kLine), 1);
  // Leaves an empty paragraph between the label table and the next one; without it the course rows
  // would join the label table.
  s.InsertParagraphBefore();
  s.MoveDown(Unit::kLine);
  s.EndOf(Unit::kLine);
  // The three lines become three rows. The break after the last line does not make a fourth, empty
  // row.
  s.InsertAfter("Name|Value\r\nEthics|6\r\nReport writing|12\r\n");
  Table courses = s.ConvertToTable("|");
  EXPECT_EQ(courses.RowCount(), 3);
  s.MoveDown(Unit::kLine);
  s.EndOf(Unit::kLine);
  EXPECT_EQ(Shape(*doc),
            "\"Statement\" \"{CPDStatement}\" [{/CPDStatement}Period Name:|Spring]"
            "[Start:|01 Mar 2024|End:|31 Aug 2024][Value:|10|Grade:|Merit] \"\" "
            "[Name|Value][Ethics|6][Report writing|12] \"\"");

  // The next period starts below, apart from the course table.
  s.InsertParagraphBefore();
  Row(s, "Period Name:|Autumn");
  // Cuts the shape at the last "[Name", so that the comparison covers the course table and what
  // follows it.
  EXPECT_EQ(Shape(*doc).substr(Shape(*doc).rfind("[Name")),
            "[Name|Value][Ethics|6][Report writing|12] \"\" [Period Name:|Autumn] \"\"");
}

TEST_F(SelectionTest, MoveDownGoesToTheNextParagraphTheCellBelowOrBelowTheTable) {
  auto doc = Open(P("top") + "<w:tbl><w:tr><w:tc>" + P("a1") + P("a1b") + "</w:tc><w:tc>" +
                  P("b1") + "</w:tc></w:tr><w:tr><w:tc>" + P("a2") + "</w:tc><w:tc>" + P("b2") +
                  "</w:tc></w:tr></w:tbl>" + P("after"));
  Selection& s = doc->Selection();
  // Reads the paragraph at the end of the selection, which is the end that moving down starts
  // from.
  auto line = [&] { return wml::Text(s.Range().end().para); };
  EXPECT_EQ(line(), "top");
  std::vector<std::string> lines;
  while (s.MoveDown(Unit::kLine) == 1) lines.push_back(line());
  // "b1" and "b2" are missing by design: a move goes through the paragraphs of a cell, then to the
  // cell below in the same column, and from the last row to the paragraph after the table.
  EXPECT_EQ(lines, (std::vector<std::string>{"a1", "a1b", "a2", "after"}));
  EXPECT_EQ(line(), "after");  // stays on the last line

  // From the second column the cell below is in the second column.
  doc = Open("<w:tbl><w:tr><w:tc>" + P("a1") +
             "</w:tc><w:tc><w:p><w:bookmarkStart w:id=\"1\" "
             "w:name=\"m\"/><w:bookmarkEnd w:id=\"1\"/></w:p></w:tc></w:tr><w:tr><w:tc>" +
             P("a2") + "</w:tc><w:tc>" + P("b2") + "</w:tc></w:tr></w:tbl>" + P());
  // The reference s belongs to the document replaced above, so the selection is fetched anew from
  // the current one.
  doc->Bookmark("m").Select();
  doc->Selection().MoveDown(Unit::kLine);
  EXPECT_EQ(wml::Text(doc->Selection().Range().end().para), "b2");
}

TEST_F(SelectionTest, InsertParagraphBeforeBreaksTheParagraphAtTheSelectionsStart) {
  auto doc = Open(
      "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>ab</w:t></w:r>"
      "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>cd</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>ef</w:t></w:r></w:p>");
  doc->Bookmark("m").Select();
  Selection& s = doc->Selection();
  s.InsertParagraphBefore();
  // The break falls at the start of the selection, before "cd". The start marker stays at the end
  // of the upper paragraph, and the rest, with the end marker, moves to the lower.
  EXPECT_EQ(Shape(*doc), "\"ab{m}\" \"cd{/m}ef\"");
  EXPECT_EQ(s.Range().Text(), "\rcd");  // the new mark and the text selected before
  pugi::xml_node first = doc->Body().child("w:p");
  EXPECT_STREQ(first.child("w:pPr").child("w:jc").attribute("w:val").value(), "right");
}

// The statement's bookmark inside a link: the paragraph breaks inside the
// link, each part keeping a copy of it, and no text is lost.
TEST_F(SelectionTest, InsertParagraphBeforeInsideALinkSplitsTheLink) {
  auto doc = Open(
      "<w:p><w:hyperlink w:anchor=\"top\"><w:r><w:t xml:space=\"preserve\">See </w:t></w:r>"
      "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:bookmarkEnd w:id=\"1\"/>"
      "<w:r><w:t xml:space=\"preserve\"> here</w:t></w:r></w:hyperlink>"
      "<w:r><w:t xml:space=\"preserve\"> (end)</w:t></w:r></w:p>");
  doc->Bookmark("m").Select();
  Selection& s = doc->Selection();
  s.InsertParagraphBefore();
  EXPECT_EQ(Shape(*doc),
            "\"<hyperlink>See {m}</hyperlink>\" \"<hyperlink>{/m} here</hyperlink> (end)\"");
  // The selection now reaches into the lower paragraph, which is the last line, so its end cannot
  // move down.
  EXPECT_EQ(s.MoveDown(Unit::kLine), 0);
  s.EndOf(Unit::kLine);
  s.InsertAfter("Period Name:|Spring");
  s.ConvertToTable("|");
  // The text was added at the end of the line, outside the link. The first cell therefore receives
  // the link, " (end)" and the label together.
  EXPECT_EQ(Shape(*doc),
            "\"<hyperlink>See {m}</hyperlink>\" "
            "[<hyperlink>{/m} here</hyperlink> (end)Period Name:|Spring] \"\"");
  for (pugi::xpath_node link : doc->Body().select_nodes(".//w:hyperlink")) {
    EXPECT_STREQ(link.node().attribute("w:anchor").value(), "top");
  }
  // At the very start of a link, the first part gets no empty copy of it.
  doc = Open("<w:p><w:hyperlink w:anchor=\"top\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>");
  pugi::xml_node link = doc->Body().child("w:p").child("w:hyperlink");
  // Both ends are the same position, inside the link and before its first run, which makes a
  // collapsed selection.
  doc->Selection().SetRange(wml::At(link, link.first_child()), wml::At(link, link.first_child()));
  doc->Selection().InsertParagraphBefore();
  EXPECT_EQ(Shape(*doc), "\"\" \"<hyperlink>link</hyperlink>\"");
}

TEST_F(SelectionTest, ConvertToTableSplitsRunsAtTheSeparatorKeepingTheirFormatting) {
  auto doc = Open(
      "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>one|two</w:t></w:r>"
      "<w:r><w:t xml:space=\"preserve\"> more|three|</w:t></w:r></w:p>" +
      P("x|y") + P("last"));
  Selection& s = doc->Selection();
  // Covers two paragraphs, and each becomes a row. The first reads "one|two more|three|" across
  // its two runs: the closing separator adds an empty fourth cell, so "x|y" is padded with two
  // cells to match.
  s.SetRange(wml::StartOf(doc->Body().child("w:p")),
             wml::EndOf(doc->Body().child("w:p").next_sibling("w:p")));
  Table table = s.ConvertToTable("|");
  // Rows are padded to the widest; the paragraph after stays.
  EXPECT_EQ(Shape(*doc), "[one|two more|three|][x|y||] \"last\"");
  pugi::xml_node cells = table.node().child("w:tr").child("w:tc");
  // The italic run "one|two" is cut at the separator, and both halves have to keep its formatting.
  // In the second cell the first run is "two", ahead of the plain " more".
  EXPECT_TRUE(cells.child("w:p").child("w:r").child("w:rPr").child("w:i"));
  EXPECT_TRUE(cells.next_sibling("w:tc").child("w:p").child("w:r").child("w:rPr").child("w:i"));
  EXPECT_EQ(Shape(*SaveAndReopen(*doc)), "[one|two more|three|][x|y||] \"last\"");
}

// The paragraph below gives the selection a line to move to and keeps the new table from merging
// with one that follows. An existing paragraph serves; otherwise an empty one is added.
TEST_F(SelectionTest, AConvertedTableIsAlwaysFollowedByAParagraph) {
  struct Case {
    const char* what;
    std::string body;
    std::string shape;
  } cases[] = {
      {"last in the body", P("a|b"), "[a|b] \"\""},
      {"before a table", P("a|b") + "<w:tbl><w:tr><w:tc>" + P("t") + "</w:tc></w:tr></w:tbl>" + P(),
       "[a|b] \"\" [t] \"\""},
      {"before a paragraph", P("a|b") + P("next"), "[a|b] \"next\""},
      {"below a table", "<w:tbl><w:tr><w:tc>" + P("t") + "</w:tc></w:tr></w:tbl>" + P("a|b"),
       "[t][a|b] \"\""},
  };
  for (const Case& c : cases) {
    auto doc = Open(c.body);
    pugi::xml_node para = doc->Body().find_node(
        [](pugi::xml_node n) { return wml::Is(n, "w:p") && wml::Text(n) == "a|b"; });
    // A collapsed selection is enough: the whole paragraph around it is converted.
    doc->Selection().SetRange(wml::StartOf(para), wml::StartOf(para));
    doc->Selection().ConvertToTable("|");
    EXPECT_EQ(Shape(*doc), c.shape) << c.what;
  }
}

// A section break is stored in the properties of the section's last paragraph. As that paragraph
// turns into cells, the break has to move to a paragraph after the table, or the section would be
// lost. An empty paragraph is added for it, although "next" already follows.
TEST_F(SelectionTest, ASectionBreakOfAConvertedParagraphStaysInTheDocument) {
  auto doc = Open(
      "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr>"
      "<w:r><w:t>a|b</w:t></w:r></w:p>" +
      P("next"));
  pugi::xml_node para = doc->Body().child("w:p");
  doc->Selection().SetRange(wml::StartOf(para), wml::StartOf(para));
  Table table = doc->Selection().ConvertToTable("|");
  EXPECT_FALSE(table.node().find_node([](pugi::xml_node n) { return wml::Is(n, "w:sectPr"); }));
  EXPECT_TRUE(table.node().next_sibling().child("w:pPr").child("w:sectPr"));
  EXPECT_EQ(Shape(*doc), "[a|b] \"\" \"next\"");
}

TEST_F(SelectionTest, ConvertToTableRefusesSelectionsHoldingATableAndEmptySeparators) {
  auto doc = Open(P("a") + "<w:tbl><w:tr><w:tc>" + P("t") + "</w:tc></w:tr></w:tbl>" + P("b"));
  Selection& s = doc->Selection();
  EXPECT_EQ(AutomationErrorNumber([&] { s.ConvertToTable(""); }), 5);
  pugi::xml_node first = doc->Body().child("w:p");
  pugi::xml_node last = doc->Body().last_child().previous_sibling();
  // Runs from the first paragraph past the table, so the selection holds a whole table, which
  // cannot become part of a cell row.
  s.SetRange(wml::StartOf(first), wml::EndOf(last));
  const std::string shape = Shape(*doc);
  EXPECT_EQ(AutomationErrorNumber([&] { s.ConvertToTable("|"); }), 5);
  // The refusal must leave the document as it was, so the check has to precede the first change.
  EXPECT_EQ(Shape(*doc), shape);
}

}  // namespace
}  // namespace mervox::docs
