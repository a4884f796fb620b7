// WordDoc runs on hostile templates: each answers False with ErrNo and
// ErrDesc set, saves nothing and leaves the process answering, within a
// bounded memory; and bookmarks inside inline containers keep the
// containers' other text.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "docs/package.h"
#include "merge/word_doc_fixture.h"
#include "support/automation_error.h"
#include "support/example_script.h"

namespace mervox::word_doc_test {
namespace {

using nlohmann::json;
using testing::RawZipEntry;

// One mebibyte as a 64-bit value, so sizes multiplied from it are computed in 64 bits.
constexpr uint64_t kMiB = uint64_t{1} << 20;

// Repeats open, then puts inside, then repeats close: Nested(2, "<a>", "</a>", "x") gives
// "<a><a>x</a></a>". It appends in loops, so building a very deep template needs no deep call
// stack in the test itself.
std::string Nested(int levels, const std::string& open, const std::string& close,
                   const std::string& inside) {
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += open;
  xml += inside;
  for (int i = 0; i < levels; ++i) xml += close;
  return xml;
}

// A filled bookmark to be placed inside a w:p. Its name is the column name of the statement that
// the tests queue, so an accepted template would have something to replace.
const std::string kMemberName =
    "<w:bookmarkStart w:id=\"1\" w:name=\"memberName\"/><w:r><w:t>x</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"1\"/>";

// The templates, as the entries of their packages.
std::vector<RawZipEntry> DeepLink() {
  // 100,000 levels are far past the limit of 256 named in the expected message, and the bookmark
  // sits at the innermost one.
  return testing::TemplateEntries(
      "<w:p>" + Nested(100000, "<w:hyperlink>", "</w:hyperlink>", kMemberName) + "</w:p>");
}
std::vector<RawZipEntry> DeepControls() {
  // Here the nesting surrounds a whole paragraph instead of lying within one, so the depth builds
  // up at body level.
  return testing::TemplateEntries(
      Nested(100000, "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>",
             "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"CPDStatement\"/><w:bookmarkEnd "
             "w:id=\"2\"/></w:p>"));
}
// Changes just the size that the package declares for one part; the content stays a few hundred
// bytes at most. Entry 2 has to be word/document.xml, the part that the expected messages name, so
// this index depends on the order in which TemplateEntries lists the parts.
std::vector<RawZipEntry> Lying(uint64_t declared, bool zip64) {
  std::vector<RawZipEntry> entries = testing::TemplateEntries("<w:p>" + kMemberName + "</w:p>");
  entries[2].declared = declared;
  entries[2].zip64 = zip64;
  return entries;
}
std::vector<RawZipEntry> Bomb() {
  std::vector<RawZipEntry> entries = testing::TemplateEntries("<w:p>" + kMemberName + "</w:p>");
  // The large part is one that the document text does not use, so the size limit is shown to hold
  // for parts beyond word/document.xml. The zeros really inflate to 1 GiB, unlike the sizes in
  // Lying.
  entries.push_back(testing::ZerosEntry("word/media/zeros.bin", 1024 * kMiB));
  return entries;
}

using host_test::ResultValue;

// Host runs in a folder with a fresh demo database demo.db.
class WordDocHostileHost : public host_test::ExampleScriptTest {};

// In a host of its own per template: the run, its error, and a request after it.
TEST_F(WordDocHostileHost, HostileTemplatesAnswerFalseQuicklyInBoundedMemoryAndTheHostGoesOn) {
  // says is looked for inside ErrDesc. 3,750,000,000 still fits an unsigned 32-bit size field,
  // whose largest value is 4,294,967,295. ~uint64_t{0} - 1 is 2^64 - 2 and does not, so that case
  // asks for the zip64 form.
  struct Case {
    const char* what;
    std::vector<RawZipEntry> entries;
    std::string says;
  } cases[] = {
      {"a bookmark in 100,000 nested links", DeepLink(),
       "nests elements more than 256 levels deep"},
      {"the statement in 100,000 nested content controls", DeepControls(),
       "nests elements more than 256 levels deep"},
      {"a part declaring 3.75 GB", Lying(3750000000, false),
       "its part \"word/document.xml\" is larger than 64 MiB"},
      {"a part declaring 2^64 bytes", Lying(~uint64_t{0} - 1, true),
       "its part \"word/document.xml\" is larger than 64 MiB"},
      {"a gibibyte of zeros", Bomb(), "its part \"word/media/zeros.bin\" is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    testing::WriteRawZip(dir_.File("hostile.dotx"), c.entries);
    // One JSON request per line, answered in the same order, so the answer to id n is answers[n -
    // 1]. The file names are relative and resolve in the folder that the host runs in.
    const std::string script =
        R"({"id":1,"op":"create","name":"d","progid":"mervox170100.WordDoc"}
{"id":2,"op":"put","object":"d","member":"DNSConnectionString","value":"Driver=SQLite3;Database=demo.db"}
{"id":3,"op":"call","object":"d","member":"AddSqlBookMark","args":["SELECT 'NEW' AS memberName"]}
{"id":4,"op":"put","object":"d","member":"IndProgrammeRef","value":4000}
{"id":5,"op":"call","object":"d","member":"GenerateCPDDocument","args":["hostile.dotx","out.docx"]}
{"id":6,"op":"get","object":"d","member":"ErrNo"}
{"id":7,"op":"get","object":"d","member":"ErrDesc"}
{"id":8,"op":"echo","value":"next"}
)";
    host_test::RunResult run = host_test::RunHostIn(dir_.File(""), script);
    // A host that crashed or ran out of stack would show up here; its error output is added to the
    // message.
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    std::vector<json> answers;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
    // Stops the test when an answer is missing, because the checks below index up to answers[7].
    ASSERT_EQ(answers.size(), 8u) << c.what << ": " << run.out;
    // The run has to answer with an ordinary False. An error raised by the call would have no such
    // result.
    EXPECT_EQ(answers[4]["result"], (json{{"type", "Boolean"}, {"value", false}})) << c.what;
    EXPECT_EQ(ResultValue(answers[5]), "321") << c.what;
    EXPECT_NE(ResultValue(answers[6]).get<std::string>().find(c.says), std::string::npos)
        << c.what << ": " << answers[6].dump();
    // The echo is sent after the refusal, so its answer proves that the same process still serves
    // requests.
    EXPECT_EQ(ResultValue(answers[7]), "next") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.docx"))) << c.what;
    // Generous bounds: the refusal costs neither the memory nor the time that
    // the sizes declared would.
    EXPECT_LT(run.max_rss_kb, 300 * 1024) << c.what;
    EXPECT_LT(run.seconds, 10) << c.what;
  }
}

// A part the run does not edit is held once, as it inflated: the save writes
// it from there instead of from a copy of the package.
TEST_F(WordDocHostileHost, APartTheRunDoesNotEditIsHeldOnceThroughTheSave) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer's shadow memory multiplies every byte the run touches";
#endif
  // The run on this template gives the base memory use of the host. Subtracting it leaves what the
  // large part costs.
  testing::WriteRawZip(dir_.File("small.dotx"),
                       testing::TemplateEntries("<w:p>" + kMemberName + "</w:p>"));
  std::vector<RawZipEntry> entries = testing::TemplateEntries("<w:p>" + kMemberName + "</w:p>");
  // 48 MiB stays below the 64 MiB limit for a part, so this template is accepted and the run
  // reaches the save.
  entries.push_back(testing::ZerosEntry("word/media/picture.bin", 48 * kMiB));
  testing::WriteRawZip(dir_.File("large.dotx"), entries);
  // Runs the host once on the named template and returns its peak memory in KB. The result is
  // checked first, since a run that failed early would also use little memory and could pass the
  // comparison.
  auto run = [&](const std::string& name) {
    host_test::RunResult result =
        host_test::RunHostIn(dir_.File(""),
                             R"({"id":1,"op":"create","name":"d","progid":"mervox170100.WordDoc"}
{"id":2,"op":"call","object":"d","member":"GenerateCPDDocument","args":[")" +
                                 name + R"(","out.docx"]}
)");
    EXPECT_NE(result.out.find(R"("id":2,"ok":true,"result":{"type":"Boolean","value":true})"),
              std::string::npos)
        << result.out;
    return result.max_rss_kb;
  };
  // The small run must come first: both write out.docx, and the check below reads the picture part
  // from the file that the large run leaves.
  const long small = run("small.dotx");
  const long large = run("large.dotx");
  // The part must arrive in full, so memory was not saved by dropping it. In the comparison that
  // follows, one copy is 49,152 KB and two would be 98,304 KB; the bound of 73,728 KB lies halfway
  // between.
  EXPECT_EQ(docs::Package::Read(dir_.File("out.docx")).Find("word/media/picture.bin")->size(),
            48 * kMiB);
  // Held once: well under twice the part above the small template's run.
  EXPECT_LT(large - small, 72 * 1024) << small << " KB, then " << large << " KB";
}

// The size declared in zip64 form, about 2^64, once raised "Internal error"
// out of the run instead of answering False.
TEST_F(WordDocTest, AZip64PartDeclaringAboutTwoToTheSixtyFourAnswersFalseWithItsError) {
  // Runs in the test's own process, so an exception that escapes the call fails the test directly.
  testing::WriteRawZip(File("zip64.dotx"), Lying(~uint64_t{0} - 1, true));
  doc_.AddSqlBookMark("SELECT 'NEW' AS memberName");
  EXPECT_FALSE(doc_.GenerateCPDDocument(File("zip64.dotx"), File("out.docx")));
  EXPECT_EQ(doc_.ErrNo, "321");
  EXPECT_NE(doc_.ErrDesc.find("zip64.dotx\" is too large"), std::string::npos) << doc_.ErrDesc;
  EXPECT_FALSE(std::filesystem::exists(File("out.docx")));
  EXPECT_AUTOMATION_ERROR(doc_.AddBookmarkField("memberName", "x"), kErrObjectNotSet);
}

TEST_F(WordDocTest, ABookmarkInsideALinkAControlOrAnInsertionKeepsTheirOtherText) {
  // The bookmark encloses just the run "OLD", with text before and after it in the same container.
  // Replacing the content of the container instead of the bookmark would lose "Visit" and "our
  // site".
  const std::string inside =
      "<w:r><w:t xml:space=\"preserve\">Visit </w:t></w:r>"
      "<w:bookmarkStart w:id=\"1\" w:name=\"link\"/><w:r><w:t>OLD</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> our site</w:t></w:r>";
  // Follows the container and also closes the paragraph that each body below opens.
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
  // Queued once for all three cases, because a run does not empty the queue.
  doc_.AddSqlBookMark("SELECT 'NEW' AS link");
  for (const Case& c : cases) {
    EXPECT_TRUE(doc_.GenerateCPDDocument(Template(c.body), File("out.docx"))) << c.what;
    EXPECT_EQ(SavedShape(), c.shape) << c.what;
  }
  // Reads the document left by the last case, so the tracked insertion has to stay last in the
  // table. The author must survive the replacement inside it.
  EXPECT_STREQ(Saved()->Body().child("w:p").child("w:ins").attribute("w:author").value(), "Ann");
}

}  // namespace
}  // namespace mervox::word_doc_test
