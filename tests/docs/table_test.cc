// Tables made by conversion: cells, the shared grid, fitting to contents and
// AutoFormat.
#include <numeric>
#include <sstream>
#include <string>

#include "docs/docs_test_support.h"
#include "docs/wml.h"

namespace mervox::docs {
namespace {

using testing::P;

// Each test makes its table by converting text at the selection, then mostly reads the result from
// the XML nodes, so it is the stored markup that is checked. The static helpers turn that markup
// into plain vectors of grid columns, spans and cell widths that can be compared or summed.
class TableTest : public DocsTest {
 protected:
  // The statement's label table: rows of 2, 4 and 4 cells merged into one.
  Table LabelTable(Document& doc) {
    Selection& s = doc.Selection();
    Table table = s.ConvertToTable("|");
    // Each pass leaves the table made so far, writes one more line of text below it and converts
    // that line; converted rows that touch join the table above.
    for (const char* row : {"Start:|01 Mar 2024|End:|31 Aug 2024", "Value:|10|Grade:|Merit"}) {
      s.MoveDown(Unit::kLine);
      s.EndOf(Unit::kLine);
      s.InsertAfter(row);
      // The handle is taken anew from each conversion, so the one returned covers all three rows.
      table = s.ConvertToTable("|");
    }
    return table;
  }

  // Widths are in twentieths of a point. pugixml answers a missing node with an empty one, so a
  // table without a grid gives an empty vector and a sum of 0.
  static std::vector<int> Grid(const Table& table) {
    std::vector<int> widths;
    for (pugi::xml_node col : table.node().child("w:tblGrid").children("w:gridCol")) {
      widths.push_back(col.attribute("w:w").as_int());
    }
    return widths;
  }
  // Per row: the grid columns each cell spans.
  static std::vector<std::vector<int>> Spans(const Table& table) {
    std::vector<std::vector<int>> rows;
    for (pugi::xml_node tr : table.node().children("w:tr")) {
      rows.emplace_back();
      for (pugi::xml_node tc : tr.children("w:tc")) {
        // A cell that spans one column need not carry w:gridSpan; the missing attribute reads as
        // 0, which the next line counts as 1.
        int span = tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int();
        rows.back().push_back(span ? span : 1);
      }
    }
    return rows;
  }
  // A cell without w:tcW adds 0, so a width left out shows up as a short sum.
  static std::vector<int> Widths(pugi::xml_node tr) {
    std::vector<int> widths;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      widths.push_back(tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int());
    }
    return widths;
  }
  static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
};

TEST_F(TableTest, RowsOfDifferentCellCountsShareOneGridOverTheTextWidth) {
  auto doc = Open(P("Period Name:|Spring"));
  Table table = LabelTable(*doc);
  // In twentieths of a point that is 11906 - 2 * 1440 = 9026.
  EXPECT_EQ(Sum(Grid(table)), 9026);  // A4 less two 1" margins
  // The two-cell row has to cover the same four columns as the others, so each of its cells spans
  // 4 / 2 = 2.
  EXPECT_EQ(Spans(table), (std::vector<std::vector<int>>{{2, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}}));
  for (pugi::xml_node tr : table.node().children("w:tr")) EXPECT_EQ(Sum(Widths(tr)), 9026);
}

TEST_F(TableTest, CellsAreCountedFromOneWithinTheirRow) {
  auto doc = Open(P("Period Name:|Spring"));
  Table table = LabelTable(*doc);
  EXPECT_EQ(table.Cell(1, 2).Text(), "Spring");
  EXPECT_EQ(table.Cell(2, 3).Text(), "End:");
  EXPECT_EQ(table.Cell(3, 4).Text(), "Merit");
  // The column limit is the row's own cell count, not the grid's: {1, 3} fails because row 1 has
  // two cells, though the grid has four columns.
  for (auto [row, column] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 3}, {2, 5}}) {
    EXPECT_AUTOMATION_ERROR(table.Cell(row, column), 9) << row << "," << column;
  }
  table.Cell(2, 3).SetBold(true);
  // Bold is read through a fresh handle, so the setting must have reached the document, and the
  // neighbouring cell must not have picked it up.
  EXPECT_TRUE(table.Cell(2, 3).Bold());
  EXPECT_FALSE(table.Cell(2, 4).Bold());
  // The cell's paragraph mark is bold too, so the whole cell reads bold.
  pugi::xml_node para = table.Cell(2, 3).start().para;
  EXPECT_TRUE(para.child("w:pPr").child("w:rPr").child("w:b"));
}

