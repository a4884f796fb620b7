// WordDoc: the run, its queue of bookmark statements, opening and closing the
// document, and the address lines.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "merge/word_doc_fixture.h"
#include "mervox/general.h"
#include "support/automation_error.h"
#include "support/host_process.h"

namespace mervox::word_doc_test {
namespace {

using testing::AutomationErrorNumber;
using testing::Rows;

// Keeps a single row, location 500, which each case rewrites before reading it back through
// ReturnAddress.
class ReturnAddressTest : public WordDocTest {
 protected:
  // Stores location 500 with the given parts (NULL where the text is "NULL").
  void Location(const std::string& number, const std::string& name, const std::string& line1,
                const std::string& line2 = "NULL", const std::string& town = "NULL",
                const std::string& country = "NULL") {
    // Leaves the word NULL bare and quotes the rest, so an empty string and a NULL are stored as
    // different values. Quotes inside a value are not doubled, so the parts must not contain any.
    auto q = [](const std::string& v) { return v == "NULL" ? v : "'" + v + "'"; };
    // Each case reuses key 500, so the previous row has to go first.
    Exec("DELETE FROM location");
    // The display name 'shown' appears in none of the expected addresses, so a result that used it
    // would fail.
    Exec(
        "INSERT INTO location (location_ref, display_name, building_number, building_name, "
        "address1, address2, address3, town, county, postcode, country) VALUES (500, 'shown', " +
        q(number) + ", " + q(name) + ", " + q(line1) + ", " + q(line2) + ", NULL, " + q(town) +
        ", NULL, NULL, " + q(country) + ")");
  }
};

TEST_F(ReturnAddressTest, JoinsThePartsLineByLine) {
  // Number, name and first line are joined by single blanks into one line; the other parts each
  // take a line of their own, and empty ones leave no separator behind. In "leading spaces", "
  // 12" becomes "12", the blank name vanishes and "  Mill Lane " becomes "Mill Lane ": blanks are
  // removed at the front, while the one at the end stays.
  struct Case {
    const char* what;
    std::string number, name, line1, line2, town, country;
    std::string address;
  } cases[] = {
      {"all parts", "12", "Rose Cottage", "Mill Lane", "Upper Hale", "Farnham", "UK",
       "12 Rose Cottage Mill Lane/Upper Hale/Farnham/UK"},
      // The number and name end their own line when there is no first line.
      {"no first line", "12", "Rose Cottage", "NULL", "High Street", "Whitstable", "NULL",
       "12 Rose Cottage/High Street/Whitstable"},
      {"number and name only", "12", "Rose Cottage", "", "", "NULL", "NULL", "12 Rose Cottage"},
      {"name without number", "NULL", "Rose Cottage", "Mill Lane", "NULL", "Farnham", "NULL",
       "Rose Cottage Mill Lane/Farnham"},
      {"number only", "7", "NULL", "NULL", "NULL", "Leeds", "NULL", "7/Leeds"},
      {"leading spaces", "  12", "   ", "  Mill Lane ", "NULL", " Farnham", "NULL",
       "12 Mill Lane /Farnham"},
      {"nothing", "NULL", "", "   ", "NULL", "NULL", "NULL", ""},
  };
  for (const Case& c : cases) {
    Location(c.number, c.name, c.line1, c.line2, c.town, c.country);
    EXPECT_EQ(doc_.ReturnAddress(500, "/"), Variant(c.address)) << c.what;
  }
  Location("12", "NULL", "Mill Lane", "NULL", "Farnham");
  EXPECT_EQ(doc_.ReturnAddress(500, "\r\n"), Variant("12 Mill Lane\r\nFarnham"));
  // The separator is used exactly as given, so an empty one runs the lines together. A key without
  // a row gives an empty text, not an error.
  EXPECT_EQ(doc_.ReturnAddress(500, ""), Variant("12 Mill LaneFarnham"));
  EXPECT_EQ(doc_.ReturnAddress(501, "/"), Variant(""));
}

TEST_F(ReturnAddressTest, SendsItsStatementOnItsOwnConnectionString) {
  Location("1", "NULL", "Mill Lane");
  // Cleared so that the call can succeed only through the connection string passed to it.
  doc_.DNSConnectionString = "";
  std::vector<std::string> sent = SentBy([&] {
    EXPECT_EQ(doc_.ReturnAddress(500, ", ", connection_string()), Variant("1 Mill Lane"));
  });
  std::string expected = Corpus("worddoc-return-address");
  // The stored statement was written for key 45. Replacing the last "45" changes the key at its
  // end and leaves an earlier occurrence of these digits alone.
  expected.replace(expected.rfind("45"), 2, "500");
  EXPECT_EQ(sent, std::vector<std::string>{expected});
  EXPECT_EQ(doc_.DNSConnectionString, connection_string());  // kept for later calls
  // The page context plays no part.
  CurrentPageContext().ConnectionString = "";
  EXPECT_EQ(doc_.ReturnAddress(500, ", "), Variant("1 Mill Lane"));
  // The folder "none" does not exist, so the connection cannot be opened. ReturnAddress raises
  // that error to its caller, whereas GenerateCPDDocument answers False and records it.
  doc_.DNSConnectionString = "Driver=SQLite3;Database=" + File("none/x.db");
  EXPECT_NE(AutomationErrorNumber([&] { doc_.ReturnAddress(500, ", "); }), 0);
}

TEST_F(WordDocTest, NothingQueuedAndNoProgrammeSavesTheTemplatesContentUnchanged) {
  const std::string body = P("Dear member,") + Mark("memberName", "Name: ") + P("End");
  std::string path = Template(body);
  EXPECT_TRUE(doc_.GenerateCPDDocument(path, File("out.docx")));
  // Compares with the template as read back, so the unfilled bookmark must still be there too.
  EXPECT_EQ(SavedShape(), testing::Shape(docs::Document::FromTemplate(path)->Body()));
  EXPECT_EQ(Saved()->ProtectionType(), -1);
  EXPECT_TRUE(log_->Entries().empty());
  EXPECT_EQ(doc_.ErrNo, "");
  // The word processor has ended: nothing is open any more.
  EXPECT_EQ(AutomationErrorNumber([&] { doc_.AddBookmarkField("memberName", "x"); }), 91);
}

TEST_F(WordDocTest, QueuedStatementsFillTheBookmarksOfTheirColumns) {
  // The location that the homeAddress column below refers to by its key, 45.
  Exec(
      "INSERT INTO location (location_ref, building_number, address1, town) VALUES "
      "(45, '10', 'High Street', 'Canterbury')");
  std::string path =
      Template(Mark("name") + Mark("homeAddress") + Mark("address") + Mark("EmailAddress") +
               Mark("blank") + Mark("postalAddress") + Mark("untouched", "Still here: "));
  // A column whose name contains "Address" with a capital A is taken as a location key:
  // homeAddress 45 becomes two paragraphs, "10 High Street" and "Canterbury". The lower-case
  // address is plain text. Text is trimmed, NULL empties the bookmark, and the column "missing",
  // which has no bookmark, is passed over.
  doc_.AddSqlBookMark(
      "SELECT '  Ann  ' AS name, 45 AS homeAddress, 'just text' AS address, NULL AS blank, "
      "NULL AS postalAddress, 'no bookmark' AS missing");
  doc_.AddSqlBookMark("SELECT 'never' AS untouched WHERE 1 = 0");  // no row: nothing
  EXPECT_TRUE(doc_.GenerateCPDDocument(path, File("out.docx")));
  // A pair such as {untouched}{/untouched} marks a bookmark that is still in the document; filled
  // bookmarks are gone, including those filled with nothing.
  EXPECT_EQ(
      SavedShape(),
      "\"Ann\" \"10 High Street\" \"Canterbury\" \"just text\" \"{EmailAddress}{/EmailAddress}\" "
      "\"\" \"\" \"Still here: {untouched}{/untouched}\"");
}

TEST_F(WordDocTest, AnAddressColumnThatIsNotANumberEndsTheRun) {
  // Case-sensitive "Address": an e-mail column is taken as a location key.
  std::string path = Template(Mark("EmailAddress"));
  // The name contains "Address", so the value has to convert to a number. It does not, and the
  // whole run ends with error 13.
  doc_.AddSqlBookMark("SELECT 'ann@example.org' AS EmailAddress");
  EXPECT_FALSE(doc_.GenerateCPDDocument(path, File("out.docx")));
  EXPECT_EQ(doc_.ErrNo, "13");
  EXPECT_EQ(doc_.ErrDesc, "Type mismatch");
  EXPECT_FALSE(std::filesystem::exists(File("out.docx")));  // discarded unsaved
}

TEST_F(WordDocTest, ElevenStatementsQueueAndTheTwelfthRaisesWithoutResettingTheQueue) {
  std::string body;
  // Twelve bookmarks for eleven statements: b11 has to stay unfilled, which shows that the refused
  // statement did not slip into the queue.
  for (int i = 0; i < 12; ++i) body += Mark("b" + std::to_string(i));
  std::string path = Template(body);
  for (int i = 0; i < 11; ++i) {
    doc_.AddSqlBookMark("SELECT 'v" + std::to_string(i) + "' AS b" + std::to_string(i));
  }
  EXPECT_AUTOMATION_ERROR(doc_.AddSqlBookMark("SELECT 'v11' AS b11"), kErrOutOfRange);
  // Asked a second time, because the first refusal must neither empty the queue nor free a place
  // in it.
  EXPECT_AUTOMATION_ERROR(doc_.AddSqlBookMark("SELECT 'v11' AS b11"), kErrOutOfRange);

  // Every run uses the same eleven statements, once per document.
  for (const char* out : {"one.docx", "two.docx"}) {
    std::vector<std::string> sent =
        SentBy([&] { EXPECT_TRUE(doc_.GenerateCPDDocument(path, File(out))); });
    // Eleven again for the second document: a run reads the queue without using it up, and no
    // statement is sent twice within a run.
    EXPECT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent.front(), "SELECT 'v0' AS b0");
    EXPECT_EQ(SavedShape(out),
              "\"v0\" \"v1\" \"v2\" \"v3\" \"v4\" \"v5\" \"v6\" \"v7\" \"v8\" \"v9\" \"v10\" "
              "\"{b11}{/b11}\"");
  }
}

TEST_F(WordDocTest, ProtectionOnlyWhenGiven) {
  std::string path = Template(P("x"));
  struct Case {
    // An empty optional means no protection, which is different from 0. Type 4 is a valid Byte but
    // not one of the accepted types, so the run fails.
    std::optional<uint8_t> protect;
    bool result;
    int saved_type;  // -2: nothing saved
    std::string err_no;
  } cases[] = {
      {std::nullopt, true, -1, ""},
      {0, true, 0, ""},
      {3, true, 3, ""},
      {4, false, -2, "5"},
  };
  for (const Case& c : cases) {
    // Removes the document of the case before; otherwise the check that nothing was saved would
    // find that old file.
    std::filesystem::remove(File("out.docx"));
    // A new object for each case, because ErrNo is not cleared by a later successful run.
    WordDoc doc;
    doc.DNSConnectionString = connection_string();
    EXPECT_EQ(doc.GenerateCPDDocument(path, File("out.docx"), "", c.protect), c.result);
    EXPECT_EQ(doc.ErrNo, c.err_no);
    if (c.saved_type == -2) {
      EXPECT_FALSE(std::filesystem::exists(File("out.docx")));
    } else {
      EXPECT_EQ(Saved()->ProtectionType(), c.saved_type);
    }
  }
}

TEST_F(WordDocTest, AFailedSaveGoesToTheLogAndGivesFalseWithoutAnError) {
  std::string path = Template(Mark("name"));
  // A folder under the save name makes the save fail after the template has been opened and
  // filled.
  std::filesystem::create_directory(File("taken.docx"));
  doc_.AddSqlBookMark("SELECT 'Ann' AS name");
  EXPECT_FALSE(doc_.GenerateCPDDocument(path, File("taken.docx")));
  // A failed save is reported in the log and by the False result, not in ErrNo. A caller that
  // looks at ErrNo alone would miss it.
  EXPECT_EQ(doc_.ErrNo, "");
  ASSERT_EQ(log_->Entries().size(), 1u);
  EXPECT_EQ(log_->Entries()[0].title, "Word Error: 75");
  EXPECT_NE(log_->Entries()[0].text.find("taken.docx\": it is a folder"), std::string::npos);
  // No partly written or temporary file may be left inside the folder.
  EXPECT_TRUE(std::filesystem::is_empty(File("taken.docx")));
  EXPECT_EQ(AutomationErrorNumber([&] { doc_.AddBookmarkField("name", "x"); }), 91);
}

TEST_F(WordDocTest, AReadOnlySaveNameIsRefusedWithItsCauseAndKept) {
  std::string path = Template(Mark("name"));
  std::ofstream(File("final.docx")) << "old content";
  // The folder stays writable. On POSIX systems that is enough to replace a file by renaming
  // another over it, so the old content survives only if the save respects the mode of the file
  // itself.
  ASSERT_EQ(chmod(File("final.docx").c_str(), 0444), 0);
  doc_.AddSqlBookMark("SELECT 'Ann' AS name");
  EXPECT_FALSE(doc_.GenerateCPDDocument(path, File("final.docx"), connection_string()));
  ASSERT_EQ(log_->Entries().size(), 1u);
  EXPECT_EQ(log_->Entries()[0].title, "Word Error: 75");
  EXPECT_EQ(log_->Entries()[0].text, "The document cannot be saved as \"" + File("final.docx") +
                                         "\": the file is read-only");
  EXPECT_EQ(host_test::ReadAll(File("final.docx")), "old content");
}

TEST_F(WordDocTest, AFailedRunKeepsItsErrorThroughLaterRunsAndLeavesNothingOpen) {
  EXPECT_FALSE(doc_.GenerateCPDDocument(File("missing.dotx"), File("out.docx")));
  // A missing template is recorded in ErrNo and False is returned; SetOptions on its own raises
  // the same number instead.
  EXPECT_EQ(doc_.ErrNo, "53");
  EXPECT_NE(doc_.ErrDesc.find("missing.dotx\" does not exist"), std::string::npos);
  EXPECT_EQ(AutomationErrorNumber([&] { doc_.AddBookmarkField("x", "y"); }), 91);

  doc_.AddSqlBookMark("SELECT nothing FROM no_such_table");
  EXPECT_FALSE(doc_.GenerateCPDDocument(Template(P("x")), File("out.docx")));
  // A later failure replaces the recorded error: 53 has given way to the database error.
  EXPECT_EQ(doc_.ErrNo, std::to_string(db::kDbErrStatement));
  EXPECT_FALSE(std::filesystem::exists(File("out.docx")));
  EXPECT_EQ(AutomationErrorNumber([&] { doc_.AddBookmarkField("x", "y"); }), 91);

  // A new object is needed for a successful run, since the failing statement stays in the queue of
  // doc_.
  WordDoc other;
  other.DNSConnectionString = connection_string();
  EXPECT_FALSE(other.GenerateCPDDocument(File("missing.dotx"), File("out.docx")));
  EXPECT_TRUE(other.GenerateCPDDocument(Template(P("x")), File("out.docx")));
  // The second run succeeded and still shows 53 from the first. The result of the call tells
  // whether a run worked; a filled ErrNo does not.
  EXPECT_EQ(other.ErrNo, "53");  // never cleared
}

TEST_F(WordDocTest, TheStepsOnTheirOwn) {
  // Before any document: the field needs one; closing raises after its message.
  EXPECT_AUTOMATION_ERROR(doc_.AddBookmarkField("a", "b"), kErrObjectNotSet);
  // With a protection type given, closing without a document raises before anything is logged.
  // Without one, the save is tried and logged first, and then the error is raised.
  EXPECT_AUTOMATION_ERROR(doc_.ClearOptions(File("out.docx"), 1), kErrObjectNotSet);
  EXPECT_TRUE(log_->Entries().empty());
  EXPECT_AUTOMATION_ERROR(doc_.ClearOptions(File("out.docx")), kErrObjectNotSet);
  ASSERT_EQ(log_->Entries().size(), 1u);
  EXPECT_EQ(log_->Entries()[0].title, "Word Error: 91");

  EXPECT_AUTOMATION_ERROR(doc_.SetOptions(File("missing.dotx")), 53);
  EXPECT_TRUE(doc_.SetOptions(Template(Mark("first"), "first.dotx")));
  // A second SetOptions drops the first document.
  EXPECT_TRUE(doc_.SetOptions(Template(Mark("second"), "second.dotx")));
  // "first" existed only in the document that was dropped, so the field is not found and the
  // answer is False, not an error.
  EXPECT_FALSE(doc_.AddBookmarkField("first", "1"));
  // Bookmark names are matched without regard to case.
  EXPECT_TRUE(doc_.AddBookmarkField("SECOND", "2"));
  EXPECT_FALSE(doc_.AddBookmarkField("second", "again"));  // the bookmark went with its text
  // The refused protection type leaves the document open, so the next call can still save it with
  // a valid one.
  EXPECT_AUTOMATION_ERROR(doc_.ClearOptions(File("out.docx"), 9), kErrInvalidArgument);
  EXPECT_TRUE(doc_.ClearOptions(File("out.docx"), 2));
  EXPECT_EQ(SavedShape(), "\"2\"");
  EXPECT_EQ(Saved()->ProtectionType(), 2);
}

TEST_F(WordDocTest, TheConnectionStringArgumentReplacesTheObjectsOwn) {
  doc_.DNSConnectionString = "";
  doc_.AddSqlBookMark("SELECT 'Ann' AS name");
  EXPECT_FALSE(doc_.GenerateCPDDocument(Template(Mark("name")), File("out.docx")));
  // The exact number is left open here; what matters is that the failure is recorded and that the
  // same queued statement works in the next run.
  EXPECT_NE(doc_.ErrNo, "");
  EXPECT_TRUE(
      doc_.GenerateCPDDocument(Template(Mark("name")), File("out.docx"), connection_string()));
  // The argument is stored in the object and so also serves later calls that leave it out.
  EXPECT_EQ(doc_.DNSConnectionString, connection_string());
  EXPECT_EQ(SavedShape(), "\"Ann\"");
}

}  // namespace
}  // namespace mervox::word_doc_test
