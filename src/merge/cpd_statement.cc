// The professional-development statement: the programme's bookmarks, then
// per period a table of labelled figures followed by a table of its courses,
// written through the selection from the bookmark "CPDStatement" downwards.
#include <optional>
#include <string>

#include "merge/word_doc_internal.h"
#include "mervox/db/connection.h"

namespace mervox {
namespace {

// Writes one programme's figures and courses into the document a WordDoc run has open.
// BuildCPDStatement fills the programme's own bookmarks from the first query, then walks the
// course rows of the second and starts a new block whenever the period changes. Courses are
// gathered as delimited text and handed to AddCourseTable when their period ends. Both methods
// move the same application selection and leave their newest table in word_->last_table, so the
// order of the cursor moves decides where text lands.
constexpr char kStatementBookmark[] = "CPDStatement";
constexpr char kSeparator[] = "|";
constexpr char kCourseHeader[] = "Name|Value|Start|End|Description";

// Each alias doubles as a bookmark name, since FillBookmarksFromSql matches columns to bookmarks
// by name. Status and grade are left joins, so a programme lacking them still gives its row;
// without a matching unit in lookup there is no row and nothing is filled.
std::string ProgrammeQuery(int32_t programme) {
  return "SELECT ip.value AS programmeValue, convert(varchar, ip.start_date, 106) AS "
         "programmeStart, convert(varchar, ip.end_date, 106) AS programmeEnd, "
         "ips.lookup_full_desc AS programmeStatus, cgl.lookup_full_desc AS programmeGrade, "
         "cp.description AS programmeName, cpu.lookup_full_desc AS programmeUnit FROM "
         "cpd_programme cp, ind_programme ip LEFT JOIN lookup ips ON ip.status = ips.lookup_ref "
         "LEFT JOIN cpd_grade cg ON ip.grade_ref = cg.grade_ref LEFT JOIN lookup cgl ON "
         "cg.grade_lookup_ref = cgl.lookup_ref, lookup cpu WHERE cp.programme_ref = "
         "ip.programme_ref AND cpu.lookup_ref = cp.unit AND ip.ind_prog_ref = " +
         std::to_string(programme);
}

// The joins to ind_cpd and cpd_course are inner, so a period without courses gives no row and gets
// no block. A course with two cpd_source rows comes back twice, once for each.
std::string PeriodQuery(int32_t programme) {
  return "SELECT cp.period_ref AS periodRef, cp.description AS periodDesc, ip.value AS "
         "periodValue, convert(varchar, ip.start_date, 106) AS periodStart, convert(varchar, "
         "ip.end_date, 106) AS periodEnd, cgl.lookup_full_desc AS periodGrade, cc.description AS "
         "courseDesc, ic.value AS courseValue, ic.detail AS courseDescription, "
         "isNull(co.description, '') AS obj_desc, convert(varchar, ic.start_date, 106) AS "
         "courseStart, convert(varchar, ic.end_date, 106) AS courseEnd FROM ind_period ip  LEFT "
         "JOIN cpd_grade cg ON ip.grade_ref = cg.grade_ref LEFT JOIN lookup cgl ON "
         "cg.grade_lookup_ref = cgl.lookup_ref, cpd_period cp, ind_cpd ic LEFT JOIN cpd_source cs "
         "ON cs.ind_cpd_ref = ic.ind_CPD_ref LEFT JOIN cpd_object co ON co.object_ref = "
         "cs.object_ref, cpd_course cc WHERE cp.period_ref = ip.period_ref AND cc.course_ref = "
         "ic.course_ref AND ip.ind_period_ref = ic.ind_period_ref AND ip.ind_prog_ref = " +
         std::to_string(programme) +
         " ORDER BY ip.start_date asc, ip.end_date asc, ic.start_date asc, ic.end_date asc";
}

// A column as text; null as "".
std::string Column(const db::Recordset& rows, const char* name) {
  const Variant& value = rows.Field(name);
  return value.IsNull() ? std::string() : CStr(value);
}

}  // namespace

// A template without the bookmark returns false before any query runs; GenerateCPDDocument then
// still saves the document but reports false.
bool WordDoc::BuildCPDStatement() {
  docs::Document& document = *word_->document;
  if (!document.BookmarkExists(kStatementBookmark)) return false;
  FillBookmarksFromSql(ProgrammeQuery(IndProgrammeRef), "");

  db::Connection connection;
  connection.Open(DNSConnectionString);
  db::Recordset rows = connection.Execute(PeriodQuery(IndProgrammeRef));
  document.Bookmark(kStatementBookmark).Select();
  docs::Selection& selection = word_->application->Selection();

  // Unset until the first row, so that a first period keyed 0 starts too.
  std::optional<int32_t> previous_period;
  std::string course_rows;
  for (; !rows.Eof(); rows.MoveNext()) {
    int32_t period = CLng(rows.Field("periodRef"));
    if (period != previous_period) {
      // Each row adds at least its separators, so this text is empty only on the first row. Later
      // it holds the courses of the period just ended, which must be written before the new
      // labels.
      if (!course_rows.empty()) AddCourseTable(course_rows);
      selection.InsertParagraphBefore();
      const std::string labels[] = {
          "Period Name:|" + Column(rows, "periodDesc"),
          "Start:|" + Column(rows, "periodStart") + "|End:|" + Column(rows, "periodEnd"),
          "Value:|" + Column(rows, "periodValue") + "|Grade:|" + Column(rows, "periodGrade")};
      for (const std::string& label : labels) {
        selection.MoveDown(docs::Unit::kLine);
        selection.EndOf(docs::Unit::kLine);
        selection.InsertAfter(label);
        word_->last_table = selection.ConvertToTable(kSeparator);
      }
      docs::Table& table = *word_->last_table;
      table.AutoFitBehavior(docs::AutoFit::kContent);
      docs::AutoFormatOptions format;
      format.format = 0;
      table.AutoFormat(format);
      // Rows and columns count from 1, and these are the caption cells: in "Start:|...|End:|..."
      // the captions are cells 1 and 3, the dates 2 and 4.
      for (auto [row, column] : {std::pair{1, 1}, {2, 1}, {2, 3}, {3, 1}, {3, 3}}) {
        table.Cell(row, column).SetBold(true);
      }
      course_rows.clear();
    }
    previous_period = period;
    std::string course = Column(rows, "courseDesc");
    if (std::string object = Column(rows, "obj_desc"); !object.empty()) course += " - " + object;
    course_rows += course + "|" + Column(rows, "courseValue") + "|" + Column(rows, "courseStart") +
                   "|" + Column(rows, "courseEnd") + "|" + Column(rows, "courseDescription") +
                   "\r\n";
  }
  // No change of period follows the last row, so its courses are written here. A programme with no
  // rows gets a table of the headings alone.
  AddCourseTable(course_rows);
  rows.Close();
  connection.Close();
  word_->last_table.reset();
  return true;
}

void WordDoc::AddCourseTable(const std::string& rows) {
  docs::Selection& selection = word_->application->Selection();
  selection.MoveDown(docs::Unit::kLine);
  selection.InsertParagraphBefore();
  selection.MoveDown(docs::Unit::kLine);
  selection.EndOf(docs::Unit::kLine);
  selection.InsertAfter(std::string(kCourseHeader) + "\r\n" + rows);
  word_->last_table = selection.ConvertToTable(kSeparator);
  // The reset writes to the member, so a negative setting stays 0 for later tables.
  if (WordTableFormat < 0) WordTableFormat = 0;
  docs::AutoFormatOptions format;
  format.format = WordTableFormat;
  format.apply_borders = format.apply_shading = format.apply_font = format.apply_color = true;
  format.apply_heading_rows = true;
  format.apply_last_row = format.apply_first_column = format.apply_last_column = false;
  word_->last_table->AutoFormat(format);
  // The next period's paragraph and labels start from where these two moves leave the selection.
  selection.MoveDown(docs::Unit::kLine);
  selection.EndOf(docs::Unit::kLine);
}

}  // namespace mervox
