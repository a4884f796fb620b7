// WordDoc runs on hostile templates: each answers False with ErrNo and
// ErrDesc set and saves nothing; and bookmarks inside inline containers keep
// the containers' other text.
#include <filesystem>

#include "merge/word_doc_fixture.h"
#include "support/automation_error.h"

namespace mervox::word_doc_test {
namespace {

using testing::RawZipEntry;

const std::string kMemberName =
    "<w:bookmarkStart w:id=\"1\" w:name=\"memberName\"/><w:r><w:t>x</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"1\"/>";

std::vector<RawZipEntry> Lying(uint64_t declared, bool zip64) {
  std::vector<RawZipEntry> entries = testing::TemplateEntries("<w:p>" + kMemberName + "</w:p>");
  entries[2].declared = declared;
  entries[2].zip64 = zip64;
  return entries;
}

// The size declared in zip64 form, about 2^64, once raised "Internal error"
// out of the run instead of answering False.
TEST_F(WordDocTest, AZip64PartDeclaringAboutTwoToTheSixtyFourAnswersFalseWithItsError) {
  testing::WriteRawZip(File("zip64.dotx"), Lying(~uint64_t{0} - 1, true));
  doc_.AddSqlBookMark("SELECT 'NEW' AS memberName");
  EXPECT_FALSE(doc_.GenerateCPDDocument(File("zip64.dotx"), File("out.docx")));
  EXPECT_NE(doc_.ErrNo, "");
  EXPECT_NE(doc_.ErrDesc, "");
  EXPECT_FALSE(std::filesystem::exists(File("out.docx")));
  EXPECT_AUTOMATION_ERROR(doc_.AddBookmarkField("memberName", "x"), kErrObjectNotSet);
}

TEST_F(WordDocTest, ABookmarkInsideALinkAControlOrAnInsertionKeepsTheirOtherText) {
  const std::string inside =
      "<w:r><w:t xml:space=\"preserve\">Visit </w:t></w:r>"
      "<w:bookmarkStart w:id=\"1\" w:name=\"link\"/><w:r><w:t>OLD</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> our site</w:t></w:r>";
  const std::string end = "<w:r><w:t xml:space=\"preserve\"> (end)</w:t></w:r></w:p>";
  struct Case {
    const char* what;
    std::string body;
    std::string shape;
  } cases[] = {
      {"hyperlink", "<w:p><w:hyperlink w:anchor=\"site\">" + inside + "</w:hyperlink>" + end,
       "\"<hyperlink>Visit NEW our site</hyperlink> (end)\""},
      {"content control", "<w:p><w:sdt><w:sdtContent>" + inside + "</w:sdtContent></w:sdt>" + end,
       "\"<sdt>Visit NEW our site</sdt> (end)\""},
      {"tracked insertion", "<w:p><w:ins w:id=\"7\" w:author=\"Ann\">" + inside + "</w:ins>" + end,
       "\"<ins>Visit NEW our site</ins> (end)\""},
  };
  doc_.AddSqlBookMark("SELECT 'NEW' AS link");
  for (const Case& c : cases) {
    EXPECT_TRUE(doc_.GenerateCPDDocument(Template(c.body), File("out.docx"))) << c.what;
    EXPECT_EQ(SavedShape(), c.shape) << c.what;
  }
  EXPECT_STREQ(Saved()->Body().child("w:p").child("w:ins").attribute("w:author").value(), "Ann");
}

}  // namespace
}  // namespace mervox::word_doc_test
