// WordDoc runs on templates whose bookmarks sit inside inline containers:
// the containers keep their other text.
#include "merge/word_doc_fixture.h"

namespace mervox::word_doc_test {
namespace {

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
