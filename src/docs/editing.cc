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

pugi::xml_node MarkProperties(pugi::xml_node para) {
  pugi::xml_node ppr = para.child("w:pPr");
  if (!ppr) ppr = para.prepend_child("w:pPr");
  return wml::Child(ppr, "w:rPr", "w:sectPr w:pPrChange");
}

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

bool IsBold(pugi::xml_node rpr) {
  pugi::xml_node b = rpr.child("w:b");
  if (!b) return false;
  std::string_view val = b.attribute("w:val").value();
  return !(val == "0" || val == "false" || val == "off");
}

// Calls f on every run at or below node.
template <typename F>
void ForEachRun(pugi::xml_node node, F&& f) {
  if (wml::Is(node, "w:r")) {
    f(node);
    return;
  }
  if (wml::Is(node, "w:pPr") || wml::Is(node, "w:del") || wml::Is(node, "w:moveFrom")) return;
  for (pugi::xml_node child : node.children()) ForEachRun(child, f);
}

// Calls f(paragraph, first child, end child, whole paragraph) for each
// paragraph a range touches, in reading order.
template <typename F>
void ForEachParagraph(const wml::Point& start, const wml::Point& end, F&& f) {
  for (pugi::xml_node para = start.para; para; para = wml::NextParagraph(para)) {
    pugi::xml_node from = para == start.para ? start.before : wml::FirstContent(para);
    pugi::xml_node until = para == end.para ? end.before : pugi::xml_node();
    bool whole =
        (para != start.para || !wml::ContentBefore(start)) && (para != end.para || !end.before);
    f(para, from, until, whole);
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

void Range::CheckCurrent() const {
  if (generation_ != document_->generation_) {
    Fail(kErrInvalidArgument, "The range no longer exists: the document was changed");
  }
}

std::string Range::Text() const {
  CheckCurrent();
  std::string out;
  ForEachParagraph(
      start_, end_, [&](pugi::xml_node para, pugi::xml_node from, pugi::xml_node until, bool) {
        if (para != start_.para) out += '\r';
        for (pugi::xml_node child = from; child && child != until; child = child.next_sibling()) {
          out += wml::Text(child);
        }
      });
  return out;
}

void Range::SetText(std::string_view text) {
  CheckCurrent();
  // The new text looks like the first run it replaces, else like the text at
  // its start; a copy, as that run goes.
  pugi::xml_document scratch;
  pugi::xml_node model;
  for (pugi::xml_node child = start_.before; child && child != end_.before && !model;
       child = child.next_sibling()) {
    if (wml::Is(child, "w:r")) model = child.child("w:rPr");
  }
  if (!model) model = wml::FormattingAt(start_);
  pugi::xml_node rpr = model ? scratch.append_copy(model) : pugi::xml_node();

  wml::Point at = document_->DeleteSpan(start_, end_);
  Document::Span inserted = document_->InsertText(at, text, rpr);
  if (!bookmark_id_.empty()) {
    pugi::xml_node body = document_->Body();
    for (const char* marker_name : {"w:bookmarkStart", "w:bookmarkEnd"}) {
      pugi::xml_node marker = body.find_node([&](pugi::xml_node node) {
        return wml::Is(node, marker_name) && bookmark_id_ == node.attribute("w:id").value();
      });
      if (marker) document_->RemoveMarker(marker, inserted.start, inserted.end);
    }
  }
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
      start_, end_,
      [&](pugi::xml_node para, pugi::xml_node from, pugi::xml_node until, bool whole) {
        for (pugi::xml_node child = from; child && child != until; child = child.next_sibling()) {
          ForEachRun(child, [&](pugi::xml_node run) { SetBoldOn(RunProperties(run), bold); });
        }
        if (whole) SetBoldOn(MarkProperties(para), bold);
      });
}

bool Range::Bold() const {
  CheckCurrent();
  bool all = true, any = false;
  ForEachParagraph(
      start_, end_, [&](pugi::xml_node, pugi::xml_node from, pugi::xml_node until, bool) {
        for (pugi::xml_node child = from; child && child != until; child = child.next_sibling()) {
          ForEachRun(child, [&](pugi::xml_node run) {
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
        start = wml::Point{cur.para, run};
        started = true;
      }
    }
  }
  FollowMovedNodes();
  return Span{start, cur};
}

wml::Point Document::DeleteSpan(wml::Point a, wml::Point b) {
  wml::Point result = b;
  std::vector<pugi::xml_node> doomed;
  bool merge = a.para != b.para;
  if (!merge) {
    bool reached = !b.before;
    for (pugi::xml_node n = a.before; n && n != b.before; n = n.next_sibling()) doomed.push_back(n);
    for (pugi::xml_node n = a.before; n && !reached; n = n.next_sibling()) reached = n == b.before;
    if (!reached) doomed.clear();  // the end stands before the start: nothing between
    if (doomed.empty()) return result;
  } else {
    if (a.para.parent() != b.para.parent()) {
      Fail(kErrInvalidArgument, "A range that crosses the edge of a table cell cannot be replaced");
    }
    pugi::xml_node n = a.para.next_sibling();
    while (n && n != b.para) n = n.next_sibling();
    if (!n) return a;  // b before a
    for (n = a.before; n; n = n.next_sibling()) doomed.push_back(n);
    for (n = a.para.next_sibling(); n != b.para; n = n.next_sibling()) doomed.push_back(n);
    for (n = wml::FirstContent(b.para); n && n != b.before; n = n.next_sibling())
      doomed.push_back(n);
  }

  // Bookmarks wholly inside go with the text; the markers of those that reach
  // outside stay, at the point of deletion.
  std::vector<pugi::xml_node> markers;
  auto collect = [&](pugi::xml_node n, auto&& self) -> void {
    if (wml::Is(n, "w:bookmarkStart") || wml::Is(n, "w:bookmarkEnd")) markers.push_back(n);
    for (pugi::xml_node child : n.children()) self(child, self);
  };
  for (pugi::xml_node n : doomed) collect(n, collect);
  std::unordered_set<std::string> starts, ends;
  for (pugi::xml_node m : markers) {
    (wml::Is(m, "w:bookmarkStart") ? starts : ends).insert(m.attribute("w:id").value());
  }
  std::unordered_set<size_t> kept;
  for (pugi::xml_node m : markers) {
    std::string id = m.attribute("w:id").value();
    if (starts.count(id) && ends.count(id)) continue;
    kept.insert(m.hash_value());
    if (b.before) {
      b.para.insert_move_before(m, b.before);
    } else {
      b.para.append_move(m);
    }
  }

  // The selection keeps to live nodes: points inside what goes move to the
  // point of deletion.
  std::unordered_set<size_t> doomed_set;
  std::erase_if(doomed, [&](pugi::xml_node n) { return kept.count(n.hash_value()) > 0; });
  for (pugi::xml_node n : doomed) doomed_set.insert(n.hash_value());
  auto gone = [&](pugi::xml_node n) {
    for (; n; n = n.parent()) {
      if (doomed_set.count(n.hash_value())) return true;
    }
    return false;
  };
  for (wml::Point* p : {&selection_.start_, &selection_.end_}) {
    if (gone(p->para) || (p->before && gone(p->before))) {
      *p = result;
    } else if (merge && p->para == a.para && !p->before) {
      *p = result;
    }
  }

  for (pugi::xml_node n : doomed) n.parent().remove_child(n);
  if (merge) {
    // What stood before a joins b's paragraph, whose mark survives.
    pugi::xml_node target = wml::FirstContent(b.para);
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
  FollowMovedNodes();
  return result;
}

void Document::RemoveMarker(pugi::xml_node marker, wml::Point& also1, wml::Point& also2) {
  for (wml::Point* p : {&selection_.start_, &selection_.end_, &also1, &also2}) {
    if (p->before == marker) p->before = marker.next_sibling();
  }
  marker.parent().remove_child(marker);
}

void Document::FollowMovedNodes() {
  for (wml::Point* p : {&selection_.start_, &selection_.end_}) {
    if (p->before && p->before.parent() != p->para) p->para = p->before.parent();
  }
}

}  // namespace mervox::docs