TEST_F(TableTest, AutoFitGivesShortColumnsWhatTheyNeedAndShortRowsRunToTheEdge) {
  auto doc = Open(P("Period Name:|Spring"));
  Table table = LabelTable(*doc);
  table.AutoFitBehavior(AutoFit::kContent);
  pugi::xml_node tblpr = table.node().child("w:tblPr");
  // Without w:tblLayout a table falls back to the automatic layout, which is what fitting to
  // contents needs.
  EXPECT_FALSE(tblpr.child("w:tblLayout"));
  EXPECT_STREQ(tblpr.child("w:tblW").attribute("w:type").value(), "auto");
  pugi::xml_node first = table.node().child("w:tr");
  // The second row has four cells, one for each grid column, so its widths serve as the column
  // widths the first row is measured against.
  std::vector<int> full = Widths(first.next_sibling("w:tr"));
  std::vector<int> top = Widths(first);
  ASSERT_EQ(full.size(), 4u);
  EXPECT_LT(Sum(full), 9026);
  // After the fit the first cell covers one column instead of two, and the second takes the other
  // three.
  EXPECT_EQ(top[0], full[0]);
  EXPECT_EQ(Sum(top), Sum(full));  // "Spring" spans to the table's right edge
  EXPECT_GT(full[0], full[2]);     // "Period Name:" is the widest label
  EXPECT_EQ(Sum(Grid(table)), Sum(full));

  // Text wider than the page: the long column gives way, the short ones keep;
  // a word longer than the room is broken.
  const std::string words =
      "many words of text that cannot all stand on one line of a page "
      "however wide the page is made, so they wrap inside their cell";
  for (const std::string& longer : {words, std::string(200, 'x'), std::string(2000, 'x')}) {
    doc = Open(P("Name|" + longer + "|1"));
    // Start and end are the same position, so the conversion has to take in the whole paragraph
    // from a bare insertion point.
    doc->Selection().SetRange(wml::StartOf(doc->Body().child("w:p")),
                              wml::StartOf(doc->Body().child("w:p")));
    Table wide = doc->Selection().ConvertToTable("|");
    wide.AutoFitBehavior(AutoFit::kContent);
    std::vector<int> widths = Widths(wide.node().child("w:tr"));
    EXPECT_LE(Sum(widths), 9026);
    EXPECT_GT(widths[1], widths[0] + widths[2]);
    EXPECT_GE(widths[2], 360);
    if (longer == words) {
      // Four letters at 150 each make 600, or 30 points. This is asked only beside text that can
      // wrap at blanks; the runs of x need only meet the bounds above.
      EXPECT_GE(widths[0], 4 * 150);  // "Name" stays whole
    }
  }
}

