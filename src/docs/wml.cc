#include "docs/wml.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mervox/text.h"

namespace mervox::docs::wml {
namespace {

// Inline containers whose runs belong to the paragraph's text.
bool IsInlineContainer(pugi::xml_node node) {
  return Is(node, "w:hyperlink") || Is(node, "w:ins") || Is(node, "w:smartTag") ||
         Is(node, "w:fldSimple") || Is(node, "w:customXml") || Is(node, "w:sdt") ||
         Is(node, "w:sdtContent") || Is(node, "w:moveTo") || Is(node, "w:dir") || Is(node, "w:bdo");
}

bool IsBlockContainer(pugi::xml_node node) {
  return Is(node, "w:body") || Is(node, "w:tbl") || Is(node, "w:tr") || Is(node, "w:tc") ||
         Is(node, "w:sdt") || Is(node, "w:sdtContent") || Is(node, "w:customXml");
}

void AppendText(pugi::xml_node node, bool paragraph_marks, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (Is(child, "w:t")) {
      out += child.text().get();
    } else if (Is(child, "w:tab") && Is(node, "w:r")) {
      out += '\t';
    } else if ((Is(child, "w:br") || Is(child, "w:cr")) && Is(node, "w:r")) {
      out += std::strcmp(child.attribute("w:type").value(), "page") == 0 ? '\f' : '\v';
    } else if (Is(child, "w:p")) {
      AppendText(child, paragraph_marks, out);
      if (paragraph_marks) out += '\r';
    } else if (Is(child, "w:r") || IsInlineContainer(child) || IsBlockContainer(child)) {
      AppendText(child, paragraph_marks, out);
    }
  }
}

// Everything after node in document order, descending first.
pugi::xml_node NextInOrder(pugi::xml_node node, bool descend) {
  if (descend && node.first_child()) return node.first_child();
  while (node) {
    if (node.next_sibling()) return node.next_sibling();
    node = node.parent();
    if (Is(node, "w:body")) return pugi::xml_node();
  }
  return pugi::xml_node();
}

pugi::xml_node PreviousInOrder(pugi::xml_node node) {
  if (node.previous_sibling()) {
    node = node.previous_sibling();
    while (node.last_child()) node = node.last_child();
    return node;
  }
  node = node.parent();
  return Is(node, "w:body") ? pugi::xml_node() : node;
}

void AppendSegment(pugi::xml_node run, std::string_view segment) {
  if (segment.empty()) return;
  pugi::xml_node t = run.append_child("w:t");
  t.append_attribute("xml:space") = "preserve";
  t.text().set(std::string(segment).c_str());
}

// A copy of model's paragraph properties into para (first child).
void CopyProperties(pugi::xml_node model, pugi::xml_node para, bool keep_section) {
  pugi::xml_node ppr = model.child("w:pPr");
  if (!ppr) return;
  pugi::xml_node copy = para.prepend_copy(ppr);
  if (!keep_section) copy.remove_child("w:sectPr");
}

void MoveChildren(pugi::xml_node from_first, pugi::xml_node until, pugi::xml_node to_parent,
                  pugi::xml_node to_before) {
  for (pugi::xml_node child = from_first; child && child != until;) {
    pugi::xml_node next = child.next_sibling();
    if (to_before) {
      to_parent.insert_move_before(child, to_before);
    } else {
      to_parent.append_move(child);
    }
    child = next;
  }
}

}  // namespace

pugi::xml_node FirstContent(pugi::xml_node para) {
  pugi::xml_node child = para.first_child();
  while (child && Is(child, "w:pPr")) child = child.next_sibling();
  return child;
}

std::string Text(pugi::xml_node node, bool paragraph_marks) {
  std::string out;
  if (Is(node, "w:p") || Is(node, "w:r")) {
    AppendText(node, paragraph_marks, out);
    if (paragraph_marks && Is(node, "w:p")) out += '\r';
  } else {
    AppendText(node, paragraph_marks, out);
  }
  return out;
}

bool HasContent(pugi::xml_node node) {
  if (Is(node, "w:r")) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_element && !Is(child, "w:rPr")) return true;
    }
    return false;
  }
  if (Is(node, "w:del") || Is(node, "w:moveFrom")) return false;
  for (pugi::xml_node child : node.children()) {
    if (HasContent(child)) return true;
  }
  return false;
}

bool ContentBefore(const Point& point) {
  for (pugi::xml_node child = FirstContent(point.para); child && child != point.before;
       child = child.next_sibling()) {
    if (HasContent(child)) return true;
  }
  return false;
}

