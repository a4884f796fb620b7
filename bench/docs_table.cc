// Table.AutoFormat on course tables of 1,600 and 16,000 rows (five cells
// each, formatted as the statement formats them: a bordered grid with a
// shaded bold heading row, columns fitted to the contents), side by side in
// one run with the floor: one hand-written pass over the same table with
// pugixml that makes the same changes (heading flag, shading and bold of the
// heading cells, the cells' widths from their text, the grid). Both should
// grow with the rows alone; the program prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docs/document.h"
#include "docs/package.h"
#include "docs/wml.h"
#include "mervox/text.h"
#include "ratio_reporter.h"

namespace {

using namespace mervox;

// The package needs three parts: the content types, the root relationship and the main document.
// The part name and the target here must match the path MakeTable passes to Set.
constexpr char kTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
constexpr char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
constexpr char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
    "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:gutter=\"0\"/></w:sectPr></w:body>"
    "</w:document>";

// A document holding one course table of `rows` rows below its heading,
// made as the statement makes it (text converted to a table).
struct CourseTable {
  // Declared before the table because members are destroyed in reverse order, so the table goes
  // before the document it was made in.
  std::unique_ptr<docs::Document> document;
  std::unique_ptr<docs::Table> table;
};

CourseTable MakeTable(int rows) {
  std::string dir = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so dir holds the real folder name afterwards.
  if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
  docs::Package package;
  package.Set("[Content_Types].xml", kTypes);
  package.Set("_rels/.rels", kRels);
  package.Set("word/document.xml", kDocument);
  package.Write(dir + "/table.docx");
  CourseTable made;
  made.document = docs::Document::FromTemplate(dir + "/table.docx");
  std::filesystem::remove_all(dir);

  std::string text = "Name|Value|Start|End|Description";
  for (int i = 0; i < rows; ++i) {
    // The line break comes before each row, so the text doesn't end in an empty line. Row 41 reads
    // "Course number 41 - Workshop", then "1.5". No cell may contain "|", which separates the
    // cells.
    text += "\r\nCourse number " + std::to_string(i) + " - Workshop|" + std::to_string(i % 40) +
            ".5|01 Mar 2024|02 Mar 2024|Detail of course " + std::to_string(i);
  }
  docs::Selection& selection = made.document->Selection();
  selection.InsertAfter(text);
  made.table = std::make_unique<docs::Table>(selection.ConvertToTable("|"));
  return made;
}

// Builds each size once and keeps it until exit. Both benchmarks therefore work on the same table,
// and each finds the formatting the other left. References into a std::map survive later
// insertions, so callers may hold on to the result.
CourseTable& TableFor(int rows) {
  static std::map<int, CourseTable> tables;
  auto found = tables.find(rows);
  if (found == tables.end()) found = tables.emplace(rows, MakeTable(rows)).first;
  return found->second;
}

void BM_AutoFormat(benchmark::State& state) {
  CourseTable& made = TableFor(static_cast<int>(state.range(0)));
  docs::AutoFormatOptions options;
  options.format = 16;
  options.apply_last_row = options.apply_first_column = options.apply_last_column = false;
  for (auto _ : state) made.table->AutoFormat(options);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

// The floor: the same changes in one plain pass per concern.
pugi::xml_node Ensure(pugi::xml_node parent, const char* name) {
  // A missing child comes back as an empty handle, which tests false. Reusing one that exists
  // keeps repeated passes from piling up duplicates.
  pugi::xml_node child = parent.child(name);
  return child ? child : parent.append_child(name);
}

// Takes two passes over the rows, since a column's width is known only once its last cell has been
// measured. A repeat run leaves the same result, so iterations can share one table.
void PlainFormat(pugi::xml_node table, int text_width) {
  std::vector<int> widths;
  bool heading = true;
  for (pugi::xml_node tr : table.children("w:tr")) {
    if (heading) {
      Ensure(Ensure(tr, "w:trPr"), "w:tblHeader");
    } else {
      // On a row without w:trPr this acts on an empty handle and does nothing.
      tr.child("w:trPr").remove_child("w:tblHeader");
    }
    size_t c = 0;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      pugi::xml_node tcpr = Ensure(tc, "w:tcPr");
      // Removed from every cell first, so the heading ends up with one shading element and the
      // other rows with none.
      tcpr.remove_child("w:shd");
      if (heading) {
        pugi::xml_node shd = tcpr.append_child("w:shd");
        shd.append_attribute("w:val") = "clear";
        shd.append_attribute("w:fill") = "DBE5F1";
        for (pugi::xml_node p : tc.children("w:p")) {
          for (pugi::xml_node r : p.children("w:r")) Ensure(Ensure(r, "w:rPr"), "w:b");
        }
      }
      int most = 0;
      for (pugi::xml_node p : tc.children("w:p")) {
        // The widest paragraph decides: "Description", 11 characters, gives 11 * 150 + 216 = 1866.
        most = std::max(most, static_cast<int>(text::Len(docs::wml::Text(p))) * 150 + 216);
      }
      // c rises by one per cell, so widths is at most one entry short here. 360 is the least width
      // before scaling.
      if (widths.size() <= c) widths.push_back(360);
      widths[c] = std::max(widths[c], most);
      ++c;
    }
    heading = false;
  }
  int total = 0;
  for (int w : widths) total += w;
  // Columns are only ever narrowed. With 1,600 rows the widths total 12630, so the first goes from
  // 4566 to 4566 * 9026 / 12630 = 3263. Division rounds down, so the sum may fall slightly short
  // of text_width.
  for (int& w : widths) w = total > text_width ? w * text_width / total : w;
  for (pugi::xml_node tr : table.children("w:tr")) {
    size_t c = 0;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      pugi::xml_node tcw = Ensure(tc.child("w:tcPr"), "w:tcW");
      // Assigning to a missing attribute does nothing in pugixml, so it has to be appended first.
      if (!tcw.attribute("w:w")) tcw.append_attribute("w:w");
      tcw.attribute("w:w") = widths[c++];
    }
  }
  // Emptied and rebuilt so that the grid has exactly one entry per measured column.
  pugi::xml_node grid = table.child("w:tblGrid");
  while (grid.first_child()) grid.remove_child(grid.first_child());
  for (int w : widths) grid.append_child("w:gridCol").append_attribute("w:w") = w;
}

void BM_PlainPass(benchmark::State& state) {
  CourseTable& made = TableFor(static_cast<int>(state.range(0)));
  pugi::xml_node table = made.table->node();
  // 9026 is the page width in kDocument less both side margins: 11906 - 2 * 1440.
  for (auto _ : state) PlainFormat(table, 9026);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_AutoFormat)->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered functions and their Arg values. Ten times the rows should
  // give a ratio near 10 if the cost is linear.
  return bench::RunWithRatios(
      argc, argv,
      {{"AutoFormat 16000 rows / 1600 rows", "BM_AutoFormat/16000", "BM_AutoFormat/1600"},
       {"plain pass 16000 rows / 1600 rows", "BM_PlainPass/16000", "BM_PlainPass/1600"},
       {"AutoFormat / plain pass, 1600 rows", "BM_AutoFormat/1600", "BM_PlainPass/1600"},
       {"AutoFormat / plain pass, 16000 rows", "BM_AutoFormat/16000", "BM_PlainPass/16000"}});
}
