// What a WordDoc holds while a document is open: the word processor, its
// document and the table the statement writer made last.
#pragma once

#include <memory>
#include <optional>

#include "docs/document.h"
#include "mervox/word_doc.h"

namespace mervox {

struct WordDoc::Word {
  std::unique_ptr<docs::Application> application;
  docs::Document* document = nullptr;  // owned by application
  std::optional<docs::Table> last_table;
};

}  // namespace mervox
