// Tables: cells, the grid, fitting columns to their contents and AutoFormat.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "docs/docs_error.h"
#include "docs/document.h"
#include "mervox/text.h"

namespace mervox::docs {
namespace {

// Every edge RebuildGrid keeps lies more than this distance from all the others, since a nearer
// one is taken to be the edge already there.
constexpr int kSnap = 10;        // twips within which column edges are one edge
constexpr int kCharWidth = 150;  // twips a character may take at 11 points, bold, in a wide font
constexpr int kCellPadding = 2 * 108;
constexpr int kMinCellWidth = 360;

// Creates the element on demand, as the first child, because cell properties must stand ahead of
// the cell's paragraphs. Code that only reads uses tc.child("w:tcPr") instead, so that reading
// leaves no empty element behind.
pugi::xml_node CellProperties(pugi::xml_node tc) {
  if (pugi::xml_node tcpr = tc.child("w:tcPr")) return tcpr;
  return tc.prepend_child("w:tcPr");
}

// Row properties come before the cells but after w:tblPrEx when the row has one, hence the two
// places for insertion.
pugi::xml_node RowProperties(pugi::xml_node tr) {
  if (pugi::xml_node trpr = tr.child("w:trPr")) return trpr;
  if (pugi::xml_node ex = tr.child("w:tblPrEx")) return tr.insert_child_after("w:trPr", ex);
  return tr.prepend_child("w:trPr");
}

void SetIntAttribute(pugi::xml_node node, const char* name, int value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) attribute = node.append_attribute(name);
  attribute = value;
}

// The type must be set together with the number: RebuildGrid trusts w:w only when w:type is "dxa",
// and otherwise falls back on the old grid.
void SetCellWidth(pugi::xml_node tc, int width) {
  pugi::xml_node tcw = wml::Child(CellProperties(tc), "w:tcW", wml::kTcPrOrder);
  SetIntAttribute(tcw, "w:w", width);
  pugi::xml_attribute type = tcw.attribute("w:type");
  if (!type) type = tcw.append_attribute("w:type");
  type = "dxa";
}

// A row property holding a count, removed when the count is 0.
void SetRowCount(pugi::xml_node tr, const char* name, const char* later, int count) {
  // Goes through tr.child and not RowProperties, so a row without properties does not gain an
  // empty w:trPr just to have nothing removed from it.
  if (count <= 0) {
    tr.child("w:trPr").remove_child(name);
    return;
  }
  SetIntAttribute(wml::Child(RowProperties(tr), name, later), "w:val", count);
}

// What a cell's text asks for: at least its longest word, at most its
// longest paragraph on one line.
struct Ask {
  // Both start at the minimum, so an empty cell still asks for 360 twips and no column is fitted
  // to nothing.
  int least = kMinCellWidth;
  int most = kMinCellWidth;
};

// Looks at the cell's own paragraphs only; a nested table adds nothing. For the text "ab cdef",
// most is 7 * 150 + 216 = 1266 and least, from "cdef", is 4 * 150 + 216 = 816. Only a space ends a
// word, so a tab or line break counts as part of it.
Ask ContentWidth(pugi::xml_node tc) {
  Ask ask;
  for (pugi::xml_node p : tc.children("w:p")) {
    std::string text = wml::Text(p);
    ask.most = std::max(ask.most, static_cast<int>(text::Len(text)) * kCharWidth + kCellPadding);
    for (size_t begin = 0; begin < text.size();) {
      size_t blank = text.find(' ', begin);
      if (blank == std::string::npos) blank = text.size();
      int word = static_cast<int>(text::Len(text.substr(begin, blank - begin)));
      ask.least = std::max(ask.least, word * kCharWidth + kCellPadding);
      // Steps past the blank. Two blanks in a row give a word of length 0, which asks for 216 and
      // so stays below the 360 least starts with.
      begin = blank + 1;
    }
  }
  return ask;
}

// Column widths within avail, as an automatic table layout does: columns
// that fit their fair share get all they ask for; the others share the rest,
// each keeping its longest word whole where the room allows.
std::vector<int> FitColumns(const std::vector<Ask>& asks, int avail) {
  std::vector<int> widths;
  for (const Ask& ask : asks) widths.push_back(ask.most);
  if (std::accumulate(widths.begin(), widths.end(), 0) <= avail) return widths;
  std::vector<size_t> open(asks.size());
  std::iota(open.begin(), open.end(), 0);
  int remaining = avail;
  for (;;) {
    int share = remaining / static_cast<int>(open.size());
    std::vector<size_t> still;
    // The share stays fixed during a pass while remaining shrinks. A settled column takes no more
    // than its share, so the next share is at least as large and may let further columns fit.
    for (size_t i : open) {
      if (asks[i].most <= share) {
        remaining -= asks[i].most;
      } else {
        still.push_back(i);
      }
    }
    if (still.size() == open.size() || still.empty()) break;
    open = still;
  }
  // The open columns still ask for more than remaining in total, because each settled column took
  // the same amount from both sums. So when least is below remaining, most - least is above 0 and
  // can be divided by.
  long long least = 0, most = 0;
  for (size_t i : open) {
    least += asks[i].least;
    most += asks[i].most;
  }
  // When even the longest words do not fit, the room is shared in proportion to them: least of
  // 3000 and 1000 in 2000 twips become 1500 and 500. The floor of kMinCellWidth can then push the
  // total past avail. The products are computed as long long to keep them from overflowing an int.
  for (size_t i : open) {
    // Words longer than the room are broken, as the word processor does.
    widths[i] =
        least >= remaining
            ? std::max(kMinCellWidth,
                       static_cast<int>(static_cast<long long>(asks[i].least) * remaining / least))
            : asks[i].least + static_cast<int>((asks[i].most - asks[i].least) *
                                               (remaining - least) / (most - least));
  }
  return widths;
}

}  // namespace

