// Templates made to hurt: entry names that leave the package, parts that lie
// about their size or inflate far beyond it, packages past the limits and
// elements nested without end. Each is refused at load with 321 and says why.
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "docs/docs_test_support.h"
#include "docs/package.h"

namespace mervox::docs {
namespace {

using testing::P;
using testing::RawZipEntry;

// Builds damaged or oversized templates entry by entry, loads them through Document::FromTemplate
// and checks both the error number and words of the description. Each case is shaped to trip one
// limit while staying inside the others, so that the message shows which check refused it.
// Templates just within a limit are loaded as well, then edited, saved and read back. The nesting
// test does its loading on a thread with a small stack, where recursion over the elements would
// run out.
constexpr uint64_t kMiB = uint64_t{1} << 20;

// A bookmark "b" around the text "old", which the tests that load successfully find and replace.
const std::string kBookmark =
    "<w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:r><w:t>old</w:t></w:r>"
    "<w:bookmarkEnd w:id=\"1\"/>";

// Adds to the temporary folder of DocsTest the means to write a package from raw entries, which
// may repeat a name or misstate a size.
class HostilePackageTest : public DocsTest {
 protected:
  // The template entries with extra ones after them, written as name.
  std::string Write(const std::string& name, std::vector<RawZipEntry> extra = {},
                    const std::string& body = "<w:p>" + kBookmark + "</w:p>") {
    std::vector<RawZipEntry> entries = testing::TemplateEntries(body);
    for (RawZipEntry& entry : extra) entries.push_back(std::move(entry));
    testing::WriteRawZip(Path(name), entries);
    return Path(name);
  }
  static RawZipEntry Entry(const std::string& name, const std::string& data = "<x/>") {
    RawZipEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
  }
  // The error number of loading path, with the description in *says.
  static int Load(const std::string& path, std::string* says) {
    // Gives 0 when the load raises nothing; says may be null when only the number matters.
    return AutomationErrorNumber([&] { Document::FromTemplate(path); }, says);
  }
};

TEST_F(HostilePackageTest, EntryNamesOutsideThePackageAndRepeatedPartsAreRefused) {
  // Entry 2 of the template is the main part, word/document.xml; the tests below count on that
  // position as well.
  RawZipEntry main_again = testing::TemplateEntries(P("other"))[2];
  RawZipEntry other_case = main_again;
  // Differs from the main part's name only in case, and must still count as the same part.
  other_case.name = "Word/Document.XML";
  struct Case {
    const char* what;
    RawZipEntry entry;
    std::string says;
  } cases[] = {
      {"climbing out", Entry("word/../../evil.xml"),
       "the entry name \"word/../../evil.xml\" is not a part name: it climbs out with \"..\""},
      {"climbing out with backslashes", Entry("word\\..\\evil.xml"), "climbs out"},
      {"a leading slash", Entry("/etc/evil.xml"),
       "\"/etc/evil.xml\" is not a part name: it starts"},
      {"a leading backslash", Entry("\\evil.xml"), "it starts with a slash"},
      {"a drive letter", Entry("C:/evil.xml"), "it starts with a drive letter"},
      {"a part twice", main_again, "it holds the part \"word/document.xml\" twice"},
      {"a part twice in another case", other_case, "it holds the part \"Word/Document.XML\" twice"},
  };
  for (const Case& c : cases) {
    std::string says;
    // The same file is written anew for each case, which works because it is loaded before the
    // next one is written.
    EXPECT_EQ(Load(Write("names.dotx", {c.entry}), &says), 321) << c.what;
    EXPECT_NE(says.find(c.says), std::string::npos) << c.what << ": " << says;
  }
  // Dots inside a name are no climbing.
  EXPECT_EQ(Load(Write("dots.dotx", {Entry("word/media/..image..png")}), nullptr), 0);
}

TEST_F(HostilePackageTest, PartsAreMeasuredAsTheyInflateNotAsTheirHeadersSay) {
  auto lying = [](std::optional<uint64_t> declared, bool zip64) {
    RawZipEntry entry = testing::TemplateEntries("<w:p>" + kBookmark + "</w:p>")[2];
    entry.declared = declared;
    // 3750000000 is below 2^32 and fits the ordinary size field. The other huge size, 2^64 - 2,
    // needs the 64-bit form, and adding as little as 2 to it would wrap round to 0.
    entry.zip64 = zip64;
    return entry;
  };
  // The true size of the main part, so that the cases below can declare ten bytes more or ten
  // bytes less.
  const std::string main_size = std::to_string(lying({}, false).data.size());
  RawZipEntry small_bomb = testing::ZerosEntry("word/media/zeros.bin", 1024 * kMiB);
  // The header claims 1000 bytes for a gibibyte. The words expected for it stop at "is", so the
  // test accepts either reason, too large or damaged.
  small_bomb.declared = 1000;
  struct Case {
    const char* what;
    RawZipEntry entry;  // in place of the main part when named so, else added
    std::string says;
  } cases[] = {
      {"declares 3.75 GB", lying(3750000000, false),
       "is too large: its part \"word/document.xml\" is larger than 64 MiB"},
      {"declares 2^64 in zip64 form", lying(~uint64_t{0} - 1, true),
       "its part \"word/document.xml\" is larger than 64 MiB"},
      {"declares more than it holds", lying(std::stoull(main_size) + 10, false),
       "its part \"word/document.xml\" is damaged"},
      {"declares less than it holds", lying(std::stoull(main_size) - 10, false),
       "\"word/document.xml\" is damaged"},
      {"a gibibyte of zeros", testing::ZerosEntry("word/media/zeros.bin", 1024 * kMiB),
       "its part \"word/media/zeros.bin\" is larger than 64 MiB"},
      {"a gibibyte declared as 1000 bytes", small_bomb, "\"word/media/zeros.bin\" is"},
      {"a mebibyte past the limit", testing::ZerosEntry("word/media/zeros.bin", 65 * kMiB),
       "its part \"word/media/zeros.bin\" is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    std::vector<RawZipEntry> entries = testing::TemplateEntries("<w:p>" + kBookmark + "</w:p>");
    // The altered main part replaces the real one; added beside it, the package would be refused
    // for holding a part twice instead.
    if (c.entry.name == "word/document.xml") {
      entries[2] = c.entry;
    } else {
      entries.push_back(c.entry);
    }
    testing::WriteRawZip(Path("lying.dotx"), entries);
    std::string says;
    EXPECT_EQ(Load(Path("lying.dotx"), &says), 321) << c.what;
    EXPECT_NE(says.find(c.says), std::string::npos) << c.what << ": " << says;
  }
  // A part right at the limit is taken, and the document saves with it.
  auto doc = Document::FromTemplate(
      Write("limit.dotx", {testing::ZerosEntry("word/media/z.bin", 64 * kMiB)}));
  doc->Bookmark("b").Range().SetText("new");
  doc->SaveAs(Path("saved.docx"));
  // The limit includes its own value: exactly 64 MiB loads, and the part keeps its full size
  // through a save. The zeros must be stored compressed, as the file itself may not pass 32 MiB.
  EXPECT_EQ(Package::Read(Path("saved.docx")).Find("word/media/z.bin")->size(), 64 * kMiB);
}

TEST_F(HostilePackageTest, ThePackageTheFileAndTheXmlPartsHaveLimits) {
  std::vector<RawZipEntry> parts;
  for (int i = 0; i < 5; ++i) {
    // Five parts of 56 MiB make 280 MiB, past the 256 MiB for all parts, while each stays under
    // the 64 MiB for one. Four would make only 224 MiB.
    parts.push_back(testing::ZerosEntry("word/media/z" + std::to_string(i) + ".bin", 56 * kMiB));
  }
  std::vector<RawZipEntry> many;
  // The entries are empty, so only their number can be the reason for refusal.
  for (int i = 0; i < 10001; ++i) many.push_back(Entry("word/media/x" + std::to_string(i), ""));
  // Grown just past 16 MiB, far below the 64 MiB for any part, so that the limit on XML is the one
  // that answers.
  std::string huge_body;
  while (huge_body.size() <= 16 * kMiB) huge_body += P("a paragraph of the body");
  // A file of 33 MiB: a template followed by zeros (a hole, on most systems).
  std::string big_file = Write("big.dotx");
  // truncate lengthens the file with zeros, leaving the archive's closing records far from the
  // end. The refusal must still name the size, not a broken archive.
  ASSERT_EQ(truncate(big_file.c_str(), 33 * kMiB), 0);
  struct Case {
    const char* what;
    // All the packages are written while this table is built, before the loop loads any, so each
    // needs a file name of its own.
    std::string path;
    std::string says;
  } cases[] = {
      {"all parts", Write("parts.dotx", parts), "is too large: its parts hold more than 256 MiB"},
      {"entries", Write("many.dotx", many), "is too large: it holds more than 10000 entries"},
      {"the file", big_file, "is too large: the file is larger than 32 MiB"},
      {"the main part", Write("huge.dotx", {}, huge_body),
       "is too large: its part \"word/document.xml\" holds more than 16 MiB of XML"},
  };
  for (const Case& c : cases) {
    std::string says;
    EXPECT_EQ(Load(c.path, &says), 321) << c.what;
    EXPECT_NE(says.find(c.says), std::string::npos) << c.what << ": " << says;
  }
}

// Runs f on a thread of its own with a stack of stack_bytes.
void OnSmallStack(size_t stack_bytes, std::function<void()> f) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  // pthread_create takes a plain function pointer, to which only a lambda without captures
  // converts, so f travels through the void* argument.
  auto run = [](void* arg) -> void* {
    (*static_cast<std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &f), 0);
  // f lives in this function's frame, so the thread has to end before the function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Nested(2, "<a>", "</a>", "x") gives "<a><a>x</a></a>". It builds by loops, so the depth costs
// the test itself no stack.
std::string Nested(int levels, const std::string& open, const std::string& close,
                   const std::string& inside) {
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += open;
  xml += inside;
  for (int i = 0; i < levels; ++i) xml += close;
  return xml;
}

// Walks go by loops, so nesting costs no stack; past a fixed depth a template
// is refused at load, before anything walks it.
TEST_F(HostilePackageTest, DeepNestingIsRefusedAtLoadAndWhatLoadsNeedsNoDeepStack) {
  const std::string deep_link =
      Write("deep_link.dotx", {},
            "<w:p>" + Nested(100000, "<w:hyperlink>", "</w:hyperlink>", kBookmark) + "</w:p>");
  // Two elements a level, so 200000 deep, and with the paragraph inside the controls rather than
  // around them.
  const std::string deep_control =
      Write("deep_control.dotx", {},
            Nested(100000, "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>",
                   "<w:p>" + kBookmark + "</w:p>"));
  // 240 levels of content controls and links: within the limit.
  const std::string nested = Write(
      "nested.dotx", {},
      "<w:p>" +
          Nested(80, "<w:sdt><w:sdtContent><w:hyperlink>", "</w:hyperlink></w:sdtContent></w:sdt>",
                 R"(<w:r><w:t>a</w:t></w:r>)" + kBookmark) +
          "</w:p>");
  // 256 KiB over 100000 levels leaves under 3 bytes a level, so one call per level could not fit.
  // The template that must load has 80 times 3 = 240 nested elements, which leaves room under 256
  // for those around and inside them.
  OnSmallStack(256 * 1024, [&] {
    for (const std::string& path : {deep_link, deep_control}) {
      std::string says;
      EXPECT_EQ(Load(path, &says), 321) << path;
      EXPECT_NE(
          says.find("its part \"word/document.xml\" nests elements more than 256 levels deep"),
          std::string::npos)
          << says;
    }
    // The whole life of the document runs on the small stack: loading, finding the bookmark,
    // editing, saving, walking the text and freeing the elements when the lambda ends.
    auto doc = Document::FromTemplate(nested);
    Range range = doc->Bookmark("b").Range();
    EXPECT_EQ(range.Text(), "old");
    range.SetText("new\r\nline");
    doc->SaveAs(Path("nested.docx"));
    auto saved = Document::FromTemplate(Path("nested.docx"));
    // "a" is the run before the bookmark and stays, "old" is gone, and the "\r\n" that was set
    // reads back as a single "\r".
    EXPECT_EQ(wml::Text(saved->Body(), true), "anew\rline\r");
  });
}

}  // namespace
}  // namespace mervox::docs
