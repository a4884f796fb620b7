// Feeds arbitrary bytes to the document layer. The first byte chooses what
// the rest is: even, a whole template file (the package reader and the
// template load); odd, the main part of a template whose other parts are
// well-formed (the WordprocessingML model). A template that loads has its
// first bookmarks replaced, the statement's steps run at the next one, is
// protected and saved; what was saved must load again. Errors the layer
// raises (AutomationError) are answers, anything else is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docs/document.h"
#include "docs/package.h"
#include "mervox/error.h"

namespace {

using namespace mervox;

constexpr char kTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>";
constexpr char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// A folder of this process's own for the template and the saved document,
// in memory where the system has one (saves are flushed to disk); removed at
// exit.
struct Folder {
  Folder() {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    path = base + "/mervox-fuzz-docs-XXXXXX";
    if (!mkdtemp(path.data())) abort();
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

template <typename F>
void Try(F&& f) {
  try {
    f();
  } catch (const AutomationError&) {
  }
}

void Edit(docs::Document& doc, size_t seed) {
  std::vector<std::string> names = doc.BookmarkNames();
  size_t next = 0;
  for (; next < names.size() && next < 3; ++next) {
    Try([&] {
      if (doc.BookmarkExists(names[next])) {
        doc.Bookmark(names[next]).Range().SetText(next % 2 ? "one\r\ntwo\tthree" : "x");
      }
    });
  }
  Try([&] {
    if (next < names.size() && doc.BookmarkExists(names[next])) doc.Bookmark(names[next]).Select();
    docs::Selection& s = doc.Selection();
    s.InsertParagraphBefore();
    s.MoveDown(docs::Unit::kLine);
    s.EndOf(docs::Unit::kLine);
    s.InsertAfter("Name|Value\r\nEthics|6\r\nWriting|");
    docs::Table table = s.ConvertToTable("|");
    docs::AutoFormatOptions format;
    format.format = static_cast<int>(seed % 43);
    table.AutoFormat(format);
    table.Cell(1, 1).SetBold(true);
    s.MoveDown(docs::Unit::kLine);
    s.EndOf(docs::Unit::kLine);
  });
  Try([&] { doc.Protect(static_cast<int>(seed % 5)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const Folder folder;
  const std::string in = folder.path + "/in.dotx", out = folder.path + "/out.docx";
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::unique_ptr<docs::Document> doc;
  try {
    if (data[0] % 2 == 0) {
      FILE* file = fopen(in.c_str(), "wb");
      if (!file) abort();
      fwrite(rest.data(), 1, rest.size(), file);
      fclose(file);
    } else {
      docs::Package package;
      package.Set("[Content_Types].xml", kTypes);
      package.Set("_rels/.rels", kRels);
      package.Set("word/document.xml", rest);
      package.Write(in);
    }
    Try([&] { docs::Package::Read(in); });
    Try([&] { doc = docs::Document::FromTemplate(in); });
    if (!doc) return 0;
    Edit(*doc, size);
  } catch (const AutomationError&) {
    return 0;
  }
  // A document that loaded saves, and what was saved loads again (unless the
  // edits nested it past the limit).
  try {
    doc->SaveAs(out);
    docs::Document::FromTemplate(out);
  } catch (const AutomationError& error) {
    if (error.description().find("levels deep") == std::string::npos) abort();
  }
  return 0;
}
