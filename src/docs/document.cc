// Loading a template package, bookmarks, protection, saving, and the
// application object.
#include "docs/document.h"

#include <sstream>

#include "docs/docs_error.h"
#include "mervox/text.h"

namespace mervox::docs {
namespace {

constexpr char kRelationshipsNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kOfficeDocumentRel[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr char kSettingsRel[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr char kDocumentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr char kTemplateType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr char kMacroDocumentType[] = "application/vnd.ms-word.document.macroEnabled.main+xml";
constexpr char kMacroTemplateType[] =
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
constexpr char kSettingsType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

// Children of w:settings that follow w:documentProtection / w:trackRevisions.
constexpr char kAfterProtection[] =
    "w:autoFormatOverride w:styleLockTheme w:styleLockQFSet w:defaultTabStop w:autoHyphenation "
    "w:consecutiveHyphenLimit w:hyphenationZone w:doNotHyphenateCaps w:showEnvelope "
    "w:summaryLength w:clickAndTypeStyle w:defaultTableStyle w:evenAndOddHeaders "
    "w:bookFoldRevPrinting w:bookFoldPrinting w:bookFoldPrintingSheets "
    "w:drawingGridHorizontalSpacing w:drawingGridVerticalSpacing "
    "w:displayHorizontalDrawingGridEvery w:displayVerticalDrawingGridEvery "
    "w:doNotUseMarginsForDrawingGridOrigin w:drawingGridHorizontalOrigin "
    "w:drawingGridVerticalOrigin w:doNotShadeFormData w:noPunctuationKerning "
    "w:characterSpacingControl w:printTwoOnOne w:strictFirstAndLastChars w:noLineBreaksAfter "
    "w:noLineBreaksBefore w:savePreviewPicture w:doNotValidateAgainstSchema w:saveInvalidXml "
    "w:ignoreMixedContent w:alwaysShowPlaceholderText w:doNotDemarcateInvalidXml "
    "w:saveXmlDataOnly w:useXSLTWhenSaving w:saveThroughXslt w:showXMLTags "
    "w:alwaysMergeEmptyNamespace w:updateFields w:hdrShapeDefaults w:footnotePr w:endnotePr "
    "w:compat w:docVars w:rsids m:mathPr w:attachedSchema w:themeFontLang w:clrSchemeMapping "
    "w:doNotIncludeSubdocsInStats w:doNotAutoCompressPictures w:forceUpgrade w:captions "
    "w:readModeInkLockDown w:smartTagType sl:schemaLibrary w:shapeDefaults "
    "w:doNotEmbedSmartTags w:decimalSymbol w:listSeparator";

// The index is the protection type: Protect writes kProtectionEdit[type] and ProtectionType
// returns the index it matches, so the order must stay as it is. Type 2, for example, is written
// as "forms".
constexpr const char* kProtectionEdit[] = {"trackedChanges", "comments", "forms", "readOnly"};

// parse_declaration keeps the XML declaration in the tree, so a saved part gets its own one back.
// parse_ws_pcdata_single keeps text made only of spaces when it is an element's sole child; the
// default options would drop the space of a run such as <w:t> </w:t>.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// format_raw adds no indentation or line breaks, so no white space appears that was not in the
// tree.
std::string Serialize(const pugi::xml_document& xml) {
  std::ostringstream out;
  xml.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

[[noreturn]] void NotWordprocessing(const std::string& path, const std::string& why = "") {
  Fail(kDocErrBadFormat, "The file \"" + path + "\" is not a WordprocessingML document" +
                             (why.empty() ? "" : " (" + why + ")"));
}

// A relationship target as a part name, relative to the folder of the part
// whose relationships name it ("" for the package root).
std::string ResolvePart(const std::string& source_folder, const std::string& target) {
  // A leading "/" means the target counts from the package root and the source folder is left out.
  // From "word/", the target "settings.xml" gives "word/settings.xml", "/word/settings.xml" gives
  // the same, and "../custom/a.xml" gives "custom/a.xml". A ".." with no folder left to leave is
  // dropped, so the name cannot climb above the root.
  std::string joined =
      !target.empty() && target[0] == '/' ? target.substr(1) : source_folder + target;
  std::vector<std::string> segments;
  std::stringstream parts(joined);
  for (std::string segment; std::getline(parts, segment, '/');) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string name;
  for (const std::string& segment : segments) name += (name.empty() ? "" : "/") + segment;
  return name;
}

// The slash stays on the result so that callers can append a name directly: "word/document.xml"
// gives "word/", and a part at the root gives "".
std::string FolderOf(const std::string& part) {
  size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// The relationships of a part lie in a _rels folder beside it: "word/document.xml" gives
// "word/_rels/document.xml.rels".
std::string RelsNameOf(const std::string& part) {
  return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

// Whether the tree below root nests more than limit levels deep.
bool NestedDeeperThan(pugi::xml_node root, int limit) {
  // The walk follows parent and sibling links instead of recursing, so deep input costs no call
  // stack. The children of root are level 1, and text nodes count as a level too: with limit 2,
  // <a><b>x</b></a> is too deep, because x is at level 3.
  int depth = 1;
  for (pugi::xml_node node = root.first_child(); node;) {
    if (node.first_child()) {
      if (++depth > limit) return true;
      node = node.first_child();
      continue;
    }
    // At the end of a branch this climbs until some ancestor has a next sibling, taking one off
    // depth for each step. Reaching root means that the whole tree has been seen.
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node == root) break;
    node = node.next_sibling();
  }
  return false;
}

// Parses the part name of the template at path; false when it is missing or
// not well-formed. A part past the limits on XML raises 321.
bool Parse(pugi::xml_document& xml, const std::string* bytes, const std::string& path,
           const std::string& name) {
  // A null pointer stands for a part the package lacks. It is reported like malformed XML, and the
  // caller decides whether that is fatal: the main part is required, its relationships are not.
  if (!bytes) return false;
  const std::string template_name = "The template \"" + path + "\"";
  // The size is checked before parsing, so no tree is ever built for an oversized part. The
  // nesting can only be checked once the tree exists.
  if (bytes->size() > kMaxXmlPartBytes) {
    Fail(kDocErrBadFormat, template_name + " is too large: its part \"" + name +
                               "\" holds more than " + std::to_string(kMaxXmlPartBytes >> 20) +
                               " MiB of XML");
  }
  if (!xml.load_buffer(bytes->data(), bytes->size(), kParseOptions, pugi::encoding_utf8)) {
    return false;
  }
  if (NestedDeeperThan(xml, kMaxNesting)) {
    xml.reset();
    Fail(kDocErrBadFormat, template_name + " cannot be used: its part \"" + name +
                               "\" nests elements more than " + std::to_string(kMaxNesting) +
                               " levels deep");
  }
  return true;
}

// The Override of a part in the content types, or the Default of its extension.
pugi::xml_node ContentTypeEntry(const pugi::xml_document& types, const std::string& part) {
  // An Override names one part and wins over a Default, which covers every part with that
  // extension. Part names in the content types start with "/", while names in this code do not,
  // hence the added slash.
  pugi::xml_node root = types.child("Types");
  for (pugi::xml_node entry : root.children("Override")) {
    if (entry.attribute("PartName").value() == "/" + part) return entry;
  }
  // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole name serves as the
  // extension.
  std::string extension = part.substr(part.rfind('.') + 1);
  for (pugi::xml_node entry : root.children("Default")) {
    if (text::EqualsNoCase(entry.attribute("Extension").value(), extension)) return entry;
  }
  return pugi::xml_node();
}

}  // namespace

// --- loading -----------------------------------------------------------------

Document::Document() : selection_(this) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::FromTemplate(const std::string& path) {
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Document> doc(new Document());
  // The whole package stays with the document, because SaveAs takes the parts that were not edited
  // from it.
  doc->package_ = Package::Read(path);
  const Package& package = doc->package_;

  auto parse = [&](pugi::xml_document& xml, const std::string& name) {
    return Parse(xml, package.Find(name), path, name);
  };
  if (!parse(doc->content_types_, "[Content_Types].xml") || !doc->content_types_.child("Types")) {
    NotWordprocessing(path, "no content types");
  }
  pugi::xml_document rels;
  if (!parse(rels, "_rels/.rels")) NotWordprocessing(path, "no relationships");
  // The main part is found through its relationship type, not by a fixed name, so a package may
  // call it something other than "word/document.xml". The first relationship of that type counts.
  for (pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
    if (std::string_view(rel.attribute("Type").value()) == kOfficeDocumentRel) {
      doc->main_name_ = ResolvePart("", rel.attribute("Target").value());
      break;
    }
  }
  if (doc->main_name_.empty()) NotWordprocessing(path, "no main document part");

  // The declared type is checked before the main part is parsed. A part with no entry yields an
  // empty type, which matches none of the accepted ones and is refused below.
  pugi::xml_node type_entry = ContentTypeEntry(doc->content_types_, doc->main_name_);
  std::string_view type = type_entry.attribute("ContentType").value();
  if (type == kMacroDocumentType || type == kMacroTemplateType) {
    NotWordprocessing(path, "it holds macros, which are not supported");
  }
  if (type != kDocumentType && type != kTemplateType) {
    NotWordprocessing(path, "its main part is not a document or template");
  }
  if (!parse(doc->main_, doc->main_name_)) {
    NotWordprocessing(path, "its main part cannot be read");
  }
  pugi::xml_node root = doc->main_.document_element();
  // Elements are looked up by their literal "w:" names throughout, so the prefix w must be bound
  // to the expected namespace on the root. A document that uses another prefix for it is refused.
  if (!wml::Is(root, "w:document") ||
      std::string_view(root.attribute("xmlns:w").value()) != wml::kNamespace ||
      !root.child("w:body")) {
    NotWordprocessing(path, "its main part is not a WordprocessingML document");
  }

  pugi::xml_document main_rels;
  // A main part without readable relationships is accepted. settings_name_ then stays empty, and
  // Protect creates a settings part when one is needed.
  if (parse(main_rels, RelsNameOf(doc->main_name_))) {
    for (pugi::xml_node rel : main_rels.child("Relationships").children("Relationship")) {
      if (std::string_view(rel.attribute("Type").value()) == kSettingsRel) {
        doc->settings_name_ =
            ResolvePart(FolderOf(doc->main_name_), rel.attribute("Target").value());
        break;
      }
    }
  }
  // A relationship may name a settings part that the package does not hold. That passes with
  // settings_ left empty, and Protect later fills it under the same name; only a part that is
  // there but cannot be parsed is an error.
  if (!doc->settings_name_.empty() && package.Find(doc->settings_name_) &&
      !parse(doc->settings_, doc->settings_name_)) {
    NotWordprocessing(path, "its settings cannot be read");
  }

  // A body always ends with a paragraph; the selection starts in the first.
  pugi::xml_node body = doc->Body();
  pugi::xml_node first = body.child("w:p");
  // Only direct children of the body were searched, so a body that holds nothing but a table gets
  // a paragraph of its own here.
  if (!first) first = wml::NewParagraph(body, body.child("w:sectPr"), pugi::xml_node(), false);
  doc->selection_.SetRange(wml::StartOf(first), wml::StartOf(first));
  return doc;
}

pugi::xml_node Document::Body() const { return main_.document_element().child("w:body"); }

// --- bookmarks ---------------------------------------------------------------

pugi::xml_node Document::BookmarkStart(std::string_view name) const {
  // The search goes depth first through the whole body, table cells included, so of several
  // bookmarks with equal names the first in document order is found.
  return Body().find_node([&](pugi::xml_node node) {
    return wml::Is(node, "w:bookmarkStart") &&
           text::EqualsNoCase(node.attribute("w:name").value(), name);
  });
}

pugi::xml_node Document::BookmarkEnd(pugi::xml_node start) const {
  // An end marker carries no name; the w:id it shares with its start is what pairs the two.
  std::string_view id = start.attribute("w:id").value();
  return Body().find_node([&](pugi::xml_node node) {
    return wml::Is(node, "w:bookmarkEnd") && id == node.attribute("w:id").value();
  });
}

bool Document::BookmarkExists(std::string_view name) const {
  // A marker without a w:name reads as "", so an empty name could match it. That is why it is
  // ruled out before the search, here and in Bookmark.
  return !name.empty() && BookmarkStart(name);
}

docs::Bookmark Document::Bookmark(std::string_view name) {
  pugi::xml_node start = name.empty() ? pugi::xml_node() : BookmarkStart(name);
  if (!start)
    Fail(kErrInvalidArgument, "The document has no bookmark \"" + std::string(name) + "\"");
  // The handle takes the name as the document spells it, not as the caller typed it. It holds
  // strings and no node, and Bookmark::Range looks the marker up again on each call.
  return docs::Bookmark(this, start.attribute("w:name").value(), start.attribute("w:id").value());
}

std::vector<std::string> Document::BookmarkNames() const {
  struct Walker : pugi::xml_tree_walker {
    std::vector<std::string> names;
    bool for_each(pugi::xml_node& node) override {
      if (wml::Is(node, "w:bookmarkStart")) names.push_back(node.attribute("w:name").value());
      // Returning true keeps the traversal going; false would end it at the first bookmark.
      return true;
    }
  } walker;
  Body().traverse(walker);
  return walker.names;
}

docs::Range Document::BookmarkRange(pugi::xml_node start) {
  // A marker inside a paragraph gives a point beside it, also inside the
  // inline containers around it (a hyperlink, a content control, a tracked
  // insertion, a field), so that replacing the text keeps them and the rest
  // of their text. Inside anything else (deleted text, a run) the point goes
  // to that element's edge, taking all of it in. Between blocks, a marker
  // counts at the edge of the neighbouring paragraph.
  auto beside = [&](pugi::xml_node marker, pugi::xml_node para, bool after_it) {
    // The loop climbs from the marker to the paragraph and keeps the last element that fails,
    // which is the outermost. For a marker in a run inside a hyperlink that is the run, so the
    // point stays within the hyperlink; for one in a run inside deleted text it is first the run,
    // then the deletion around it.
    pugi::xml_node outer;  // the outermost element that cannot hold a point
    for (pugi::xml_node n = marker.parent(); n != para; n = n.parent()) {
      // A content control may lie further up, but it cannot be the marker's direct parent, since
      // the point would then fall beside its content element and not within it.
      bool passes = wml::HoldsPoints(n) || (wml::Is(n, "w:sdt") && n != marker.parent());
      if (!passes) outer = n;
    }
    if (!outer) return wml::At(marker.parent(), after_it ? marker.next_sibling() : marker);
    // A start point goes in front of the outer element and an end point behind it, so the range
    // covers the element from either side.
    return wml::At(outer.parent(), after_it ? outer : outer.next_sibling());
  };
  auto after_start = [&](pugi::xml_node marker) -> wml::Point {
    if (pugi::xml_node para = wml::EnclosingParagraph(marker)) return beside(marker, para, true);
    // Between blocks a start marker looks forward and an end marker looks backward, so a bookmark
    // around whole paragraphs runs from the start of the first to the end of the last.
    pugi::xml_node next = wml::NextParagraph(marker);
    if (!next) {
      Fail(
          kErrInvalidArgument,
          "The bookmark \"" + std::string(marker.attribute("w:name").value()) + "\" marks no text");
    }
    return wml::StartOf(next);
  };
  auto before_end = [&](pugi::xml_node marker, const wml::Point& fallback) -> wml::Point {
    if (pugi::xml_node para = wml::EnclosingParagraph(marker)) return beside(marker, para, false);
    pugi::xml_node previous = wml::PreviousParagraph(marker);
    return previous ? wml::EndOf(previous) : fallback;
  };
  wml::Point a = after_start(start);
  pugi::xml_node end = BookmarkEnd(start);
  // The start is worked out first because it is the fallback: with no end marker, or no paragraph
  // before it, the range is empty and sits at the start.
  wml::Point b = end ? before_end(end, a) : a;
  return docs::Range(this, a, b, start.attribute("w:id").value());
}

Bookmark::Bookmark(Document* document, std::string name, std::string id)
    : document_(document), name_(std::move(name)), id_(std::move(id)) {}

docs::Range Bookmark::Range() const {
  pugi::xml_node start = document_->BookmarkStart(name_);
  if (!start) Fail(kErrInvalidArgument, "The bookmark \"" + name_ + "\" no longer exists");
  return document_->BookmarkRange(start);
}

void Bookmark::Select() const {
  docs::Range range = Range();
  document_->selection_.SetRange(range.start(), range.end());
}

// --- protection and saving ---------------------------------------------------

void Document::Protect(int type) {
  // This check also guards the index into kProtectionEdit below, which has entries 0 to 3.
  if (type < 0 || type > 3) {
    Fail(kErrInvalidArgument, "Invalid protection type " + std::to_string(type));
  }
  if (settings_name_.empty() || !settings_.document_element()) {
    // A package without settings gets a settings part of its own.
    if (settings_name_.empty()) {
      settings_name_ = FolderOf(main_name_) + "settings.xml";
      pugi::xml_document rels;
      std::string rels_name = RelsNameOf(main_name_);
      // Read when the template was loaded, so within the limits.
      if (!Parse(rels, package_.Find(rels_name), "", rels_name) || !rels.child("Relationships")) {
        // A failed parse may leave part of a tree behind, so the list is rebuilt from an empty
        // document.
        rels.reset();
        rels.append_child("Relationships").append_attribute("xmlns") = kRelationshipsNs;
      }
      pugi::xml_node list = rels.child("Relationships");
      std::string id;
      // Takes the lowest free id: with rId1, rId2 and rId4 in use it settles on rId3. Ids must be
      // unique within one relationships part.
      for (int n = 1; id.empty(); ++n) {
        std::string candidate = "rId" + std::to_string(n);
        if (!list.find_child_by_attribute("Relationship", "Id", candidate.c_str())) id = candidate;
      }
      pugi::xml_node rel = list.append_child("Relationship");
      rel.append_attribute("Id") = id.c_str();
      rel.append_attribute("Type") = kSettingsRel;
      rel.append_attribute("Target") = "settings.xml";
      // The relationships go into the package at once, because SaveAs makes only the main part,
      // the settings and the content types anew.
      package_.Set(rels_name, Serialize(rels));
    }
    settings_.reset();
    pugi::xml_node decl = settings_.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    settings_.append_child("w:settings").append_attribute("xmlns:w") = wml::kNamespace;
    bool listed = false;
    // The content types may already list this part even though it had no content, and a part
    // should have one Override only.
    for (pugi::xml_node entry : content_types_.child("Types").children("Override")) {
      listed = listed || entry.attribute("PartName").value() == "/" + settings_name_;
    }
    if (!listed) {
      pugi::xml_node entry = content_types_.child("Types").append_child("Override");
      entry.append_attribute("PartName") = ("/" + settings_name_).c_str();
      entry.append_attribute("ContentType") = kSettingsType;
    }
  }
  pugi::xml_node settings = settings_.document_element();
  // Removing the old element first lets a second call replace the type. Otherwise append_attribute
  // would add another w:edit beside the old one, and other attributes of the earlier protection
  // would stay.
  settings.remove_child("w:documentProtection");
  pugi::xml_node protection = wml::Child(settings, "w:documentProtection", kAfterProtection);
  protection.append_attribute("w:edit") = kProtectionEdit[type];
  protection.append_attribute("w:enforcement") = "1";
  if (type == 0) {
    // Type 0 also switches change tracking on. The list of followers is longer here, because
    // w:trackRevisions has to come before w:documentProtection in the settings.
    wml::Child(settings, "w:trackRevisions",
               std::string("w:doNotTrackMoves w:doNotTrackFormatting w:documentProtection ") +
                   kAfterProtection);
  }
}

int Document::ProtectionType() const {
  pugi::xml_node protection = settings_.document_element().child("w:documentProtection");
  std::string_view enforced = protection.attribute("w:enforcement").value();
  // Protection that is present but not enforced counts as none, and so does a missing
  // w:enforcement, which reads as "".
  if (!protection || !(enforced == "1" || enforced == "true" || enforced == "on")) return -1;
  std::string_view edit = protection.attribute("w:edit").value();
  for (int type = 0; type < 4; ++type) {
    if (edit == kProtectionEdit[type]) return type;
  }
  return -1;
}

void Document::SaveAs(const std::string& path) {
  // Only the parts edited here are made anew; the others are written from
  // the template's package as they are.
  Package::Parts changed;
  changed.emplace_back(main_name_, Serialize(main_));
  // settings_ has no root element when the template came without settings and Protect was not
  // called; nothing is written for it then.
  if (!settings_name_.empty() && settings_.document_element()) {
    changed.emplace_back(settings_name_, Serialize(settings_));
  }
  // A document made from a template is a document.
  pugi::xml_document types;
  // The change of type is made on a copy, so content_types_ keeps what was loaded and what Protect
  // added, and the document can be saved again.
  types.reset(content_types_);
  pugi::xml_node entry;
  for (pugi::xml_node e : types.child("Types").children("Override")) {
    if (e.attribute("PartName").value() == "/" + main_name_) entry = e;
  }
  // The main part may have its type from a Default for its extension. Changing that would retype
  // every other part that relies on it, so the main part gets an Override of its own.
  if (!entry) {
    entry = types.child("Types").append_child("Override");
    entry.append_attribute("PartName") = ("/" + main_name_).c_str();
    // The empty attribute has to exist before the assignment below, as pugixml ignores assignments
    // to a missing attribute.
    entry.append_attribute("ContentType");
  }
  entry.attribute("ContentType") = kDocumentType;
  changed.emplace_back("[Content_Types].xml", Serialize(types));
  package_.Write(path, changed);
}

int Document::TextWidth(pugi::xml_node container) const {
  constexpr int kCellMargins = 2 * 108;
  if (wml::Is(container, "w:tc")) {
    pugi::xml_node width = container.child("w:tcPr").child("w:tcW");
    // Only a "dxa" width is in twips. A cell of 5000 leaves 4784 for text; a percentage, an
    // automatic width or one of 216 or less falls through to the width of the page.
    if (std::string_view(width.attribute("w:type").value()) == "dxa" &&
        width.attribute("w:w").as_int() > kCellMargins) {
      return width.attribute("w:w").as_int() - kCellMargins;
    }
  }
  pugi::xml_node section = Body().child("w:sectPr");
  int page = section.child("w:pgSz").attribute("w:w").as_int();
  pugi::xml_node margins = section.child("w:pgMar");
  int width = page - margins.attribute("w:left").as_int() - margins.attribute("w:right").as_int() -
              margins.attribute("w:gutter").as_int();
  // Missing attributes read as 0, so a body without a page size gets the fallback, as does a text
  // width of 720 or less. A page of 11906 with margins of 1440 on both sides gives 11906 - 2880 =
  // 9026, the same as the fallback.
  return page > 0 && width > 720 ? width : 9026;  // A4 with 1" margins
}

// --- application -------------------------------------------------------------

void Application::CheckRunning() const {
  if (quit_) Fail(kErrObjectNotSet, "The word processor has quit");
}

void Application::SetVisible(bool visible) {
  CheckRunning();
  visible_ = visible;
}

Document& Application::AddDocument(const std::string& template_path) {
  CheckRunning();
  // A template that cannot be loaded throws before anything is added, so the previous document
  // stays active. The list holds pointers, so references to earlier documents survive its growth.
  documents_.push_back(Document::FromTemplate(template_path));
  return *documents_.back();
}

docs::Selection& Application::Selection() {
  CheckRunning();
  if (documents_.empty()) Fail(kErrObjectNotSet, "No document is open");
  // The active document is the one added last.
  return documents_.back()->Selection();
}

void Application::Quit() {
  CheckRunning();
  // This destroys the documents, so references from AddDocument and Selection, and handles into
  // the documents, must not be used afterwards. A second Quit raises 91.
  documents_.clear();
  quit_ = true;
}

}  // namespace mervox::docs
