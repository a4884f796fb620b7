// Text editing: ranges, inserting text with paragraph breaks, deleting the
// text between two points, and bold.
#include <string>
#include <unordered_set>
#include <vector>

#include "docs/docs_error.h"
#include "docs/document.h"

namespace mervox::docs {
namespace {

// Children of w:rPr that follow w:b and w:bCs in the schema's order.
constexpr char kAfterBold[] =
    "w:i w:iCs w:caps w:smallCaps w:strike w:dstrike w:outline w:shadow w:emboss w:imprint "
    "w:noProof w:snapToGrid w:vanish w:webHidden w:color w:spacing w:w w:kern w:position w:sz "
    "w:szCs w:highlight w:u w:effect w:bdr w:shd w:fitText w:vertAlign w:rtl w:cs w:em w:lang "
    "w:eastAsianLayout w:specVanish w:oMath w:rPrChange";

// "\r\n", "\r" and "\n" each end a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The result has at least one element, even for empty text, and its views point into text, so
  // they are valid only as long as it is. "a\r\nb\n" gives "a", "b" and "".
  std::vector<std::string_view> lines;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(begin, i - begin));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  lines.push_back(text.substr(begin));
  return lines;
}

pugi::xml_node RunProperties(pugi::xml_node run) {
  if (pugi::xml_node rpr = run.child("w:rPr")) return rpr;
  return run.prepend_child("w:rPr");
}

// A paragraph mark has formatting of its own, kept in a w:rPr inside w:pPr. The names passed are
// the elements that must come after it.
pugi::xml_node MarkProperties(pugi::xml_node para) {
  pugi::xml_node ppr = para.child("w:pPr");
  if (!ppr) ppr = para.prepend_child("w:pPr");
  return wml::Child(ppr, "w:rPr", "w:sectPr w:pPrChange");
}

// Off removes both elements instead of writing a false value. On also drops w:val, since an
// element left with w:val="0" would still mean off.
void SetBoldOn(pugi::xml_node rpr, bool bold) {
  if (!bold) {
    rpr.remove_child("w:b");
    rpr.remove_child("w:bCs");
    return;
  }
  pugi::xml_node b = wml::Child(rpr, "w:b", std::string("w:bCs ") + kAfterBold);
  b.remove_attribute("w:val");
  pugi::xml_node bcs = wml::Child(rpr, "w:bCs", kAfterBold);
  bcs.remove_attribute("w:val");
}

// A w:b without w:val counts as on: the missing attribute reads as "", which matches none of the
// off values. A null rpr has no w:b and gives false.
bool IsBold(pugi::xml_node rpr) {
  pugi::xml_node b = rpr.child("w:b");
  if (!b) return false;
  std::string_view val = b.attribute("w:val").value();
  return !(val == "0" || val == "false" || val == "off");
}

// Calls f(paragraph, nodes, whole paragraph) for each paragraph a range
// touches, in reading order, with the nodes of it that the range covers.
template <typename F>
void ForEachParagraph(const wml::Point& start, const wml::Point& end, F&& f) {
  // For a range from the middle of one paragraph to the middle of the third, f gets the tail of
  // the first, all of the second and the head of the third.
  for (pugi::xml_node para = start.para; para; para = wml::NextParagraph(para)) {
    wml::Point from = para == start.para ? start : wml::StartOf(para);
    wml::Point until = para == end.para ? end : wml::EndOf(para);
    bool whole = (para != start.para || !wml::ContentBefore(start)) &&
                 (para != end.para || end == wml::EndOf(para));
    f(para, wml::Between(from, until), whole);
    // Tested after the call, so that the last paragraph is handled too and a range inside one
    // paragraph gets one call.
    if (para == end.para) break;
  }
}

}  // namespace

// --- Range -------------------------------------------------------------------

Range::Range(Document* document, wml::Point start, wml::Point end, std::string bookmark_id)
    : document_(document),
      start_(start),
      end_(end),
      generation_(document->generation_),
      bookmark_id_(std::move(bookmark_id)) {}

// start_ and end_ refer to nodes in the tree, which an edit may remove. Comparing generations
// stops an outdated range before it touches them.
void Range::CheckCurrent() const {
  if (generation_ != document_->generation_) {
    Fail(kErrInvalidArgument, "The range no longer exists: the document was changed");
  }
}

std::string Range::Text() const {
  CheckCurrent();
  std::string out;
  ForEachParagraph(start_, end_,
                   [&](pugi::xml_node para, const std::vector<pugi::xml_node>& nodes, bool) {
                     if (para != start_.para) out += '\r';
                     for (pugi::xml_node node : nodes) out += wml::Text(node);
                   });
  return out;
}

