/*
 * Reads and edits the WordprocessingML tree of a document in place: it gathers text, finds runs
 * and paragraphs, lists what lies between two points, splits paragraphs and inserts text. A point
 * names a paragraph, the node it stands before (empty for the end) and the inline container it
 * lies in (empty when directly in the paragraph). Splitting and listing both climb from the point
 * through its containers to the paragraph and treat each level in turn. Properties elements are
 * kept as the first children of their parent, and the code that moves or copies content relies on
 * this.
 */
#include "docs/wml.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "mervox/text.h"

namespace mervox::docs::wml {
namespace {

// Inline containers whose runs belong to the paragraph's text.
bool IsInlineContainer(pugi::xml_node node) {
  // Deleted and moved-away text is not listed, so AppendText passes over w:del and w:moveFrom with
  // all they hold.
  return Is(node, "w:hyperlink") || Is(node, "w:ins") || Is(node, "w:smartTag") ||
         Is(node, "w:fldSimple") || Is(node, "w:customXml") || Is(node, "w:sdt") ||
         Is(node, "w:sdtContent") || Is(node, "w:moveTo") || Is(node, "w:dir") || Is(node, "w:bdo");
}

// The last three can wrap runs as well as paragraphs and therefore stand in the inline list too.
bool IsBlockContainer(pugi::xml_node node) {
  return Is(node, "w:body") || Is(node, "w:tbl") || Is(node, "w:tr") || Is(node, "w:tc") ||
         Is(node, "w:sdt") || Is(node, "w:sdtContent") || Is(node, "w:customXml");
}

bool IsDeleted(pugi::xml_node node) { return Is(node, "w:del") || Is(node, "w:moveFrom"); }

// Properties of a paragraph, run or container (w:pPr, w:rPr, w:sdtPr,
// w:sdtEndPr, w:smartTagPr, w:customXmlPr): never content.
bool IsProperties(pugi::xml_node node) {
  if (node.type() != pugi::node_element) return false;
  std::string_view name = node.name();
  return name.size() > 2 && name.substr(name.size() - 2) == "Pr";
}

pugi::xml_node FirstNonProperties(pugi::xml_node node) {
  pugi::xml_node child = node.first_child();
  while (child && IsProperties(child)) child = child.next_sibling();
  return child;
}

enum class Walk { kInto, kOver, kStop };

// Visits the nodes below root in reading order; visit says whether to go
// into a node's children, past them, or to stop.
template <typename Visit>
void WalkBelow(pugi::xml_node root, Visit&& visit) {
  // The way onward is looked up only after visit returns, so visit may change its node but must
  // leave it in the tree.
  pugi::xml_node node = root.first_child();
  while (node) {
    Walk next = visit(node);
    if (next == Walk::kStop) return;
    if (next == Walk::kInto && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) return;
    node = node.next_sibling();
  }
}

// Does its own walk instead of using WalkBelow, because a paragraph's mark is due when the walk
// leaves it, after all its text. The root itself is never left here; Text adds the mark for it.
void AppendText(pugi::xml_node root, bool paragraph_marks, std::string& out) {
  // Leaving a paragraph (also an empty one) ends it with its mark.
  auto leave = [&](pugi::xml_node node) {
    if (paragraph_marks && Is(node, "w:p")) out += '\r';
  };
  pugi::xml_node node = root.first_child();
  while (node) {
    bool into = false;
    if (node.type() == pugi::node_element) {
      pugi::xml_node parent = node.parent();
      if (Is(node, "w:t")) {
        out += node.text().get();
      } else if (Is(node, "w:tab") && Is(parent, "w:r")) {
        out += '\t';
      } else if ((Is(node, "w:br") || Is(node, "w:cr")) && Is(parent, "w:r")) {
        // Only a page break gives a form feed. A break without a type, or of another type, gives a
        // vertical tab.
        out += std::strcmp(node.attribute("w:type").value(), "page") == 0 ? '\f' : '\v';
      } else {
        into =
            Is(node, "w:p") || Is(node, "w:r") || IsInlineContainer(node) || IsBlockContainer(node);
      }
    }
    if (into && node.first_child()) {
      node = node.first_child();
      continue;
    }
    // A paragraph without children is left here, one with children while climbing below, so each
    // gets exactly one mark.
    if (into) leave(node);
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      if (node != root) leave(node);
    }
    if (node == root) return;
    node = node.next_sibling();
  }
}

// Appends the nodes from first up to until (exclusive, or to the end) that
// are not properties.
void AppendNodes(std::vector<pugi::xml_node>& out, pugi::xml_node first, pugi::xml_node until) {
  // If until is not a later sibling of first, the list runs to the last sibling. Between checks
  // the order with Precedes for that reason.
  for (pugi::xml_node n = first; n && n != until; n = n.next_sibling()) {
    if (!IsProperties(n)) out.push_back(n);
  }
}

// Whether x stands at or before until among their siblings (an empty until
// is the end).
bool Precedes(pugi::xml_node x, pugi::xml_node until) {
  if (!until) return true;
  for (pugi::xml_node n = x; n; n = n.next_sibling()) {
    if (n == until) return true;
  }
  return false;
}

// The containers a point lies in, innermost first, up to its paragraph
// (left out).
std::vector<pugi::xml_node> ContainersOf(const Point& point) {
  // Empty for a point directly in the paragraph; otherwise the first entry is point.in and the
  // last is a child of the paragraph.
  std::vector<pugi::xml_node> chain;
  for (pugi::xml_node n = point.in; n && n != point.para; n = n.parent()) chain.push_back(n);
  return chain;
}

// A w:id not used yet anywhere in the document: neither as an attribute
// (bookmarks, revisions) nor as a content control's w:id element.
int FreshId(pugi::xml_node any) {
  // Walks the whole document on every call and takes the lowest free number from 1 up: with 1, 2
  // and 5 in use it gives 3.
  std::unordered_set<long long> used;
  WalkBelow(any.root(), [&](pugi::xml_node node) {
    if (pugi::xml_attribute id = node.attribute("w:id")) used.insert(id.as_llong());
    if (Is(node, "w:id")) used.insert(node.attribute("w:val").as_llong());
    return Walk::kInto;
  });
  int id = 1;
  while (used.count(id)) ++id;
  return id;
}

// A copy of container, appended to parent (before `before` when given),
// without its content: its attributes and properties, with a fresh w:id.
pugi::xml_node CopyContainer(pugi::xml_node container, pugi::xml_node parent,
                             pugi::xml_node before) {
  pugi::xml_node copy = before ? parent.insert_child_before(container.name(), before)
                               : parent.append_child(container.name());
  for (pugi::xml_attribute attribute : container.attributes()) copy.append_copy(attribute);
  for (pugi::xml_node child = container.first_child(); child && IsProperties(child);
       child = child.next_sibling()) {
    copy.append_copy(child);
  }
  // The copy is already in the tree with the container's number, so the fresh one differs from
  // both. A content control keeps its number in a child element, which is handled separately
  // below.
  if (pugi::xml_attribute id = copy.attribute("w:id")) id = FreshId(container);
  if (pugi::xml_node id = copy.child("w:sdtPr").child("w:id")) {
    id.attribute("w:val") = FreshId(container);
  }
  return copy;
}

// Everything after node in document order, descending first.
pugi::xml_node NextInOrder(pugi::xml_node node, bool descend) {
  // Without descend, the node's whole subtree is skipped. The search ends on climbing to w:body,
  // so it does not run on into what follows the body.
  if (descend && node.first_child()) return node.first_child();
  while (node) {
    if (node.next_sibling()) return node.next_sibling();
    node = node.parent();
    if (Is(node, "w:body")) return pugi::xml_node();
  }
  return pugi::xml_node();
}

// The reverse of reading order: the deepest last node of the previous sibling comes first, and a
// parent only after all its children.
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
  // Without this attribute, blanks at the start and end of the text could be dropped when the
  // document is read.
  t.append_attribute("xml:space") = "preserve";
  t.text().set(std::string(segment).c_str());
}

