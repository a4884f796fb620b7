// The professional-development statement: its two statements, and the label
// and course tables it writes at the bookmark "CPDStatement".
#include <sqlite3.h>

#include <filesystem>

#include "db/sqlite_dialect/dialect.h"
#include "merge/word_doc_fixture.h"
#include "support/automation_error.h"

namespace mervox::word_doc_test {
namespace {

// Builds a programme with periods, courses and course objects in the test database, has
// GenerateCPDDocument write it into a small template, and compares what comes out with text built
// from the same figures. SetUp adds programme 62 and points doc_ at it, so a test needs to add
// just its periods and their courses before generating. Labels, CourseRow and kHeader spell the
// expected tables, and their fixed values have to follow those that Period and Course insert.
// Other tests look at the SQL that was sent, at SQLite's plan for it, or at the saved XML.
class StatementTest : public WordDocTest {
 protected:
  void SetUp() override {
    WordDocTest::SetUp();
    // The rows go in from the lookup type down to the programme of the individual, so that what a
    // row refers to is already there.
    Exec(
        "INSERT INTO lookup_type (lookup_type_ref, lookup_type_code, lookup_type_desc) VALUES "
        "(9, 'CPDU', 'units')");
    // Lookup 70 is the programme's unit and comes out as "Hours" at the bookmark programmeUnit; 71
    // is the status, and 72 is the text behind grade 1.
    Exec(
        "INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc) VALUES "
        "(70, 9, 'HRS', 'Hours'), (71, 9, 'PROG', 'In progress'), (72, 9, 'MER', 'Merit')");
    // A grade reaches its text by way of the lookup: "1" passed to Period ends as "Merit" in the
    // label table.
    Exec("INSERT INTO cpd_grade (grade_ref, grade_lookup_ref) VALUES (1, 72)");
    Exec("INSERT INTO cpd_programme (programme_ref, description, unit) VALUES (3, 'Scheme', 70)");
    Exec(
        "INSERT INTO ind_programme (ind_prog_ref, individual_ref, programme_ref, value, "
        "start_date, end_date, status, grade_ref) VALUES (62, 1, 3, 35, '2024-01-01 00:00:00', "
        "'2024-12-31 00:00:00', 71, 1)");
    // GenerateCPDDocument takes no key as an argument; this property chooses the programme.
    doc_.IndProgrammeRef = 62;
  }

  // A period of programme 62 (period_ref names it) from month to month of 2024.
  void Period(int ind_period, int period_ref, const std::string& name, int from, int to,
              const std::string& grade = "NULL") {
    // OR IGNORE lets two recorded periods share one period_ref, as keys 1 and 3 do with period 0
    // further down. The first name given for a period_ref stays. The name goes between quotes as
    // it stands, so it must hold no apostrophe.
    Exec("INSERT OR IGNORE INTO cpd_period (period_ref, description) VALUES (" +
         std::to_string(period_ref) + ", '" + name + "')");
    // The grade is spliced in as SQL text, which is why its default is the word NULL: that stores
    // a null, and "1" stores key 1.
    Exec(
        "INSERT INTO ind_period (ind_period_ref, ind_prog_ref, period_ref, value, start_date, "
        "end_date, grade_ref) VALUES (" +
        std::to_string(ind_period) + ", 62, " + std::to_string(period_ref) + ", 10, " +
        Day(from, 1) + ", " + Day(to, 28) + ", " + grade + ")");
  }
  // A course recorded in a period on the 10th of month, with its objects.
  void Course(int ind_cpd, int ind_period, const std::string& name, int month,
              const std::vector<std::string>& objects = {}) {
    // ind_cpd serves as the key of the course as well as of its record, so a number can be used
    // once in a test, whatever the period.
    Exec("INSERT INTO cpd_course (course_ref, description) VALUES (" + std::to_string(ind_cpd) +
         ", '" + name + "')");
    Exec(
        "INSERT INTO ind_cpd (ind_CPD_ref, ind_period_ref, course_ref, value, detail, "
        "start_date, end_date) VALUES (" +
        std::to_string(ind_cpd) + ", " + std::to_string(ind_period) + ", " +
        std::to_string(ind_cpd) + ", 2.5, 'Detail " + name + "', " + Day(month, 10) + ", " +
        Day(month, 10) + ")");
    // Every object makes a source row of its own and so a table row of its own: Mentoring with
    // Leadership and Coaching is written twice. A course without objects still gets one row, with
    // the bare name.
    for (const std::string& object : objects) {
      // The counter belongs to the fixture and not to the call, so that objects of different
      // courses get different keys.
      int key = ++objects_;
      Exec("INSERT INTO cpd_object (object_ref, description) VALUES (" + std::to_string(key) +
           ", '" + object + "')");
      Exec("INSERT INTO cpd_source (ind_cpd_ref, object_ref) VALUES (" + std::to_string(ind_cpd) +
           ", " + std::to_string(key) + ")");
    }
  }
  // The result carries its own SQL quotes: Day(3, 10) gives '2024-03-10 00:00:00' with the quotes
  // included. Periods end on the 28th, a day that exists in every month.
  static std::string Day(int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "'2024-%02d-%02d 00:00:00'", month, day);
    return text;
  }