TEST_F(TableTest, AutoFormatNoneRemovesBordersAndOthersFormatTheHeadingRow) {
  struct Case {
    const char* what;
    AutoFormatOptions options;
    const char* border;
    const char* heading_fill;  // "" for none
    bool heading_bold, first_column_bold;
  };
  AutoFormatOptions none;  // format 0 and the defaults of every flag
  AutoFormatOptions grid;
  grid.format = 5;
  AutoFormatOptions grey = grid;
  grey.apply_color = false;
  grey.apply_first_column = false;
  AutoFormatOptions bare = grid;
  // Format 5 with borders, shading and font off looks just like format 0, except that its heading
  // row is still marked to repeat.
  bare.apply_borders = bare.apply_shading = bare.apply_font = false;
  const Case cases[] = {
      {"none", none, "nil", "", false, false},
      {"grid", grid, "single", "DBE5F1", true, true},
      {"grey", grey, "single", "D9D9D9", true, false},
      {"bare", bare, "nil", "", false, false},
  };
  for (const Case& c : cases) {
    auto doc = Open(P("Name|Value"));
    Selection& s = doc->Selection();
    s.EndOf(Unit::kLine);
    // The line end makes one new paragraph and so one more row. The selection is then set again
    // from the first paragraph, so that both are converted.
    s.InsertAfter("\r\nEthics|6");
    s.SetRange(wml::StartOf(doc->Body().child("w:p")), s.Range().end());
    Table table = s.ConvertToTable("|");
    table.AutoFormat(c.options);
    pugi::xml_node tblpr = table.node().child("w:tblPr");
    for (pugi::xml_node border : tblpr.child("w:tblBorders").children()) {
      EXPECT_STREQ(border.attribute("w:val").value(), c.border) << c.what;
    }
    pugi::xml_node heading = table.node().child("w:tr");
    // A missing w:shd reads as an empty string, which is why "" can stand for no fill.
    EXPECT_STREQ(heading.child("w:tc").child("w:tcPr").child("w:shd").attribute("w:fill").value(),
                 c.heading_fill)
        << c.what;
    EXPECT_EQ(static_cast<bool>(heading.child("w:trPr").child("w:tblHeader")),
              c.options.format != 0 && c.options.apply_heading_rows)
        << c.what;
    // The three cells keep the causes of bold apart: (1, 2) is in the heading row only, (2, 1) in
    // the first column only, and (2, 2) in neither.
    EXPECT_EQ(table.Cell(1, 2).Bold(), c.heading_bold) << c.what;
    EXPECT_EQ(table.Cell(2, 1).Bold(), c.first_column_bold) << c.what;
    EXPECT_FALSE(table.Cell(2, 2).Bold()) << c.what;
    // Unlike w:tblHeader, this attribute follows the flag alone, even for format 0.
    EXPECT_STREQ(tblpr.child("w:tblLook").attribute("w:firstRow").value(),
                 c.options.apply_heading_rows ? "1" : "0")
        << c.what;
  }
  auto doc = Open(P("a|b"));
  Table table = doc->Selection().ConvertToTable("|");
  for (int format : {-1, 43}) {
    AutoFormatOptions bad;
    bad.format = format;
    EXPECT_EQ(AutomationErrorNumber([&] { table.AutoFormat(bad); }), 5) << format;
  }
}

TEST_F(TableTest, ATableHandleGoesStaleWhenTextIsReplaced) {
  auto doc = Open(P("a|b") +
                  "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"m\"/>"
                  "<w:bookmarkEnd w:id=\"1\"/></w:p>");
  Table table = doc->Selection().ConvertToTable("|");
  // The bookmark lies outside the table, yet replacing its text still makes the handle stale; the
  // error comes at the handle's next use.
  doc->Bookmark("m").Range().SetText("x");
  EXPECT_EQ(AutomationErrorNumber([&] { table.RowCount(); }), 5);
}

// A property made in place keeps the schema's order among those already
// there, given a whole order of children or only the names that follow.
TEST(WmlChildTest, ANewPropertyGoesWhereTheSchemaPutsIt) {
  struct Case {
    const char* order;
    const char* existing;  // children already there, blank-separated
    const char* name;
    const char* expected;
  };
  // In the last two cases w:tcW is not in the order given. It goes before the first child the
  // order names, here w:vAlign, and with an empty order it goes to the end.
  const Case cases[] = {
      {wml::kTcPrOrder, "w:cnfStyle w:vAlign", "w:tcW", "w:cnfStyle w:tcW w:vAlign"},
      {wml::kTcPrOrder, "w:tcW w:vAlign", "w:shd", "w:tcW w:shd w:vAlign"},
      {wml::kTrPrOrder, "w:gridAfter w:jc", "w:gridBefore", "w:gridBefore w:gridAfter w:jc"},
      {wml::kTblPrOrder, "w:tblStyle w:tblW", "w:tblLook", "w:tblStyle w:tblW w:tblLook"},
      {"w:vAlign", "w:cnfStyle w:vAlign", "w:tcW", "w:cnfStyle w:tcW w:vAlign"},
      {"", "w:vAlign", "w:tcW", "w:vAlign w:tcW"},
  };
  for (const Case& c : cases) {
    pugi::xml_document xml;
    // The parent is w:tcPr even for the row and table orders, because the order passed in decides
    // the place.
    pugi::xml_node parent = xml.append_child("w:tcPr");
    std::istringstream existing(c.existing);
    for (std::string name; existing >> name;) parent.append_child(name.c_str());
    pugi::xml_node made = wml::Child(parent, c.name, c.order);
    EXPECT_EQ(wml::Child(parent, c.name, c.order), made) << c.name;  // found, not made again
    std::string names;
    for (pugi::xml_node child : parent.children())
      names += std::string(names.empty() ? "" : " ") + child.name();
    EXPECT_EQ(names, c.expected) << c.order << " / " << c.existing;
  }
}

}  // namespace
}  // namespace mervox::docs
