// A fixture for the document layer: a temporary folder per test, documents
// opened from bodies written there, and their shape (support/docx_fixture.h).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "docs/document.h"
#include "mervox/error.h"
#include "support/automation_error.h"
#include "support/docx_fixture.h"

namespace mervox::docs {

class DocsTest : public ::testing::Test {
 protected:
  DocsTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-docs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~DocsTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A document from a template whose body is body_xml.
  std::unique_ptr<Document> Open(const std::string& body_xml,
                                 const testing::DocxOptions& options = {}) {
    std::string path = Path("template" + std::to_string(++templates_) + ".docx");
    testing::WriteDocx(path, body_xml, options);
    return Document::FromTemplate(path);
  }

  static std::string Shape(const Document& doc) { return testing::Shape(doc.Body()); }

  // Saves doc and opens the file again.
  std::unique_ptr<Document> SaveAndReopen(Document& doc) {
    std::string path = Path("saved" + std::to_string(++templates_) + ".docx");
    doc.SaveAs(path);
    return Document::FromTemplate(path);
  }

  std::filesystem::path dir_;
  int templates_ = 0;
};

using testing::AutomationErrorNumber;

}  // namespace mervox::docs