// Notes the document's generation, which CheckCurrent later compares. The document is held by
// pointer and read at once, so it must not be null and must outlive the table.
Table::Table(Document* document, pugi::xml_node table)
    : document_(document), table_(table), generation_(document->generation_) {}

// CellRange and RebuildGrid work on nodes without this check; Cell, AutoFormat and AutoFitBehavior
// have made it before they get there.
void Table::CheckCurrent() const {
  if (generation_ != document_->generation_) {
    Fail(kErrInvalidArgument, "The table no longer exists: the document was changed");
  }
}

pugi::xml_node Table::node() const {
  CheckCurrent();
  return table_;
}

int Table::RowCount() const {
  CheckCurrent();
  int count = 0;
  for (pugi::xml_node tr = table_.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) ++count;
  return count;
}

// Rows count from 1. Zero and negative numbers start from an empty node, so they end in the same
// error as a number past the last row.
pugi::xml_node Table::Row(int row) const {
  CheckCurrent();
  pugi::xml_node tr = row >= 1 ? table_.child("w:tr") : pugi::xml_node();
  for (int i = 1; tr && i < row; ++i) tr = tr.next_sibling("w:tr");
  if (!tr) Fail(kErrOutOfRange, "The table has no row " + std::to_string(row));
  return tr;
}

// Counts w:tc elements, not grid columns: a cell that spans three columns counts once.
int Table::CellCount(int row) const {
  int count = 0;
  for (pugi::xml_node tc = Row(row).child("w:tc"); tc; tc = tc.next_sibling("w:tc")) ++count;
  return count;
}

