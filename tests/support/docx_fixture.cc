#include "support/docx_fixture.h"

#include <zlib.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "docs/package.h"

namespace mervox::testing {
namespace {

constexpr char kW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// "{name}" for a bookmark's start, "{/name}" for its end; nothing for other nodes.
void MarkerShape(pugi::xml_node node, const std::map<std::string, std::string>& names,
                 std::string& out) {
  std::string_view name = node.name();
  if (name == "w:bookmarkStart") {
    out += "{" + std::string(node.attribute("w:name").value()) + "}";
  } else if (name == "w:bookmarkEnd") {
    auto found = names.find(node.attribute("w:id").value());
    out += "{/" + (found == names.end() ? std::string("?") : found->second) + "}";
  }
}

void InlineShape(pugi::xml_node node, const std::map<std::string, std::string>& names,
                 std::string& out) {
  for (pugi::xml_node child : node.children()) {
    std::string_view name = child.name();
    if (name == "w:t") {
      out += child.text().get();
    } else if (name == "w:tab") {
      out += "\\t";
    } else if (name == "w:br" || name == "w:cr") {
      out += "\\v";
    } else if (name == "w:r" || name == "w:sdtContent") {
      InlineShape(child, names, out);
    } else if (name == "w:hyperlink" || name == "w:ins" || name == "w:smartTag" ||
               name == "w:fldSimple" || name == "w:sdt") {
      const std::string tag(name.substr(2));
      out += "<" + tag + ">";
      InlineShape(child, names, out);
      out += "</" + tag + ">";
    } else {
      MarkerShape(child, names, out);
    }
  }
}

void BlockShape(pugi::xml_node node, const std::map<std::string, std::string>& names,
                std::string& out) {
  std::string_view name = node.name();
  if (name == "w:p") {
    out += "\"";
    InlineShape(node, names, out);
    out += "\"";
  } else if (name == "w:tbl") {
    for (pugi::xml_node tr : node.children("w:tr")) {
      out += "[";
      bool first_cell = true;
      for (pugi::xml_node tc : tr.children("w:tc")) {
        if (!first_cell) out += "|";
        first_cell = false;
        bool first_para = true;
        for (pugi::xml_node p : tc.children("w:p")) {
          if (!first_para) out += "/";
          first_para = false;
          InlineShape(p, names, out);
        }
      }
      out += "]";
    }
  } else {
    MarkerShape(node, names, out);
  }
}

std::string ContentTypes(const DocxOptions& options) {
  const char* main_type =
      options.as_template
          ? "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
          : "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" ContentType=\"" +
      std::string(main_type) + "\"/>";
  if (options.with_settings) {
    types +=
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
  }
  return types + "</Types>";
}

constexpr char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/></Relationships>";

std::string MainPart(const std::string& body_xml) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"" +
         std::string(kW) +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"><w:body>" +
         body_xml +
         "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
         "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
         "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

// Raw deflate of data (no zlib header), ended when finish.
std::string Deflate(const std::string& data, bool finish) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, finish ? Z_FINISH : Z_SYNC_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(std::string& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

}  // namespace

std::string P(const std::string& text) {
  if (text.empty()) return "<w:p/>";
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

void WriteDocx(const std::string& path, const std::string& body_xml, const DocxOptions& options) {
  docs::Package package;
  package.Set("[Content_Types].xml", ContentTypes(options));
  package.Set("_rels/.rels", kPackageRels);
  package.Set("word/document.xml", MainPart(body_xml));
  if (options.with_settings) {
    package.Set("word/_rels/document.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                "<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "settings\" Target=\"settings.xml\"/></Relationships>");
    package.Set("word/settings.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                "<w:settings xmlns:w=\"" +
                    std::string(kW) + "\">" + options.settings_xml +
                    "<w:defaultTabStop w:val=\"720\"/></w:settings>");
  }
  package.Write(path);
}

std::vector<RawZipEntry> TemplateEntries(const std::string& body_xml) {
  DocxOptions options;
  options.as_template = true;
  options.with_settings = false;
  std::vector<RawZipEntry> entries(3);
  entries[0].name = "[Content_Types].xml";
  entries[0].data = ContentTypes(options);
  entries[1].name = "_rels/.rels";
  entries[1].data = kPackageRels;
  entries[2].name = "word/document.xml";
  entries[2].data = MainPart(body_xml);
  return entries;
}

RawZipEntry ZerosEntry(const std::string& name, uint64_t size) {
  // Deflated blocks that end on a byte boundary can follow one another: the
  // same block of a mebibyte of zeros, repeated, inflates to zeros.
  const std::string mebibyte(1 << 20, '\0');
  const std::string block = Deflate(mebibyte, false);
  RawZipEntry entry;
  entry.name = name;
  entry.declared = size;
  const uLong block_crc = crc32(0, reinterpret_cast<const Bytef*>(mebibyte.data()), 1 << 20);
  uLong crc = 0;
  for (uint64_t done = 0; done < size; done += 1 << 20) {
    entry.deflated += block;
    crc = crc32_combine(crc, block_crc, 1 << 20);
  }
  entry.deflated += std::string("\x03\x00", 2);  // an empty last block
  entry.crc = static_cast<uint32_t>(crc);
  return entry;
}

void WriteRawZip(const std::string& path, const std::vector<RawZipEntry>& entries) {
  std::string out, directory;
  for (const RawZipEntry& entry : entries) {
    const std::string deflated =
        entry.deflated.empty() ? Deflate(entry.data, true) : entry.deflated;
    const uint32_t crc =
        entry.deflated.empty()
            ? static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                          static_cast<uInt>(entry.data.size())))
            : entry.crc;
    const uint64_t size = entry.declared.value_or(entry.data.size());
    std::string extra;
    if (entry.zip64) {
      Put16(extra, 1);
      Put16(extra, 16);
      Put64(extra, size);
      Put64(extra, deflated.size());
    }
    const uint32_t size32 = entry.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(size);
    const uint32_t deflated32 = entry.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(deflated.size());
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint16_t version = entry.zip64 ? 45 : 20;
    auto common = [&](std::string& to) {
      Put16(to, version);  // needed to extract
      Put16(to, 0);        // flags
      Put16(to, 8);        // deflated
      Put16(to, 0);        // time
      Put16(to, 0x21);     // date
      Put32(to, crc);
      Put32(to, deflated32);
      Put32(to, size32);
      Put16(to, static_cast<uint32_t>(entry.name.size()));
      Put16(to, static_cast<uint32_t>(extra.size()));
    };
    Put32(out, 0x04034b50);
    common(out);
    out += entry.name + extra + deflated;
    Put32(directory, 0x02014b50);
    Put16(directory, version);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += entry.name + extra;
  }
  const uint32_t directory_offset = static_cast<uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directory_offset);
  Put16(out, 0);
  std::ofstream(path, std::ios::binary) << out;
}

std::string Shape(pugi::xml_node body) {
  std::map<std::string, std::string> names;
  for (pugi::xpath_node start : body.select_nodes(".//w:bookmarkStart")) {
    names[start.node().attribute("w:id").value()] = start.node().attribute("w:name").value();
  }
  std::string out;
  for (pugi::xml_node child : body.children()) {
    if (std::string_view(child.name()) == "w:sectPr") continue;
    if (!out.empty()) out += " ";
    BlockShape(child, names, out);
  }
  return out;
}

}  // namespace mervox::testing