void Range::SetText(std::string_view text) {
  CheckCurrent();
  // The new text looks like the first run it replaces, else like the text at
  // its start; a copy, as that run goes.
  pugi::xml_document scratch;
  pugi::xml_node model;
  for (pugi::xml_node node :
       wml::Between(start_, start_.para == end_.para ? end_ : wml::EndOf(start_.para))) {
    if (wml::Is(node, "w:r")) {
      model = node.child("w:rPr");
      break;
    }
  }
  if (!model) model = wml::FormattingAt(start_);
  pugi::xml_node rpr = model ? scratch.append_copy(model) : pugi::xml_node();

  wml::Point at = document_->DeleteSpan(start_, end_);
  Document::Span inserted = document_->InsertText(at, text, rpr);
  // Markers of the range's own bookmark that are still in the body go too. RemoveMarker is given
  // both ends of the inserted span, as either may stand right before a marker.
  if (!bookmark_id_.empty()) {
    pugi::xml_node body = document_->Body();
    for (const char* marker_name : {"w:bookmarkStart", "w:bookmarkEnd"}) {
      pugi::xml_node marker = body.find_node([&](pugi::xml_node node) {
        return wml::Is(node, marker_name) && bookmark_id_ == node.attribute("w:id").value();
      });
      if (marker) document_->RemoveMarker(marker, inserted.start, inserted.end);
    }
  }
  // The selection and this range are brought up to date by hand, so both take the generation as it
  // is after Changed. Clearing the id keeps a later SetText from looking for the bookmark again.
  document_->Changed();
  document_->selection_.generation_ = document_->generation_;
  start_ = inserted.start;
  end_ = inserted.end;
  generation_ = document_->generation_;
  bookmark_id_.clear();
}

void Range::SetBold(bool bold) {
  CheckCurrent();
  ForEachParagraph(
      start_, end_, [&](pugi::xml_node para, const std::vector<pugi::xml_node>& nodes, bool whole) {
        for (pugi::xml_node node : nodes) {
          wml::ForEachRun(node, [&](pugi::xml_node run) { SetBoldOn(RunProperties(run), bold); });
        }
        // The paragraph mark takes the formatting only when the range covers its whole paragraph;
        // bolding one word leaves it alone.
        if (whole) SetBoldOn(MarkProperties(para), bold);
      });
}

bool Range::Bold() const {
  CheckCurrent();
  // any is needed because all stays true when no run is seen: a range without content is not bold.
  // One plain run among bold ones also gives false.
  bool all = true, any = false;
  ForEachParagraph(start_, end_,
                   [&](pugi::xml_node, const std::vector<pugi::xml_node>& nodes, bool) {
                     for (pugi::xml_node node : nodes) {
                       wml::ForEachRun(node, [&](pugi::xml_node run) {
                         if (!wml::HasContent(run)) return;
                         any = true;
                         all = all && IsBold(run.child("w:rPr"));
                       });
                     }
                   });
  return any && all;
}

// --- editing -----------------------------------------------------------------

Document::Span Document::InsertText(const wml::Point& at, std::string_view text,
                                    pugi::xml_node rpr) {
  std::vector<std::string_view> lines = SplitLines(text);
  // cur is the place for the next line; start is the front of the new text, fixed at the first run
  // or break. Empty text inserts nothing, and both ends of the span are at.
  wml::Point cur = at;
  wml::Point start = at;
  bool started = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      wml::Point next = wml::SplitAfter(cur);
      if (!started) {
        start = wml::EndOf(cur.para);  // the text begins with the break
        started = true;
      }
      cur = next;
    }
    if (!lines[i].empty()) {
      pugi::xml_node run = wml::InsertRun(cur, lines[i], rpr);
      if (!started) {
        start = wml::Point{cur.para, run, cur.in};
        started = true;
      }
    }
  }
  FollowMovedNodes();
  return Span{start, cur};
}