// The column is the cell's position within its row. If the first cell spans two grid columns,
// column 2 is the cell that starts at the third.
docs::Range Table::Cell(int row, int column) const {
  pugi::xml_node tr = Row(row);
  pugi::xml_node tc = column >= 1 ? tr.child("w:tc") : pugi::xml_node();
  for (int i = 1; tc && i < column; ++i) tc = tc.next_sibling("w:tc");
  if (!tc) {
    Fail(kErrOutOfRange,
         "The table has no cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
  }
  return CellRange(tc);
}

// Despite being const, this can change the document: a cell without a paragraph gets an empty one,
// since a range needs a paragraph to start and end in.
docs::Range Table::CellRange(pugi::xml_node tc) const {
  pugi::xml_node first = tc.child("w:p");
  if (!first) first = tc.append_child("w:p");
  pugi::xml_node last = first;
  for (pugi::xml_node p = first; p; p = p.next_sibling("w:p")) last = p;
  return docs::Range(document_, wml::StartOf(first), wml::EndOf(last));
}

// Turns cell widths into a shared grid. Rows of 1000 + 3000 and 2500 + 1500 twips have edges at 0,
// 1000, 2500 and 4000, so the grid gets columns of 1000, 1500 and 1500; the first row's cells span
// 1 and 2 of them, the second row's 2 and 1.
void Table::RebuildGrid() {
  std::vector<int> old;
  for (pugi::xml_node col : table_.child("w:tblGrid").children("w:gridCol")) {
    old.push_back(col.attribute("w:w").as_int());
  }
  // Stands in for a cell without a width in twips. Columns past the end of the old grid add
  // nothing, and a sum of 0, as when there is no grid, becomes 1440.
  auto old_width = [&](size_t from, size_t span) {
    int sum = 0;
    for (size_t i = from; i < from + span && i < old.size(); ++i) sum += old[i];
    return sum > 0 ? sum : 1440;
  };

  struct CellEdge {
    pugi::xml_node tc;
    int width;
  };
  struct RowEdges {
    pugi::xml_node tr;
    int start;
    std::vector<CellEdge> cells;
  };
  std::vector<RowEdges> rows;
  // Every row is read before anything is written, because the spans and skipped columns found here
  // still refer to the old grid.
  for (pugi::xml_node tr : table_.children("w:tr")) {
    RowEdges row{tr, 0, {}};
    size_t grid = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_uint();
    for (size_t i = 0; i < grid; ++i) row.start += old_width(i, 1);
    for (pugi::xml_node tc : tr.children("w:tc")) {
      pugi::xml_node tcw = tc.child("w:tcPr").child("w:tcW");
      // A missing span reads as 0; raising it to 1 keeps grid moving on by a column per cell.
      size_t span =
          std::max(1u, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_uint());
      int width = std::string_view(tcw.attribute("w:type").value()) == "dxa"
                      ? tcw.attribute("w:w").as_int()
                      : old_width(grid, span);
      grid += span;
      // A cell is at least 30 twips wide, so its right edge cannot snap back onto its left one,
      // which would leave it with a span of 0.
      row.cells.push_back(CellEdge{tc, std::max(width, 3 * kSnap)});
    }
    rows.push_back(std::move(row));
  }

  std::vector<int> edges{0};
  // With an edge at 1000, 1008 gives 1000 while 1011 becomes an edge of its own. New edges go in
  // at their sorted place, which the binary search in index_of needs.
  auto snap = [&](int x) {
    for (int e : edges) {
      if (std::abs(e - x) <= kSnap) return e;
    }
    edges.insert(std::upper_bound(edges.begin(), edges.end(), x), x);
    return x;
  };
  auto index_of = [&](int x) {
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), snap(x)) - edges.begin());
  };
  // Each cell starts at the snapped edge, not at the raw sum, so small differences do not add up.
  // Next to a row of 1000 + 1000, a row of 1006 + 1006 ends at 2006, which snaps to 2000; raw sums
  // would give 2012 and a column of 12 twips.
  for (const RowEdges& row : rows) {
    int at = snap(row.start);
    for (const CellEdge& cell : row.cells) at = snap(at + cell.width);
  }
  // Spans are written in a second pass because an edge from a later row can divide a cell of an
  // earlier one.
  for (const RowEdges& row : rows) {
    int at = snap(row.start);
    SetRowCount(row.tr, "w:gridBefore", wml::kTrPrOrder, index_of(at));
    for (const CellEdge& cell : row.cells) {
      int from = index_of(at);
      at = snap(at + cell.width);
      int span = index_of(at) - from;
      SetCellWidth(cell.tc, cell.width);
      pugi::xml_node tcpr = CellProperties(cell.tc);
      if (span > 1) {
        SetIntAttribute(wml::Child(tcpr, "w:gridSpan", wml::kTcPrOrder), "w:val", span);
      } else {
        tcpr.remove_child("w:gridSpan");
      }
    }
    // Columns to the right of the row's last cell. Four edges make three columns, so a row ending
    // at edge 2 gets a count of 1.
    SetRowCount(row.tr, "w:gridAfter", wml::kTrPrOrder,
                static_cast<int>(edges.size()) - 1 - index_of(at));
  }

  pugi::xml_node grid = table_.child("w:tblGrid");
  if (!grid) grid = table_.insert_child_after("w:tblGrid", table_.child("w:tblPr"));
  while (grid.first_child()) grid.remove_child(grid.first_child());
  for (size_t i = 1; i < edges.size(); ++i) {
    SetIntAttribute(grid.append_child("w:gridCol"), "w:w", edges[i] - edges[i - 1]);
  }
}

void Table::AutoFitBehavior(AutoFit) {
  CheckCurrent();
  pugi::xml_node tblpr = table_.child("w:tblPr");
  pugi::xml_node tblw = wml::Child(tblpr, "w:tblW", wml::kTblPrOrder);
  SetIntAttribute(tblw, "w:w", 0);
  if (!tblw.attribute("w:type")) tblw.append_attribute("w:type");
  tblw.attribute("w:type") = "auto";
  // Without w:tblLayout a table has the automatic layout, so removing a fixed one is enough.
  tblpr.remove_child("w:tblLayout");

  std::vector<Ask> asks;
  for (pugi::xml_node tr : table_.children("w:tr")) {
    // Columns are counted by a cell's position in its row, here and where the widths are handed
    // out below, so the two agree.
    size_t c = 0;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      if (asks.size() <= c) asks.emplace_back();
      Ask cell = ContentWidth(tc);
      asks[c].least = std::max(asks[c].least, cell.least);
      asks[c].most = std::max(asks[c].most, cell.most);
      ++c;
    }
  }
  // FitColumns cannot take an empty list. The width and layout set above stay changed.
  if (asks.empty()) return;
  std::vector<int> widths = FitColumns(asks, document_->TextWidth(table_.parent()));
  const int total = std::accumulate(widths.begin(), widths.end(), 0);
  // A row with fewer cells lets its last cell run to the table's edge.
  for (pugi::xml_node tr : table_.children("w:tr")) {
    int used = 0;
    size_t c = 0;
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"), ++c) {
      // With widths of 1000, 2000 and 3000, a row of two cells gets 1000 and 5000. The index stays
      // in range because asks grew to the longest row.
      int width = tc.next_sibling("w:tc") ? widths[c] : total - used;
      SetCellWidth(tc, width);
      used += width;
    }
  }
  // Has to follow the new cell widths, from which it derives the grid and the spans.
  RebuildGrid();
}

