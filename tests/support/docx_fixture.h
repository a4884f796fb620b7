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

// One entry of a zip file written byte by byte (WriteRawZip), so that a test
// can make a package lie: declare another size than it holds, give its sizes
// in zip64 form, or repeat a name.
struct RawZipEntry {
  std::string name;
  std::string data;                  // deflated when written
  std::optional<uint64_t> declared;  // the size the headers give, else data's
  bool zip64 = false;
  // When not empty: written as the deflated data, with crc, in place of data.
  std::string deflated;
  uint32_t crc = 0;
};

void WriteRawZip(const std::string& path, const std::vector<RawZipEntry>& entries);

// The entries of the package WriteDocx writes (without settings), as a
// template whose body holds body_xml.
std::vector<RawZipEntry> TemplateEntries(const std::string& body_xml);

// An entry that inflates to size zero bytes (a multiple of 1 MiB) from about
// size / 1000 deflated bytes, made without deflating it all.
RawZipEntry ZerosEntry(const std::string& name, uint64_t size);

// A paragraph of plain runs: P("a") = <w:p><w:r><w:t>a</w:t></w:r></w:p>.
std::string P(const std::string& text = "");

}  // namespace mervox::testing