wml::Point Document::DeleteSpan(wml::Point a, wml::Point b) {
  std::vector<pugi::xml_node> doomed;
  bool merge = a.para != b.para;
  if (!merge) {
    doomed = wml::Between(a, b);
    if (doomed.empty()) return b;  // nothing between, or the end before the start
  } else {
    // What lies between is removed as whole nodes, which needs both paragraphs under one parent.
    // The check comes before the tree is changed, so a refused range leaves the document as it
    // was.
    if (a.para.parent() != b.para.parent()) {
      Fail(kErrInvalidArgument, "A range that crosses the edge of a table cell cannot be replaced");
    }
    pugi::xml_node n = a.para.next_sibling();
    while (n && n != b.para) n = n.next_sibling();
    if (!n) return a;  // b before a
    // Three pieces go: the rest of a's paragraph, every sibling between the two, and the front of
    // b's paragraph. The two paragraphs themselves stay for the join below.
    doomed = wml::Between(a, wml::EndOf(a.para));
    for (n = a.para.next_sibling(); n != b.para; n = n.next_sibling()) doomed.push_back(n);
    for (pugi::xml_node node : wml::Between(wml::StartOf(b.para), b)) doomed.push_back(node);
  }

  // The new text goes where the range started: a mark there finds the place
  // again once the text is gone and the paragraphs are joined.
  pugi::xml_node at_parent = wml::Parent(a);
  pugi::xml_node caret = a.before ? at_parent.insert_child_before(pugi::node_pi, a.before)
                                  : at_parent.append_child(pugi::node_pi);

  // Bookmarks wholly inside go with the text; the markers of those that reach
  // outside stay, at the place of the new text.
  std::vector<pugi::xml_node> markers;
  auto is_marker = [](pugi::xml_node n) {
    return wml::Is(n, "w:bookmarkStart") || wml::Is(n, "w:bookmarkEnd");
  };
  for (pugi::xml_node n : doomed) {
    if (is_marker(n)) markers.push_back(n);
    n.find_node([&](pugi::xml_node inner) {
      if (is_marker(inner)) markers.push_back(inner);
      return false;
    });
  }
  std::unordered_set<std::string> starts, ends;
  for (pugi::xml_node m : markers) {
    (wml::Is(m, "w:bookmarkStart") ? starts : ends).insert(m.attribute("w:id").value());
  }
  std::unordered_set<size_t> kept;
  for (pugi::xml_node m : markers) {
    std::string id = m.attribute("w:id").value();
    // If the doomed nodes hold the start and end of bookmark 1 but only the end of bookmark 2,
    // both markers of 1 go and the end of 2 moves ahead of the caret.
    if (starts.count(id) && ends.count(id)) continue;
    kept.insert(m.hash_value());
    caret.parent().insert_move_before(m, caret);
  }

  // The selection keeps to live nodes: points inside what goes move to the
  // place of the new text.
  std::unordered_set<size_t> doomed_set;
  // A kept marker already has its new place; left in doomed, it would be removed from there.
  std::erase_if(doomed, [&](pugi::xml_node n) { return kept.count(n.hash_value()) > 0; });
  for (pugi::xml_node n : doomed) doomed_set.insert(n.hash_value());
  auto gone = [&](pugi::xml_node n) {
    for (; n; n = n.parent()) {
      if (doomed_set.count(n.hash_value())) return true;
    }
    return false;
  };
  // The points are picked while the nodes still exist and set only at the end, when result is
  // known. With a join, the end of a's paragraph vanishes as well.
  std::vector<wml::Point*> moved;
  for (wml::Point* p : {&selection_.start_, &selection_.end_}) {
    if (gone(wml::Parent(*p)) || (p->before && gone(p->before)) ||
        (merge && *p == wml::EndOf(a.para))) {
      moved.push_back(p);
    }
  }

  for (pugi::xml_node n : doomed) n.parent().remove_child(n);
  if (merge) {
    // What stood before a joins b's paragraph, whose mark survives.
    pugi::xml_node target = wml::FirstContent(b.para);
    // The sibling is read before the move, which changes it. The caret is part of this content and
    // travels to b's paragraph.
    for (pugi::xml_node n = wml::FirstContent(a.para); n;) {
      pugi::xml_node next = n.next_sibling();
      if (target) {
        b.para.insert_move_before(n, target);
      } else {
        b.para.append_move(n);
      }
      n = next;
    }
    for (wml::Point* p : {&selection_.start_, &selection_.end_}) {
      if (p->para == a.para) p->para = b.para;
    }
    a.para.parent().remove_child(a.para);
  }
  wml::Point result = wml::At(caret.parent(), caret.next_sibling());
  caret.parent().remove_child(caret);
  for (wml::Point* p : moved) *p = result;
  FollowMovedNodes();
  return result;
}

// A point right before the marker moves to the node after it, or to the end of the parent if there
// is none. also1 and also2 are points of the caller that need the same care.
void Document::RemoveMarker(pugi::xml_node marker, wml::Point& also1, wml::Point& also2) {
  for (wml::Point* p : {&selection_.start_, &selection_.end_, &also1, &also2}) {
    if (p->before == marker) p->before = marker.next_sibling();
  }
  marker.parent().remove_child(marker);
}

// Splitting and joining paragraphs put nodes under new parents. A point is rebuilt from the node
// it stands before; one without such a node, at the end of its parent, stays as it is.
void Document::FollowMovedNodes() {
  for (wml::Point* p : {&selection_.start_, &selection_.end_}) {
    if (p->before && p->before.parent() != wml::Parent(*p)) {
      *p = wml::At(p->before.parent(), p->before);
    }
  }
}

}  // namespace mervox::docs
