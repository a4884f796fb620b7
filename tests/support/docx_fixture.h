// Test helpers for word-processor documents. WriteDocx writes a minimal
// WordprocessingML package (A4 page, 1" margins) whose body holds the given
// XML; Shape draws a body as a compact line: each paragraph as its text in
// quotes, each table as its rows in brackets with cells separated by "|"
// (paragraphs of a cell joined by "/"), bookmarks as {name} ... {/name}, a
// tab as \t and a line break as \v, the inline containers hyperlink, ins,
// smartTag, fldSimple and sdt as <name>...</name>; blocks are separated by
// blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace mervox::testing {

struct DocxOptions {
  bool as_template = false;  // a .dotx main part
  bool with_settings = true;
  std::string settings_xml;  // children of w:settings
};

// Writes the package at path; body_xml uses the prefix w: (and r:).
void WriteDocx(const std::string& path, const std::string& body_xml,
               const DocxOptions& options = {});

std::string Shape(pugi::xml_node body);

// A paragraph of plain runs: P("a") = <w:p><w:r><w:t>a</w:t></w:r></w:p>.
std::string P(const std::string& text = "");

}  // namespace mervox::testing