// A copy of model's paragraph properties into para (first child).
void CopyProperties(pugi::xml_node model, pugi::xml_node para, bool keep_section) {
  // A w:sectPr here marks the end of a section, so keeping it in both paragraphs would make one
  // section into two. The caller says which of them is to have it.
  pugi::xml_node ppr = model.child("w:pPr");
  if (!ppr) return;
  pugi::xml_node copy = para.prepend_copy(ppr);
  if (!keep_section) copy.remove_child("w:sectPr");
}

void MoveChildren(pugi::xml_node from_first, pugi::xml_node until, pugi::xml_node to_parent,
                  pugi::xml_node to_before) {
  for (pugi::xml_node child = from_first; child && child != until;) {
    // The next sibling must be fetched before the move; afterwards the child's siblings are those
    // of its new place.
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

// Skips the paragraph's own w:pPr only, and gives an empty node when nothing else is there.
pugi::xml_node FirstContent(pugi::xml_node para) {
  pugi::xml_node child = para.first_child();
  while (child && Is(child, "w:pPr")) child = child.next_sibling();
  return child;
}

std::string Text(pugi::xml_node node, bool paragraph_marks) {
  std::string out;
  if (Is(node, "w:p") || Is(node, "w:r")) {
    AppendText(node, paragraph_marks, out);
    // AppendText marks the paragraphs below its root, not the root, so a paragraph passed in gets
    // its mark here.
    if (paragraph_marks && Is(node, "w:p")) out += '\r';
  } else {
    AppendText(node, paragraph_marks, out);
  }
  return out;
}

// Any element in a run other than its properties counts, so a picture or a tab is content just
// like text. Bookmarks and other nodes outside runs are not, nor is anything deleted.
bool HasContent(pugi::xml_node node) {
  auto run_has_content = [](pugi::xml_node run) {
    for (pugi::xml_node child : run.children()) {
      if (child.type() == pugi::node_element && !Is(child, "w:rPr")) return true;
    }
    return false;
  };
  if (Is(node, "w:r")) return run_has_content(node);
  if (IsDeleted(node)) return false;
  bool found = false;
  WalkBelow(node, [&](pugi::xml_node n) {
    if (Is(n, "w:r")) {
      found = run_has_content(n);
      return found ? Walk::kStop : Walk::kOver;
    }
    return IsDeleted(n) ? Walk::kOver : Walk::kInto;
  });
  return found;
}

// Skips paragraph properties and deleted text. The walk goes on from the run after f returns, so f
// may change a run but must not remove it.
void ForEachRun(pugi::xml_node node, const std::function<void(pugi::xml_node)>& f) {
  if (Is(node, "w:r")) {
    f(node);
    return;
  }
  if (Is(node, "w:pPr") || IsDeleted(node)) return;
  WalkBelow(node, [&](pugi::xml_node n) {
    if (Is(n, "w:r")) {
      f(n);
      return Walk::kOver;
    }
    return Is(n, "w:pPr") || IsDeleted(n) ? Walk::kOver : Walk::kInto;
  });
}

bool ContentBefore(const Point& point) {
  for (pugi::xml_node node : Between(StartOf(point.para), point)) {
    if (HasContent(node)) return true;
  }
  return false;
}

// The inline containers except w:sdt: the runs of a content control sit in its w:sdtContent, so a
// point belongs there.
bool HoldsPoints(pugi::xml_node node) {
  return Is(node, "w:hyperlink") || Is(node, "w:ins") || Is(node, "w:smartTag") ||
         Is(node, "w:fldSimple") || Is(node, "w:customXml") || Is(node, "w:sdtContent") ||
         Is(node, "w:moveTo") || Is(node, "w:dir") || Is(node, "w:bdo");
}

// before must be a child of parent, or empty for its end. A parent that is the paragraph itself is
// stored as an empty container.
Point At(pugi::xml_node parent, pugi::xml_node before) {
  pugi::xml_node para = EnclosingParagraph(parent);
  return Point{para, before, parent == para ? pugi::xml_node() : parent};
}

std::vector<pugi::xml_node> Between(const Point& a, const Point& b) {
  std::vector<pugi::xml_node> out;
  // Points in different paragraphs have nothing between them by this function's terms. Take a
  // paragraph with R1, a link holding R2 and R3, then R4: from before R3 to the paragraph's end
  // the result is R3 and R4. The link is left out because it is only partly covered; one lying
  // wholly between the points is listed as a single node.
  if (a.para != b.para) return out;
  // Each point's containers up to the paragraph, innermost first; the
  // innermost one they share is where the two sides meet.
  std::vector<pugi::xml_node> up_a = ContainersOf(a), up_b = ContainersOf(b);
  up_a.push_back(a.para);
  up_b.push_back(b.para);
  size_t i = up_a.size() - 1, j = up_b.size() - 1;
  while (i > 0 && j > 0 && up_a[i - 1] == up_b[j - 1]) {
    --i;
    --j;
  }
  pugi::xml_node from = i == 0 ? a.before : up_a[i - 1].next_sibling();
  pugi::xml_node until = j == 0 ? b.before : up_b[j - 1];
  // When b stands before a, the result is empty rather than the nodes in reverse.
  if (!Precedes(from, until)) return out;
  if (i > 0) {
    // Climbs out of a's containers, taking at each level what follows the one just left.
    AppendNodes(out, a.before, pugi::xml_node());
    for (size_t k = 1; k < i; ++k) AppendNodes(out, up_a[k - 1].next_sibling(), pugi::xml_node());
  }
  AppendNodes(out, from, until);
  if (j > 0) {
    // Goes down towards b from the outermost container inwards, taking what precedes the next one,
    // which keeps the list in reading order.
    for (size_t k = j - 1; k >= 1; --k) AppendNodes(out, up_b[k].first_child(), up_b[k - 1]);
    AppendNodes(out, up_b[0].first_child(), b.before);
  }
  return out;
}

// Given a table, this finds the first paragraph after it, not one inside; tables met further on
// are entered.
pugi::xml_node NextParagraph(pugi::xml_node node) {
  // Not into the node itself: a paragraph's runs hold no paragraphs.
  for (pugi::xml_node n = NextInOrder(node, false); n; n = NextInOrder(n, !Is(n, "w:p"))) {
    if (Is(n, "w:p")) return n;
  }
  return pugi::xml_node();
}

// For a node inside a paragraph the result is that same paragraph, because the walk backwards
// stays within it. Otherwise it lands on the deepest last node before, and climbing from there
// finds the paragraph it belongs to.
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

// Looks for the nearest run before the point, then the nearest after it, first beside the point
// and then one container further out each time. The paragraph mark's formatting is the last
// resort.
pugi::xml_node FormattingAt(const Point& point) {
  pugi::xml_node parent = Parent(point), before = point.before;
  for (;;) {
    pugi::xml_node before_run;
    for (pugi::xml_node child = parent.first_child(); child && child != before;
         child = child.next_sibling()) {
      if (Is(child, "w:r")) before_run = child;
    }
    // A run without properties ends the search with an empty node: its plain formatting is the
    // answer, not a reason to look further.
    if (before_run) return before_run.child("w:rPr");
    for (pugi::xml_node child = before; child; child = child.next_sibling()) {
      if (Is(child, "w:r")) return child.child("w:rPr");
    }
    if (parent == point.para || !parent.parent()) break;
    before = parent;
    parent = parent.parent();
  }
  return point.para.child("w:pPr").child("w:rPr");
}

pugi::xml_node InsertRun(const Point& point, std::string_view text, pugi::xml_node rpr) {
  pugi::xml_node parent = Parent(point);
  pugi::xml_node run =
      point.before ? parent.insert_child_before("w:r", point.before) : parent.append_child("w:r");
  if (rpr) {
    pugi::xml_node copy = run.append_copy(rpr);
    // The source may go by another name; in a run the element has to be w:rPr.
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
  // Going byte by byte is sound because the bytes of a multibyte UTF-8 character are all 0x80 or
  // above and stay in the segment. "a\tb" becomes a w:t, a w:tab and a second w:t. Control
  // characters without a branch below, such as a carriage return or line feed, are dropped.
  for (char c : valid) {
    // Where char is signed, the bytes of non-ASCII characters are negative and would otherwise be
    // taken for control characters.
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

// The paragraph keeps what precedes the point, and a new one after it takes the rest; the returned
// point is the start of the new one. The section break goes along, since the new paragraph is now
// the last of its section.
Point SplitAfter(const Point& point) {
  pugi::xml_node para = point.para;
  pugi::xml_node next = para.parent().insert_child_after("w:p", para);
  CopyProperties(para, next, /*keep_section=*/true);
  para.child("w:pPr").remove_child("w:sectPr");
  std::vector<pugi::xml_node> containers = ContainersOf(point);
  if (containers.empty()) {
    MoveChildren(point.before, pugi::xml_node(), next, pugi::xml_node());
    return StartOf(next);
  }
  // The new paragraph gets a copy of each container, outermost first, and
  // what follows the point at each level moves into the copy of that level.
  std::vector<pugi::xml_node> copies(containers.size());
  pugi::xml_node holder = next;
  // The copies are nested before anything moves, so content appended at a level lands behind the
  // copy of the next inner container, as in the source.
  for (size_t k = containers.size(); k-- > 0;) {
    copies[k] = CopyContainer(containers[k], holder, pugi::xml_node());
    holder = copies[k];
  }
  MoveChildren(point.before, pugi::xml_node(), copies[0], pugi::xml_node());
  for (size_t k = 1; k < containers.size(); ++k) {
    MoveChildren(containers[k - 1].next_sibling(), pugi::xml_node(), copies[k], pugi::xml_node());
  }
  MoveChildren(containers.back().next_sibling(), pugi::xml_node(), next, pugi::xml_node());
  // When nothing followed the point, the node is empty and the point stands at the end of the
  // innermost copy.
  return Point{next, FirstNonProperties(copies[0]), copies[0]};
}

// The counterpart of SplitAfter: here the new paragraph comes first and receives what precedes the
// point. The point stays usable, because its paragraph, its container and the node it stands
// before all remain where they are; so does a section break.
pugi::xml_node SplitBefore(const Point& point) {
  pugi::xml_node para = point.para;
  pugi::xml_node first = para.parent().insert_child_before("w:p", para);
  CopyProperties(para, first, /*keep_section=*/false);
  std::vector<pugi::xml_node> containers = ContainersOf(point);
  if (containers.empty()) {
    MoveChildren(FirstContent(para), point.before, first, pugi::xml_node());
    return first;
  }
  std::vector<pugi::xml_node> copies(containers.size());
  pugi::xml_node holder = first;
  for (size_t k = containers.size(); k-- > 0;) {
    copies[k] = CopyContainer(containers[k], holder, pugi::xml_node());
    holder = copies[k];
  }
  // The copies already stand in the new paragraph, so what came before the outermost container
  // must go in front of its copy, not at the end. The loop below does the same one level further
  // in each time.
  MoveChildren(FirstContent(para), containers.back(), first, copies.back());
  for (size_t k = containers.size() - 1; k >= 1; --k) {
    MoveChildren(FirstNonProperties(containers[k]), containers[k - 1], copies[k], copies[k - 1]);
  }
  MoveChildren(FirstNonProperties(containers[0]), point.before, copies[0], pugi::xml_node());
  // Copies left without content (the point stood at a container's start)
  // are not kept.
  for (size_t k = 0; k < copies.size() && !FirstNonProperties(copies[k]); ++k) {
    // Runs from the innermost copy outwards: removing one can leave the copy around it empty,
    // which is then removed as well. The first copy with content ends the loop, as those around it
    // hold that one.
    copies[k].parent().remove_child(copies[k]);
  }
  return first;
}

pugi::xml_node NewParagraph(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node model,
                            bool keep_section) {
  pugi::xml_node para =
      before ? parent.insert_child_before("w:p", before) : parent.append_child("w:p");
  if (model) CopyProperties(model, para, keep_section);
  return para;
}

// Finds or creates a child at its place in a fixed order. For "b" in the order "a b c d", only c
// and d count as later, and the new element goes before the first child with one of these names,
// or at the end. A list without the name itself is taken to hold later siblings only.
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
  // A child whose name is not in the list is passed over and has no say in where the new one goes.
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::find(later.begin(), later.end(), std::string_view(child.name())) != later.end()) {
      return parent.insert_child_before(name, child);
    }
  }
  return parent.append_child(name);
}

}  // namespace mervox::docs::wml