pugi::xml_node NextParagraph(pugi::xml_node node) {
  // Not into the node itself: a paragraph's runs hold no paragraphs.
  for (pugi::xml_node n = NextInOrder(node, false); n; n = NextInOrder(n, !Is(n, "w:p"))) {
    if (Is(n, "w:p")) return n;
  }
  return pugi::xml_node();
}

pugi::xml_node PreviousParagraph(pugi::xml_node node) {
  for (pugi::xml_node n = PreviousInOrder(node); n; n = PreviousInOrder(n)) {
    if (pugi::xml_node para = EnclosingParagraph(n)) return para;
  }
  return pugi::xml_node();
}

pugi::xml_node EnclosingParagraph(pugi::xml_node node) {
  for (; node; node = node.parent()) {
    if (Is(node, "w:p")) return node;
  }
  return pugi::xml_node();
}

pugi::xml_node FormattingAt(const Point& point) {
  pugi::xml_node before_run;
  for (pugi::xml_node child = FirstContent(point.para); child && child != point.before;
       child = child.next_sibling()) {
    if (Is(child, "w:r")) before_run = child;
  }
  if (before_run) return before_run.child("w:rPr");
  for (pugi::xml_node child = point.before; child; child = child.next_sibling()) {
    if (Is(child, "w:r")) return child.child("w:rPr");
  }
  return point.para.child("w:pPr").child("w:rPr");
}

pugi::xml_node InsertRun(const Point& point, std::string_view text, pugi::xml_node rpr) {
  pugi::xml_node para = point.para;
  pugi::xml_node run =
      point.before ? para.insert_child_before("w:r", point.before) : para.append_child("w:r");
  if (rpr) {
    pugi::xml_node copy = run.append_copy(rpr);
    copy.set_name("w:rPr");
    // The paragraph mark's revision marks do not belong to new text.
    for (const char* name : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"}) {
      copy.remove_child(name);
    }
  }
  // Only valid UTF-8 without the non-characters U+FFFE and U+FFFF keeps the
  // part well-formed; text from a database row need not be.
  std::string valid = text::Replace(text::Replace(text::MakeValidUtf8(text), "\xEF\xBF\xBE", ""),
                                    "\xEF\xBF\xBF", "");
  std::string segment;
  for (char c : valid) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20) {
      segment += c;
      continue;
    }
    AppendSegment(run, segment);
    segment.clear();
    if (c == '\t') {
      run.append_child("w:tab");
    } else if (c == '\v') {
      run.append_child("w:br");
    } else if (c == '\f') {
      run.append_child("w:br").append_attribute("w:type") = "page";
    }
  }
  AppendSegment(run, segment);
  return run;
}

Point SplitAfter(const Point& point) {
  pugi::xml_node para = point.para;
  pugi::xml_node next = para.parent().insert_child_after("w:p", para);
  CopyProperties(para, next, /*keep_section=*/true);
  para.child("w:pPr").remove_child("w:sectPr");
  MoveChildren(point.before, pugi::xml_node(), next, pugi::xml_node());
  return StartOf(next);
}

pugi::xml_node SplitBefore(const Point& point) {
  pugi::xml_node para = point.para;
  pugi::xml_node first = para.parent().insert_child_before("w:p", para);
  CopyProperties(para, first, /*keep_section=*/false);
  MoveChildren(FirstContent(para), point.before, first, pugi::xml_node());
  return first;
}

pugi::xml_node NewParagraph(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node model,
                            bool keep_section) {
  pugi::xml_node para =
      before ? parent.insert_child_before("w:p", before) : parent.append_child("w:p");
  if (model) CopyProperties(model, para, keep_section);
  return para;
}

pugi::xml_node Child(pugi::xml_node parent, const char* name, std::string_view later_siblings) {
  if (pugi::xml_node existing = parent.child(name)) return existing;
  std::vector<std::string_view> later;
  for (size_t pos = 0; pos < later_siblings.size();) {
    size_t blank = later_siblings.find(' ', pos);
    if (blank == std::string_view::npos) blank = later_siblings.size();
    std::string_view sibling = later_siblings.substr(pos, blank - pos);
    if (sibling == name) {
      later.clear();  // a whole order: what comes before name does not count
    } else {
      later.push_back(sibling);
    }
    pos = blank + 1;
  }
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::find(later.begin(), later.end(), std::string_view(child.name())) != later.end()) {
      return parent.insert_child_before(name, child);
    }
  }
  return parent.append_child(name);
}

}  // namespace mervox::docs::wml