// Any format from 1 to 42 has the same effect here; 0 takes borders, shading and header rows away.
void Table::AutoFormat(const AutoFormatOptions& options) {
  CheckCurrent();
  if (options.format < 0 || options.format > 42) {
    Fail(kErrInvalidArgument, "Invalid table format " + std::to_string(options.format));
  }
  const bool formatted = options.format != 0;
  pugi::xml_node tblpr = table_.child("w:tblPr");
  // A style left in place could still show its own formatting through what is set directly below.
  tblpr.remove_child("w:tblStyle");
  tblpr.remove_child("w:tblBorders");
  pugi::xml_node borders = wml::Child(tblpr, "w:tblBorders", wml::kTblPrOrder);
  for (const char* edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
    pugi::xml_node border = borders.append_child(edge);
    // w:sz counts eighths of a point, so 4 is a line of half a point.
    if (formatted && options.apply_borders) {
      border.append_attribute("w:val") = "single";
      border.append_attribute("w:sz") = 4;
      border.append_attribute("w:space") = 0;
      border.append_attribute("w:color") = "auto";
    } else {
      border.append_attribute("w:val") = "nil";
    }
  }

  tblpr.remove_child("w:tblLook");
  pugi::xml_node look = wml::Child(tblpr, "w:tblLook", wml::kTblPrOrder);
  // The bits repeat the attributes written below, with 0x200 and 0x400 for the two banding flags
  // that are set in every case. Heading rows and first column give 0x20 + 0x80 + 0x600, written as
  // "06A0".
  int bits = (options.apply_heading_rows ? 0x20 : 0) | (options.apply_last_row ? 0x40 : 0) |
             (options.apply_first_column ? 0x80 : 0) | (options.apply_last_column ? 0x100 : 0) |
             0x200 | 0x400;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", bits);
  look.append_attribute("w:val") = hex;
  look.append_attribute("w:firstRow") = options.apply_heading_rows ? 1 : 0;
  look.append_attribute("w:lastRow") = options.apply_last_row ? 1 : 0;
  look.append_attribute("w:firstColumn") = options.apply_first_column ? 1 : 0;
  look.append_attribute("w:lastColumn") = options.apply_last_column ? 1 : 0;
  look.append_attribute("w:noHBand") = 1;
  look.append_attribute("w:noVBand") = 1;

  // One pass over the rows and their cells.
  const int rows = RowCount();
  int r = 0;
  for (pugi::xml_node tr = table_.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
    ++r;
    const bool heading = formatted && options.apply_heading_rows && r == 1;
    if (heading) {
      wml::Child(RowProperties(tr), "w:tblHeader", wml::kTrPrOrder);
    } else {
      // Clears the mark a previous formatting may have left, in the first row too when it is no
      // heading now.
      tr.child("w:trPr").remove_child("w:tblHeader");
    }
    int c = 0;
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
      ++c;
      const bool last_cell = !tc.next_sibling("w:tc");
      docs::Range cell = CellRange(tc);
      pugi::xml_node tcpr = CellProperties(tc);
      // Old shading goes from every cell, which also means that the attributes below are appended
      // to a new element and not doubled on an existing one.
      tcpr.remove_child("w:shd");
      if (heading && options.apply_shading) {
        pugi::xml_node shd = wml::Child(tcpr, "w:shd", wml::kTcPrOrder);
        shd.append_attribute("w:val") = "clear";
        shd.append_attribute("w:color") = "auto";
        shd.append_attribute("w:fill") = options.apply_color ? "DBE5F1" : "D9D9D9";
      }
      // Bold is only ever added; cells that do not qualify keep what they have. A table of one row
      // has no last row in this sense, so that row is bold throughout only as a heading.
      bool bold =
          formatted && options.apply_font &&
          (heading || (options.apply_last_row && r == rows && rows > 1) ||
           (options.apply_first_column && c == 1) || (options.apply_last_column && last_cell));
      if (bold) cell.SetBold(true);
    }
  }
  if (options.auto_fit) AutoFitBehavior(AutoFit::kContent);
}

}  // namespace mervox::docs
