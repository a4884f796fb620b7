// WordDocTest: the site fixture (a fresh database without demo data) with a
// WordDoc on it, the log sink captured, and helpers to write templates into
// the test's folder and read saved documents back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docs/document.h"
#include "mervox/env.h"
#include "mervox/word_doc.h"
#include "support/docx_fixture.h"
#include "support/site_fixture.h"

namespace mervox::word_doc_test {

using testing::P;

class WordDocTest : public testing::SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    CurrentEnv().SetLog(log_);
    doc_.DNSConnectionString = connection_string();
  }
  void TearDown() override {
    CurrentEnv().SetLog(nullptr);
    SiteTest::TearDown();
  }

  std::string File(const std::string& name) const { return db_.dir() + "/" + name; }

  // A paragraph holding an empty bookmark, after text.
  static std::string Mark(const std::string& name, const std::string& before = "") {
    static int id = 100;
    ++id;
    return "<w:p>" +
           (before.empty() ? "" : "<w:r><w:t xml:space=\"preserve\">" + before + "</w:t></w:r>") +
           "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name +
           "\"/><w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/></w:p>";
  }

  // Writes a template with body_xml and returns its path.
  std::string Template(const std::string& body_xml, const std::string& name = "template.dotx") {
    testing::DocxOptions options;
    options.as_template = true;
    testing::WriteDocx(File(name), body_xml, options);
    return File(name);
  }

  std::unique_ptr<docs::Document> Saved(const std::string& name = "out.docx") const {
    return docs::Document::FromTemplate(File(name));
  }
  std::string SavedShape(const std::string& name = "out.docx") const {
    return testing::Shape(Saved(name)->Body());
  }

  std::shared_ptr<MemoryLogSink> log_ = std::make_shared<MemoryLogSink>();
  WordDoc doc_;
};

}  // namespace mervox::word_doc_test
