// The selection: moving by line, breaking paragraphs, inserting text and
// converting text to a table.
#include <string>
#include <vector>

#include "docs/docs_error.h"
#include "docs/document.h"

namespace mervox::docs {
namespace {

bool IsLineContainer(pugi::xml_node block) {
  return wml::Is(block, "w:tbl") || wml::Is(block, "w:tr") || wml::Is(block, "w:tc") ||
         wml::Is(block, "w:sdt") || wml::Is(block, "w:sdtContent") || wml::Is(block, "w:customXml");
}

// The first line (paragraph) in a block, descending into tables and content
// controls; empty when the block holds none.
pugi::xml_node FirstLineIn(pugi::xml_node block) {
  if (wml::Is(block, "w:p")) return block;
  if (!IsLineContainer(block)) return pugi::xml_node();
  // Reading order below block, into line containers only.
  pugi::xml_node node = block.first_child();
  while (node) {
    if (wml::Is(node, "w:p")) return node;
    if (IsLineContainer(node) && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != block && !node.next_sibling()) node = node.parent();
    // The climb has come back to block, so all of it has been seen; going on would search what
    // follows block.
    if (node == block) break;
    node = node.next_sibling();
  }
  return pugi::xml_node();
}

// Counts from 0 and only siblings of that name, so a w:tcPr or w:trPr in between does not shift a
// column.
int IndexAmong(pugi::xml_node node, const char* name) {
  int index = 0;
  for (pugi::xml_node n = node.previous_sibling(name); n; n = n.previous_sibling(name)) ++index;
  return index;
}

// The line below a block: the next one in its container, else the cell below
// (same column, or the row's last cell), else below the table; and so on out
// of the containers around it.
pugi::xml_node LineAfter(pugi::xml_node block) {
  // Each pass looks at what follows block, not into it, and then climbs: block becomes its parent,
  // or the whole table when the parent is a cell.
  for (;;) {
    for (pugi::xml_node n = block.next_sibling(); n; n = n.next_sibling()) {
      if (pugi::xml_node line = FirstLineIn(n)) return line;
    }
    pugi::xml_node parent = block.parent();
    if (wml::Is(parent, "w:tc")) {
      pugi::xml_node row = parent.parent();
      int column = IndexAmong(parent, "w:tc");
      if (pugi::xml_node below = row.next_sibling("w:tr")) {
        pugi::xml_node cell = below.child("w:tc");
        // Stops early in a shorter row: from the third cell (column 2) into a row of two, the loop
        // ends at the second.
        for (int i = 0; i < column && cell.next_sibling("w:tc"); ++i)
          cell = cell.next_sibling("w:tc");
        if (pugi::xml_node line = FirstLineIn(cell)) return line;
      }
      // Reached when there is no row below or its cell holds no line. The search goes on after the
      // table, not in the next cell to the right.
      block = row.parent();
      continue;
    }
    if (!parent || wml::Is(parent, "w:body") || parent.type() == pugi::node_document) {
      return pugi::xml_node();
    }
    block = parent;
  }
}

// Splits the runs of para at each separator and returns its children grouped
// by cell (the separators themselves are dropped).
std::vector<std::vector<pugi::xml_node>> CellsOf(pugi::xml_node para, std::string_view separator) {
  // One cell is open from the start, so a paragraph without a separator gives one cell, and each
  // separator found adds one. The separator must not be empty: it would be found at 0 in the same
  // text again and again, and the inner loop would not end.
  std::vector<std::vector<pugi::xml_node>> cells(1);
  for (pugi::xml_node child = wml::FirstContent(para); child;) {
    // Read before any split: the new runs go in front of next and are handled by the inner loop,
    // so the outer one must not meet them again.
    pugi::xml_node next = child.next_sibling();
    // Other children, such as links and bookmark markers, go whole into the current cell and are
    // not searched.
    if (!wml::Is(child, "w:r")) {
      cells.back().push_back(child);
      child = next;
      continue;
    }
    pugi::xml_node run = child;
    for (;;) {
      pugi::xml_node t;
      size_t at = std::string_view::npos;
      for (pugi::xml_node c : run.children("w:t")) {
        at = std::string_view(c.text().get()).find(separator);
        if (at != std::string_view::npos) {
          t = c;
          break;
        }
      }
      if (!t) {
        cells.back().push_back(run);
        break;
      }
      // run | rest: the rest of the text and what follows it go to a new run.
      std::string text = t.text().get();
      pugi::xml_node rest = para.insert_child_after("w:r", run);
      if (pugi::xml_node rpr = run.child("w:rPr")) rest.append_copy(rpr);
      for (pugi::xml_node n = t.next_sibling(); n;) {
        pugi::xml_node after = n.next_sibling();
        rest.append_move(n);
        n = after;
      }
      // With the separator ";" and the text "a;b;c", at is 1: this run keeps "a", the tail "b;c"
      // goes to rest, and the next pass splits that again.
      std::string tail = text.substr(at + separator.size());
      if (!tail.empty()) {
        // The tail has to stand after w:rPr and ahead of the nodes moved in above, to keep the
        // reading order.
        pugi::xml_node tail_t = rest.child("w:rPr")
                                    ? rest.insert_child_after("w:t", rest.child("w:rPr"))
                                    : rest.prepend_child("w:t");
        tail_t.append_attribute("xml:space") = "preserve";
        tail_t.text().set(tail.c_str());
      }
      // A separator at the very start leaves no text, so the element goes. A run left without
      // content is dropped, yet its cell still counts: ";a" gives an empty cell and "a".
      if (at == 0) {
        run.remove_child(t);
      } else {
        t.text().set(text.substr(0, at).c_str());
      }
      if (wml::HasContent(run))
        cells.back().push_back(run);
      else
        para.remove_child(run);
      cells.emplace_back();
      run = rest;
    }
    child = next;
  }
  return cells;
}

}  // namespace

Selection::Selection(Document* document) : document_(document) {}

// Taking the document's generation makes the selection current again, so the points passed must be
// valid in the tree as it is now.
void Selection::SetRange(wml::Point start, wml::Point end) {
  start_ = start;
  end_ = end;
  generation_ = document_->generation_;
}

void Selection::CheckCurrent() const {
  if (generation_ != document_->generation_) {
    Fail(kErrInvalidArgument, "The selection no longer exists: the document was changed");
  }
}

docs::Range Selection::Range() const {
  CheckCurrent();
  return docs::Range(document_, start_, end_);
}

int Selection::MoveDown(Unit) {
  CheckCurrent();
  // The search starts from the end of the selection. With no line below, the selection only
  // collapses to its end and 0 is returned.
  pugi::xml_node below = LineAfter(end_.para);
  if (!below) {
    SetRange(end_, end_);
    return 0;
  }
  SetRange(wml::StartOf(below), wml::StartOf(below));
  return 1;
}

void Selection::EndOf(Unit) {
  CheckCurrent();
  SetRange(wml::EndOf(end_.para), wml::EndOf(end_.para));
}

void Selection::InsertParagraphBefore() {
  CheckCurrent();
  pugi::xml_node first = wml::SplitBefore(start_);
  SetRange(wml::EndOf(first), end_);  // from the new paragraph mark
}

void Selection::InsertAfter(std::string_view text) {
  CheckCurrent();
  // Read before the insertion, which may change the points. A caret ends up selecting just the new
  // text; a real selection keeps its start and grows to include the text.
  bool collapsed = start_ == end_;
  Document::Span inserted = document_->InsertText(end_, text, wml::FormattingAt(end_));
  wml::Point start = collapsed ? inserted.start : start_;
  if (start.before && start.before.parent() != wml::Parent(start)) {
    start = wml::At(start.before.parent(), start.before);
  }
  SetRange(start, inserted.end);
}

Table Selection::ConvertToTable(std::string_view separator) {
  CheckCurrent();
  if (separator.empty()) Fail(kErrInvalidArgument, "The separator of a table conversion is empty");
  pugi::xml_node first = start_.para, last = end_.para;
  // A selection that ends at the very start of a paragraph does not touch it.
  if (!(start_ == end_) && last != first && !wml::ContentBefore(end_)) {
    pugi::xml_node previous = last.previous_sibling();
    while (previous &&
           (previous.type() != pugi::node_element || wml::Is(previous, "w:bookmarkStart") ||
            wml::Is(previous, "w:bookmarkEnd"))) {
      previous = previous.previous_sibling();
    }
    last = previous ? previous : first;
  }
  pugi::xml_node container = first.parent();
  if (last.parent() != container) {
    Fail(kErrInvalidArgument, "Only paragraphs outside tables can be converted to a table");
  }
  std::vector<pugi::xml_node> paragraphs;
  // Walks the siblings from first to last. Running out of them means that last does not follow
  // first.
  for (pugi::xml_node n = first;; n = n.next_sibling()) {
    if (!n) Fail(kErrInvalidArgument, "Only paragraphs outside tables can be converted to a table");
    if (wml::Is(n, "w:p")) {
      paragraphs.push_back(n);
    } else if (wml::Is(n, "w:bookmarkStart") || wml::Is(n, "w:bookmarkEnd")) {
      pugi::xml_node marker = n;
      // n steps back before the marker moves, so the loop goes on from a node still in this
      // container. The marker joins the paragraph before it and so ends up in a cell.
      n = n.previous_sibling();
      paragraphs.back().append_move(marker);
    } else if (n.type() == pugi::node_element) {
      Fail(kErrInvalidArgument, "Only paragraphs outside tables can be converted to a table");
    }
    if (n == last) break;
  }

  std::vector<std::vector<std::vector<pugi::xml_node>>> rows;
  // The row with the most cells sets the column count; shorter rows are filled up with empty
  // cells.
  size_t columns = 1;
  for (pugi::xml_node para : paragraphs) {
    rows.push_back(CellsOf(para, separator));
    columns = std::max(columns, rows.back().size());
  }

  // A new table has even columns over the text width and single borders.
  const int width = document_->TextWidth(container);
  pugi::xml_node table = container.insert_child_before("w:tbl", paragraphs.front());
  pugi::xml_node tblpr = table.append_child("w:tblPr");
  pugi::xml_node tblw = wml::Child(tblpr, "w:tblW", wml::kTblPrOrder);
  tblw.append_attribute("w:w") = 0;
  tblw.append_attribute("w:type") = "auto";
  pugi::xml_node borders = wml::Child(tblpr, "w:tblBorders", wml::kTblPrOrder);
  for (const char* edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
    pugi::xml_node border = borders.append_child(edge);
    border.append_attribute("w:val") = "single";
    border.append_attribute("w:sz") = 4;
    border.append_attribute("w:space") = 0;
    border.append_attribute("w:color") = "auto";
  }
  wml::Child(tblpr, "w:tblLayout", wml::kTblPrOrder).append_attribute("w:type") = "fixed";
  table.append_child("w:tblGrid");
  for (size_t r = 0; r < rows.size(); ++r) {
    pugi::xml_node tr = table.append_child("w:tr");
    for (size_t c = 0; c < columns; ++c) {
      pugi::xml_node tc = tr.append_child("w:tc");
      int cell_width = static_cast<int>(width / static_cast<int>(columns));
      // The last column takes what the division leaves over: a width of 1000 in 3 columns gives
      // 333, 333 and 334.
      if (c + 1 == columns) cell_width = width - cell_width * static_cast<int>(columns - 1);
      pugi::xml_node tcw = tc.append_child("w:tcPr").append_child("w:tcW");
      tcw.append_attribute("w:w") = cell_width;
      tcw.append_attribute("w:type") = "dxa";
      pugi::xml_node p = wml::NewParagraph(tc, pugi::xml_node(), paragraphs[r], false);
      if (c < rows[r].size()) {
        for (pugi::xml_node n : rows[r][c]) p.append_move(n);
      }
    }
  }

  // A paragraph always follows the table (and keeps a section break).
  pugi::xml_node last_para = paragraphs.back();
  pugi::xml_node after = last_para.next_sibling();
  // A section break in the last paragraph would go with it below, so a new paragraph takes it over
  // even when another one follows.
  if (!wml::Is(after, "w:p") || last_para.child("w:pPr").child("w:sectPr")) {
    wml::NewParagraph(container, after, last_para, /*keep_section=*/true);
  }
  for (pugi::xml_node para : paragraphs) container.remove_child(para);
  // Called before SetRange below, which then takes the generation as it is after the change.
  document_->Changed();

  // Rows converted directly below a table join it.
  pugi::xml_node above = table.previous_sibling();
  if (wml::Is(above, "w:tbl")) {
    for (pugi::xml_node tr = table.child("w:tr"); tr;) {
      pugi::xml_node next = tr.next_sibling("w:tr");
      above.append_move(tr);
      tr = next;
    }
    container.remove_child(table);
    // From here on table is the one that was above, so the grid and the selection cover all its
    // rows, not only the new ones.
    table = above;
  }
  Table result(document_, table);
  result.RebuildGrid();
  pugi::xml_node first_cell = table.child("w:tr").child("w:tc");
  pugi::xml_node last_cell = table.last_child().last_child();
  SetRange(wml::StartOf(first_cell.child("w:p")), wml::EndOf(last_cell.last_child()));
  return result;
}

}  // namespace mervox::docs
