// Opening templates, saving documents and protection.
#include "docs/package.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "docs/docs_test_support.h"
#include "mervox/text.h"
#include "platform/files.h"
#include "support/child_run.h"

namespace mervox::docs {
namespace {

using testing::P;

// Adds nothing to DocsTest, which supplies dir_; the derived name gives these tests a suite of
// their own. The Application test at the end uses plain TEST because it creates no files.
class PackageTest : public DocsTest {};

// The error number tells the kinds of failure apart: 53 for a name that is empty or leads nowhere,
// 75 for a path that is no regular file, 321 for a file whose content is refused. The inputs are
// put on disk first, then one loop runs the table over them.
TEST_F(PackageTest, TemplatesThatCannotBeOpenedRaiseWithTheFileNamed) {
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // file is opened as a template.
  std::ofstream(Path("notes.txt")) << "plain text";
  std::filesystem::create_directory(Path("folder.docx"));
  // A zip without the parts of a word-processor document.
  Package other;
  // This file is a readable zip, so the refusal has to come from the missing content types and not
  // from unpacking.
  other.Set("readme.txt", "hello");
  other.Write(Path("other.zip"));
  // Packages changed in one part.
  auto variant = [&](const std::string& name, const std::string& part, auto&& change) {
    // Starts from a good document and rewrites one part, so a refusal can be put down to that
    // part. The part must exist, since the result of Find is dereferenced. The callbacks take the
    // text by value, so Set receives a new string and not a view of the one it replaces.
    testing::WriteDocx(Path(name), P("x"));
    Package package = Package::Read(Path(name));
    package.Set(part, change(*package.Find(part)));
    package.Write(Path(name));
  };
  const std::string document_type =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  variant("macros.docm", "[Content_Types].xml", [&](std::string types) {
    // The search must succeed: with npos as the position, replace throws std::out_of_range. The
    // constant therefore has to match the type that WriteDocx puts into the package.
    return types.replace(types.find(document_type), document_type.size(),
                         "application/vnd.ms-word.document.macroEnabled.main+xml");
  });
  // The start tag is cut off, so the part fails as XML before its namespace can matter.
  variant("broken.docx", "word/document.xml", [](std::string) { return "<w:document"; });
  // This part is well-formed and its element names look right; what differs is the namespace bound
  // to the prefix w. A check of the prefixed names alone would accept it.
  variant("strict.docx", "word/document.xml", [](std::string) {
    return "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\">"
           "<w:body/></w:document>";
  });

  // The member says holds a fragment of the message. Where it includes a file name and the closing
  // quote, as in missing.dotx" does not exist, it also proves that the message names the file.
  struct Case {
    std::string path;
    int number;
    std::string says;
  } cases[] = {
      {"", 53, "No template file was given"},
      {Path("missing.dotx"), 53, "missing.dotx\" does not exist"},
      {Path("folder.docx"), 75, "is not a file"},
      {Path("notes.txt"), 321, "notes.txt\" is not a WordprocessingML document"},
      {Path("other.zip"), 321, "no content types"},
      {Path("macros.docm"), 321, "macros"},
      {Path("broken.docx"), 321, "main part cannot be read"},
      {Path("strict.docx"), 321, "not a WordprocessingML document"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a case that raises nothing is compared with an empty text and
    // not with the message of the case before.
    std::string description;
    EXPECT_EQ(AutomationErrorNumber([&] { Document::FromTemplate(c.path); }, &description),
              c.number)
        << c.path;
    EXPECT_NE(description.find(c.says), std::string::npos) << description;
  }
}

// A template and a document differ in the content type of the main part, so saving has to swap
// that type while the other parts go through unchanged.
TEST_F(PackageTest, ATemplateSavesAsADocumentWithItsOtherPartsKept) {
  testing::DocxOptions options;
  options.as_template = true;
  auto doc = Open(P("Hello") + P("World"), options);
  doc->SaveAs(Path("out.docx"));
  Package saved = Package::Read(Path("out.docx"));
  EXPECT_EQ(saved.Names().front(), "[Content_Types].xml");
  // A reference into saved, which therefore has to outlive the checks on it.
  const std::string& types = *saved.Find("[Content_Types].xml");
  // Both checks are needed: the first shows that the document type was written, the second that
  // the template type was not left beside it.
  EXPECT_NE(types.find("wordprocessingml.document.main+xml"), std::string::npos);
  EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
  EXPECT_NE(saved.Find("word/settings.xml"), nullptr);
  EXPECT_EQ(Shape(*Document::FromTemplate(Path("out.docx"))), "\"Hello\" \"World\"");
}

TEST_F(PackageTest, SaveAsReplacesAFileAndLeavesNothingBesideIt) {
  std::ofstream(Path("out.docx")) << "old content";
  auto doc = Open(P("New"));
  doc->SaveAs(Path("out.docx"));
  EXPECT_EQ(Shape(*Document::FromTemplate(Path("out.docx"))), "\"New\"");
  // Counting the folder's entries catches a temporary file left by the save, whatever its name: it
  // would make the count 3.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // the template and out.docx
}

// A statement holds personal data: a saved document follows the process's
// umask when new and keeps the permission bits of the file it replaces.
TEST_F(PackageTest, SaveAsKeepsTheReplacedFilesModeAndFollowsTheUmask) {
  auto doc = Open(P("x"));
  // The mask keeps the permission bits together with the set-id and sticky bits, so an unexpected
  // one of those fails the comparison too.
  auto mode = [&](const std::string& name) {
    return std::filesystem::status(Path(name)).permissions() & std::filesystem::perms::mask;
  };
  using std::filesystem::perms;
  // The umask belongs to the whole process, so it is put back right after the save. With 077, a
  // mode of 0666 becomes 0666 & ~077 = 0600, owner read and write.
  mode_t old_mask = umask(077);
  doc->SaveAs(Path("new.docx"));
  umask(old_mask);
  EXPECT_EQ(mode("new.docx"), perms::owner_read | perms::owner_write);

  std::ofstream(Path("kept.docx")) << "old content";
  // Mode 0640 is chosen to differ from what a new file gets under the common umask 022, which is
  // 0644. Finding 0640 afterwards shows that the bits came from the replaced file.
  std::filesystem::permissions(Path("kept.docx"),
                               perms::owner_read | perms::owner_write | perms::group_read);
  doc->SaveAs(Path("kept.docx"));
  EXPECT_EQ(mode("kept.docx"), perms::owner_read | perms::owner_write | perms::group_read);
  EXPECT_EQ(Shape(*Document::FromTemplate(Path("kept.docx"))), "\"x\"");
}

// A target that is itself a folder, or an empty name, raises 75; a parent folder that is missing
// or is really a file raises 76.
TEST_F(PackageTest, SaveAsIntoAFolderOrAMissingFolderFailsAndWritesNothing) {
  auto doc = Open(P("x"));
  std::filesystem::create_directory(Path("taken.docx"));
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { doc->SaveAs(Path("taken.docx")); }, &description), 75);
  EXPECT_NE(description.find("it is a folder"), std::string::npos);
  // The folder must stay empty as well: the save may not leave a partial file inside it.
  EXPECT_TRUE(std::filesystem::is_empty(Path("taken.docx")));
  EXPECT_EQ(AutomationErrorNumber([&] { doc->SaveAs(Path("no/such/folder/out.docx")); }), 76);
  // Here a regular file stands where the path needs a folder, which is reported with the same
  // number as a folder that does not exist.
  std::ofstream(Path("plain")) << "a file";
  EXPECT_EQ(AutomationErrorNumber([&] { doc->SaveAs(Path("plain/out.docx")); }), 76);
  EXPECT_EQ(AutomationErrorNumber([&] { doc->SaveAs(""); }), 75);
}

TEST_F(PackageTest, SaveAsThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  auto doc = Open(P("Linked"));
  std::filesystem::create_directory(Path("statements"));
  std::ofstream(Path("statements/current.docx")) << "old content";
  // The link's text is relative and is resolved from the folder that holds the link, not from the
  // working directory of the process.
  std::filesystem::create_symlink("statements/current.docx", Path("current.docx"));
  doc->SaveAs(Path("current.docx"));
  // Renaming a finished file onto the link's own path would put a regular file in the link's
  // place, so the link has to be followed before anything is replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("current.docx")));
  EXPECT_EQ(Shape(*Document::FromTemplate(Path("statements/current.docx"))), "\"Linked\"");
}

// On POSIX systems, renaming over a file needs write permission on its folder, not on the file, so
// the file's own mode has to be examined for this refusal to happen.
TEST_F(PackageTest, SaveAsRefusesAReadOnlyFileAndLeavesIt) {
  auto doc = Open(P("x"));
  std::ofstream(Path("final.docx")) << "old content";
  ASSERT_EQ(chmod(Path("final.docx").c_str(), 0444), 0);
  std::string description;
  EXPECT_EQ(AutomationErrorNumber([&] { doc->SaveAs(Path("final.docx")); }, &description), 75);
  EXPECT_EQ(description, "The document cannot be saved as \"" + Path("final.docx") +
                             "\": the file is read-only");
  std::ifstream in(Path("final.docx"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old content");
}

TEST_F(PackageTest, SaveAsTakesANameOf250Bytes) {
  auto doc = Open(P("Long"));
  // 245 letters and the 5 bytes of .docx make 250. Common file systems limit a name to 255 bytes,
  // so a temporary name formed by adding more than 5 bytes to this one could not be created.
  const std::string name = std::string(245, 's') + ".docx";
  doc->SaveAs(Path(name));
  doc->SaveAs(Path(name));  // and replaces it
  EXPECT_EQ(Shape(*Document::FromTemplate(Path(name))), "\"Long\"");
}

// A fault hook returns the errno that the given step should fail with, or 0 to let it go on. This
// one fails the creation of the file and no other step.
int NoSpaceOnCreate(platform::SaveStep step) {
  return step == platform::SaveStep::kCreate ? ENOSPC : 0;
}

TEST_F(PackageTest, AFailedSaveSaysItsCause) {
  auto doc = Open(P("x"));
  platform::SetSaveFaultForTesting(&NoSpaceOnCreate);
  std::string description;
  // The number is stored and checked later, so that the hook, which is global, is removed before
  // any expectation runs and before another test saves.
  const int number = AutomationErrorNumber([&] { doc->SaveAs(Path("out.docx")); }, &description);
  platform::SetSaveFaultForTesting(nullptr);
  EXPECT_EQ(number, 75);
  EXPECT_EQ(description, "The document cannot be saved as \"" + Path("out.docx") +
                             "\": there is no space left on the device");
  EXPECT_FALSE(std::filesystem::exists(Path("out.docx")));
}

// A FIFO blocks an open for reading until a writer comes: the open runs in a
// child, so a regression fails instead of hanging the suite.
TEST_F(PackageTest, AFifoTemplateIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(Path("pipe.dotx").c_str(), 0600), 0);
  // The outcome comes back as text: "opened" if the lambda returns, "raised" with number and
  // message if it raises. An empty optional means that the child gave no answer, so it is asserted
  // before it is dereferenced.
  std::optional<std::string> said = testing::RunInChild([&] {
    Document::FromTemplate(Path("pipe.dotx"));
    return std::string("opened");
  });
  ASSERT_TRUE(said) << "the open blocked";
  EXPECT_EQ(*said, "raised 75: The template \"" + Path("pipe.dotx") + "\" is not a file");
}

TEST_F(PackageTest, ProtectionTypesAreWrittenToTheSettings) {
  // The position in this array is the protection type passed to Protect, so type 3 is written as
  // readOnly.
  const char* edits[] = {"trackedChanges", "comments", "forms", "readOnly"};
  for (int type = 0; type < 4; ++type) {
    auto doc = Open(P("x"));
    EXPECT_EQ(doc->ProtectionType(), -1);
    doc->Protect(type);
    // Reading the reopened copy shows that the type was stored in the file and not just remembered
    // by the open document.
    auto saved = SaveAndReopen(*doc);
    EXPECT_EQ(saved->ProtectionType(), type);
    pugi::xml_node settings = saved->Settings().document_element();
    pugi::xml_node protection = settings.child("w:documentProtection");
    EXPECT_STREQ(protection.attribute("w:edit").value(), edits[type]);
    EXPECT_STREQ(protection.attribute("w:enforcement").value(), "1");
    // The schema's order: protection before the default tab stop.
    EXPECT_EQ(protection.next_sibling(), settings.child("w:defaultTabStop"));
    // Type 0 also switches on the recording of changes, which is a setting separate from the
    // protection; the other types must not add it.
    EXPECT_EQ(static_cast<bool>(settings.child("w:trackRevisions")), type == 0);
  }
  // The values just outside 0 to 3 and a larger one raise 5, and the document stays unprotected,
  // which reads as -1.
  for (int type : {-1, 4, 255}) {
    auto doc = Open(P("x"));
    EXPECT_EQ(AutomationErrorNumber([&] { doc->Protect(type); }), 5) << type;
    EXPECT_EQ(doc->ProtectionType(), -1);
  }
}

TEST_F(PackageTest, ProtectingAPackageWithoutSettingsAddsThem) {
  testing::DocxOptions options;
  options.with_settings = false;
  auto doc = Open(P("x"), options);
  doc->Protect(3);
  doc->SaveAs(Path("out.docx"));
  Package saved = Package::Read(Path("out.docx"));
  ASSERT_NE(saved.Find("word/settings.xml"), nullptr);
  // A new part needs an entry in the content types and a relationship from the main part, or
  // readers will not find it. The first uses the absolute name /word/settings.xml, the second a
  // target relative to the folder word.
  EXPECT_NE(saved.Find("[Content_Types].xml")->find("/word/settings.xml"), std::string::npos);
  EXPECT_NE(saved.Find("word/_rels/document.xml.rels")->find("Target=\"settings.xml\""),
            std::string::npos);
  EXPECT_EQ(Document::FromTemplate(Path("out.docx"))->ProtectionType(), 3);
}

TEST_F(PackageTest, TextWithMarkupAndControlCharactersStaysWellFormed) {
  auto doc =
      Open("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:bookmarkEnd w:id=\"0\"/></w:p>");
  // Markup characters are escaped on writing and come back unchanged, tab and vertical tab
  // survive, and the two other control characters, which XML 1.0 forbids, are dropped:
  // "line\x01\x07 end" becomes "line end".
  doc->Bookmark("b").Range().SetText("a < b & \"c\"\tnext\vline\x01\x07 end");
  auto saved = SaveAndReopen(*doc);
  EXPECT_EQ(Shape(*saved), "\"a < b & \"c\"\\tnext\\vline end\"");

  // Bytes that are no UTF-8 (text from a legacy database row) and the two
  // non-characters XML forbids would make the part unreadable.
  doc = Open("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:bookmarkEnd w:id=\"0\"/></w:p>");
  // The byte E9 opens a three-byte UTF-8 sequence, but a space follows, so it is replaced by
  // U+FFFD (EF BF BD). The two non-characters after the space are valid UTF-8 and are removed,
  // which leaves "ok" directly behind the space.
  doc->Bookmark("b").Range().SetText("Caf\xE9 \xEF\xBF\xBF\xEF\xBF\xBEok");
  doc->SaveAs(Path("text.docx"));
  // The text is copied because the Package is a temporary that is gone after this statement; a
  // reference to its part would dangle.
  const std::string xml = *Package::Read(Path("text.docx")).Find("word/document.xml");
  EXPECT_TRUE(text::IsValidUtf8(xml));
  EXPECT_EQ(xml.find("\xEF\xBF\xBF"), std::string::npos);
  EXPECT_EQ(xml.find("\xEF\xBF\xBE"), std::string::npos);
  EXPECT_EQ(Shape(*Document::FromTemplate(Path("text.docx"))), "\"Caf\xEF\xBF\xBD ok\"");
}

TEST(ApplicationTest, QuitClosesTheDocumentsAndEndsTheApplication) {
  Application app;
  EXPECT_FALSE(app.Visible());
  EXPECT_EQ(AutomationErrorNumber([&] { app.Selection(); }), 91);
  // The same call raises 53 here and 91 after Quit, which shows that the state of the application
  // is checked before the template is looked for.
  EXPECT_EQ(AutomationErrorNumber([&] { app.AddDocument("/no/such/template.dotx"); }), 53);
  app.Quit();
  EXPECT_TRUE(app.HasQuit());
  EXPECT_EQ(AutomationErrorNumber([&] { app.SetVisible(false); }), 91);
  EXPECT_EQ(AutomationErrorNumber([&] { app.AddDocument("/no/such/template.dotx"); }), 91);
  EXPECT_EQ(AutomationErrorNumber([&] { app.Quit(); }), 91);
}

}  // namespace
}  // namespace mervox::docs
