#include "support/docx_fixture.h"

#include <map>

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

}  // namespace

std::string P(const std::string& text) {
  if (text.empty()) return "<w:p/>";
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

void WriteDocx(const std::string& path, const std::string& body_xml, const DocxOptions& options) {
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
  types += "</Types>";
  docs::Package package;
  package.Set("[Content_Types].xml", types);
  package.Set("_rels/.rels",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              "<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  package.Set("word/document.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              "<w:document xmlns:w=\"" +
                  std::string(kW) +
                  "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><w:body>" +
                  body_xml +
                  "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                  "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
                  "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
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