  // A template: the programme's name, then the statement's bookmark last.
  std::string StatementTemplate() {
    return Template(Mark("programmeName", "Programme: ") + Mark("programmeUnit") +
                    Mark("CPDStatement"));
  }
  // The label table of a period as Shape draws it.
  static std::string Labels(const std::string& name, const std::string& from, const std::string& to,
                            const std::string& grade = "") {
    // The 10 is the value that Period inserts. An ungraded period keeps its Grade label, with an
    // empty cell after it.
    return "[Period Name:|" + name + "][Start:|" + from + "|End:|" + to + "][Value:|10|Grade:|" +
           grade + "]";
  }
  // A course row as Shape draws it (courses take one day).
  static std::string CourseRow(const std::string& name, const std::string& day) {
    // The detail was stored with the course name alone, so the object is cut off again: "Ethics -
    // Compliance" expects "Detail Ethics". Without " - " find gives npos, and substr then takes
    // the whole name.
    return "[" + name + "|2.5|" + day + "|" + day + "|Detail " + name.substr(0, name.find(" - ")) +
           "]";
  }
  static constexpr char kHeader[] = "[Name|Value|Start|End|Description]";

  int objects_ = 0;
};

TEST_F(StatementTest, SendsTheTwoStatementsAsTheyAreWritten) {
  Period(1, 1, "First", 1, 6);
  Course(1, 1, "Ethics", 3);
  std::string programme = Corpus("worddoc-programme");
  std::string periods = Corpus("worddoc-periods-and-courses");
  std::vector<std::string> sent =
      SentBy([&] { EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx"))); });
  // Whole texts are compared in order: the programme's statement goes first, the periods and
  // courses second, and nothing else is sent.
  EXPECT_EQ(sent, (std::vector<std::string>{programme, periods}));
  // The two blanks before LEFT JOIN belong to the statement. This checks the corpus text itself,
  // which the comparison above relies on.
  EXPECT_NE(periods.find("FROM ind_period ip  LEFT JOIN"), std::string::npos);

  doc_.IndProgrammeRef = 40000;  // the key goes in as written
  // No programme 40000 was inserted here, yet both statements are still sent.
  sent = SentBy([&] { doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")); });
  // The two lines below index into sent, so a wrong count has to end the test here.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("ip.ind_prog_ref = 40000"), std::string::npos);
  EXPECT_NE(sent[1].find("ip.ind_prog_ref = 40000 ORDER BY"), std::string::npos);
}

// The course query goes from the programme to its periods, their courses and
// the courses' objects through indexes: no table is scanned and no index is
// made for the query (which a million course rows make slow).
TEST_F(StatementTest, TheCourseQueryReachesItsRowsThroughIndexes) {
  // The corpus statement is first put into SQLite's dialect, as SQLite is what plans it. The plan
  // below covers statements[0] alone, hence the check that there is exactly one.
  const std::vector<std::string> statements =
      db::sqlite::AdaptBatch(Corpus("worddoc-periods-and-courses")).statements;
  ASSERT_EQ(statements.size(), 1u);
  sqlite3* db = nullptr;
  // The plan is asked for on a separate connection, opened read-only because nothing is written.
  ASSERT_EQ(sqlite3_open_v2(db_.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // SQLite refuses to load extensions until this is switched on for the connection.
  sqlite3_enable_load_extension(db, 1);
  // Names are resolved when a statement is prepared, so whatever the extension registers must be
  // in place before the prepare below.
  ASSERT_EQ(sqlite3_load_extension(db, MERVOX_SQLITE_EXTENSION, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_stmt* plan = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statements[0]).c_str(), -1, &plan, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(db);
  std::vector<std::string> steps;
  while (sqlite3_step(plan) == SQLITE_ROW) {
    // Column 3 of a query plan row is its description. The text is copied because SQLite's pointer
    // does not outlive the next step.
    steps.push_back(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  }
  sqlite3_finalize(plan);
  sqlite3_close_v2(db);
  std::string all;
  for (const std::string& step : steps) all += step + "\n";
  for (const char* step : {"SEARCH ip USING INDEX ind_period_programme (ind_prog_ref=?)",
                           "SEARCH ic USING INDEX ind_cpd_period (ind_period_ref=?)",
                           "SEARCH cs USING INDEX cpd_source_course (ind_cpd_ref=?)"}) {
    // The steps are looked for anywhere in the joined plan, so their order is not checked; an
    // index or alias with another name does fail here.
    EXPECT_NE(all.find(step), std::string::npos) << all;
  }
  // SQLite writes SCAN for a walk through a whole table or index and AUTOMATIC for an index it
  // builds for one query.
  EXPECT_EQ(all.find("SCAN"), std::string::npos) << all;
  EXPECT_EQ(all.find("AUTOMATIC"), std::string::npos) << all;
}

TEST_F(StatementTest, TwoPeriodsOfTwoCoursesEachWithLabelsAndCourseTables) {
  // The data covers a graded and an ungraded period, and courses with no, one and two objects.
  Period(1, 1, "First", 1, 6, "1");
  Period(2, 2, "Second", 7, 12);
  Course(1, 1, "Ethics", 3, {"Compliance"});
  Course(2, 1, "Writing", 4);
  Course(3, 2, "Mentoring", 8, {"Leadership", "Coaching"});
  Course(4, 2, "Conference", 9);
  EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
  // The bookmark starts in its own paragraph and ends in the first label cell: insert(1, ...) puts
  // the end mark right after the opening bracket. The "" items are the empty paragraphs between
  // the tables, without which Word would join neighbouring tables into one.
  EXPECT_EQ(
      SavedShape(),
      "\"Programme: Scheme\" \"Hours\" \"{CPDStatement}\" " +
          Labels("First", "01 Jan 2024", "28 Jun 2024", "Merit").insert(1, "{/CPDStatement}") +
          " \"\" " + kHeader + CourseRow("Ethics - Compliance", "10 Mar 2024") +
          CourseRow("Writing", "10 Apr 2024") + " \"\" " +
          Labels("Second", "01 Jul 2024", "28 Dec 2024") + " \"\" " + kHeader +
          CourseRow("Mentoring - Leadership", "10 Aug 2024") +
          CourseRow("Mentoring - Coaching", "10 Aug 2024") +
          CourseRow("Conference", "10 Sep 2024") + " \"\"");

  // The label cells are bold, the figures not; the course tables are marked
  // as having a heading row.
  auto saved = Saved();
  std::vector<pugi::xml_node> tables;
  for (pugi::xml_node t : saved->Body().children("w:tbl")) tables.push_back(t);
  // The order is labels, courses, labels, courses, so tables 0 and 2 are checked as label tables
  // and 1 and 3 as course tables.
  ASSERT_EQ(tables.size(), 4u);
  // Rows and cells count from 1. pugixml answers a failed lookup with an empty node, so a cell
  // that does not exist reads as not bold.
  auto bold = [](pugi::xml_node table, int row, int cell) {
    pugi::xml_node tr = table.child("w:tr");
    for (int i = 1; i < row; ++i) tr = tr.next_sibling("w:tr");
    pugi::xml_node tc = tr.child("w:tc");
    for (int i = 1; i < cell; ++i) tc = tc.next_sibling("w:tc");
    return static_cast<bool>(tc.child("w:p").child("w:r").child("w:rPr").child("w:b"));
  };
  for (pugi::xml_node labels : {tables[0], tables[2]}) {
    // Labels stand in the odd cells and figures in the even ones. The first entry names std::tuple
    // because the list takes its element type from it; the bare braces after it convert to that
    // type.
    for (auto [row, cell, expected] : {std::tuple{1, 1, true},
                                       {1, 2, false},
                                       {2, 1, true},
                                       {2, 2, false},
                                       {2, 3, true},
                                       {2, 4, false},
                                       {3, 1, true},
                                       {3, 3, true},
                                       {3, 4, false}}) {
      EXPECT_EQ(bold(labels, row, cell), expected) << row << "," << cell;
    }
  }
  for (pugi::xml_node courses : {tables[1], tables[3]}) {
    pugi::xml_node look = courses.child("w:tblPr").child("w:tblLook");
    EXPECT_STREQ(look.attribute("w:firstRow").value(), "1");
    EXPECT_STREQ(look.attribute("w:firstColumn").value(), "0");
  }
}

TEST_F(StatementTest, AProgrammeWithoutCoursesGetsAHeaderOnlyTable) {
  Period(1, 1, "Empty", 1, 6);  // no course: the period yields no row
  EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
  // With no label table in front, the bookmark ends in the first heading cell. The programme's
  // name and unit are filled all the same, as they do not depend on any course.
  EXPECT_EQ(SavedShape(), std::string("\"Programme: Scheme\" \"Hours\" \"{CPDStatement}\" ") +
                              "[{/CPDStatement}Name|Value|Start|End|Description] \"\"");
}

TEST_F(StatementTest, ATemplateWithoutTheStatementsBookmarkIsSavedUnfilledAndGivesFalse) {
  Period(1, 1, "First", 1, 6);
  Course(1, 1, "Ethics", 3);
  std::string path = Template(Mark("programmeName", "Programme: "));
  std::vector<std::string> sent =
      SentBy([&] { EXPECT_FALSE(doc_.GenerateCPDDocument(path, File("out.docx"))); });
  // The bookmark is looked for before any query, so even programmeName stays unfilled. The False
  // comes without an error number, which tells this case from a failed run.
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(doc_.ErrNo, "");
  EXPECT_EQ(SavedShape(), "\"Programme: {programmeName}{/programmeName}\"");
}

TEST_F(StatementTest, NegativeTableFormatsReadZeroAndFormatTheCourseTablesWithNone) {
  Period(1, 1, "First", 1, 6);
  Course(1, 1, "Ethics", 3);
  struct Case {
    int16_t format, reads;
    const char* border;
  } cases[] = {{-3, 0, "nil"}, {0, 0, "nil"}, {16, 16, "single"}};
  // A negative format is stored as 0: -3 reads back as 0 and gives the same "nil" border as 0
  // itself, while 16 is kept and draws single lines.
  for (const Case& c : cases) {
    doc_.WordTableFormat = c.format;
    EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
    EXPECT_EQ(doc_.WordTableFormat, c.reads);
    auto saved = Saved();
    // The first table holds the period's labels; the course table is the one after it.
    pugi::xml_node courses = saved->Body().child("w:tbl").next_sibling("w:tbl");
    EXPECT_STREQ(
        courses.child("w:tblPr").child("w:tblBorders").child("w:top").attribute("w:val").value(),
        c.border)
        << c.format;
  }
  doc_.WordTableFormat = 99;  // no such format: the run ends unsaved
  // The cases above left a saved document behind, which would defeat the check that this run saves
  // none.
  std::filesystem::remove(File("out.docx"));
  EXPECT_FALSE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
  EXPECT_EQ(doc_.ErrNo, "5");
  EXPECT_FALSE(std::filesystem::exists(File("out.docx")));
}

TEST_F(StatementTest, PeriodKeysOfAnySizeAndAPeriodReturningLaterStartNewLabelTables) {
  // Key 0 first, a key above 32767, then key 0 again after it.
  Period(1, 0, "Zero", 1, 2);
  Period(2, 40000, "Big", 3, 4);
  // The label table follows a change of key from one row to the next and is not drawn once per
  // key: 0, 40000, 0 gives three. If key 0 were taken for "no period yet", the first would not be
  // drawn and the count would be 2.
  Period(3, 0, "Zero", 5, 6);
  Course(1, 1, "A", 1);
  Course(2, 2, "B", 3);
  Course(3, 3, "C", 5);
  EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
  EXPECT_EQ(doc_.ErrNo, "");
  std::string shape = SavedShape();
  size_t labels = 0;
  for (size_t at = shape.find("Period Name:"); at != std::string::npos;
       at = shape.find("Period Name:", at + 1)) {
    ++labels;
  }
  EXPECT_EQ(labels, 3u) << shape;
  EXPECT_NE(shape.find("[Period Name:|Big]"), std::string::npos);
  EXPECT_NE(shape.find(std::string(kHeader) + CourseRow("C", "10 May 2024") + " \"\""),
            std::string::npos);
}

TEST_F(StatementTest, AValueHoldingTheSeparatorTakesTwoCells) {
  Period(1, 1, "First|half", 1, 6);
  Course(1, 1, "Ethics", 3);
  EXPECT_TRUE(doc_.GenerateCPDDocument(StatementTemplate(), File("out.docx")));
  EXPECT_NE(SavedShape().find("Period Name:|First|half]"), std::string::npos);
}

}  // namespace
}  // namespace mervox::word_doc_test
