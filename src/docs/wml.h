// WordprocessingML helpers over pugixml nodes of a main document part: the
// element names used, points in paragraphs (also inside their inline
// containers), paragraph text, run making and paragraph splitting. Every
// function works on nodes of one document and keeps the document well-formed
// WordprocessingML; none removes a node unless it says so. Tree walks are
// loops, not recursion, so no depth of nesting exhausts the stack. No state.
#pragma once

#include <functional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::docs::wml {

inline constexpr char kNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A place in a paragraph between two children of the paragraph or of an
// inline container in it that holds text (a hyperlink, a content control's
// content, a tracked insertion, a simple field, a smart tag, custom XML, a
// bidirectional span), never inside a run: before `before`, a child of the
// container, or at the container's end when empty. `in` is that container,
// empty when the point lies among the paragraph's own children.
struct Point {
  pugi::xml_node para;
  pugi::xml_node before;
  pugi::xml_node in;
  friend bool operator==(const Point&, const Point&) = default;
};

// Whether node is an element of that qualified name ("w:p").
inline bool Is(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

// The node whose children the point lies between: its container or paragraph.
inline pugi::xml_node Parent(const Point& point) { return point.in ? point.in : point.para; }
// Whether a point may lie among the children of node inside a paragraph.
bool HoldsPoints(pugi::xml_node node);
// The point before `before` (a child of parent, or empty for parent's end),
// where parent is a paragraph or a container that HoldsPoints.
Point At(pugi::xml_node parent, pugi::xml_node before);

// The first child of para that is not its properties (empty when none).
pugi::xml_node FirstContent(pugi::xml_node para);
// The point at the start / end of para.
inline Point StartOf(pugi::xml_node para) { return Point{para, FirstContent(para), {}}; }
inline Point EndOf(pugi::xml_node para) { return Point{para, pugi::xml_node(), {}}; }

// The nodes wholly between two points of one paragraph, in reading order:
// the largest ones, so a container that a point lies in is never among them,
// only the children of it on the other side of the point. Properties (w:pPr,
// w:sdtPr, ...) are never among them. Empty when b stands before a.
std::vector<pugi::xml_node> Between(const Point& a, const Point& b);

// The text of a node (paragraph, run, cell, table): text runs as written, a
// tab as "\t", a line break as "\v", paragraphs ended by "\r" when
// paragraph_marks; deleted text left out.
std::string Text(pugi::xml_node node, bool paragraph_marks = false);
// Whether node holds a run with anything but its properties (text, a tab, a
// picture...), or is such a run.
bool HasContent(pugi::xml_node node);
// Whether anything with content stands in point's paragraph before it.
bool ContentBefore(const Point& point);
// Calls f on every run at or below node, in reading order, leaving out
// deleted text (w:del, w:moveFrom) and properties.
void ForEachRun(pugi::xml_node node, const std::function<void(pugi::xml_node)>& f);

// The next / previous paragraph of the body in reading order (into tables
// and out of them), empty when there is none.
pugi::xml_node NextParagraph(pugi::xml_node node);
pugi::xml_node PreviousParagraph(pugi::xml_node node);
// The paragraph a node belongs to (itself when it is one), empty when none.
pugi::xml_node EnclosingParagraph(pugi::xml_node node);

// The run properties that new text at point takes: those of the run before
// it among its container's children, else of the run after it there; else
// the same one level up (around the container), up to the paragraph's own
// runs; else those of the paragraph mark. Empty when there are none.
pugi::xml_node FormattingAt(const Point& point);

// Inserts a run of text at point (before point.before, in its container)
// and returns it. "\t"
// becomes a tab, "\v" a line break, "\f" a page break; other control
// characters, U+FFFE and U+FFFF are left out and invalid UTF-8 becomes U+FFFD.
// rpr (may be empty) is copied as its properties.
pugi::xml_node InsertRun(const Point& point, std::string_view text, pugi::xml_node rpr);

// Splits point's paragraph at point. SplitAfter keeps the first part in the
// paragraph and moves the rest into a new paragraph after it, which takes the
// paragraph mark (and so a section break); it returns the point at the start
// of the moved part. SplitBefore moves the first part into a new paragraph
// before it and returns that paragraph. Both copy the paragraph properties.
// A container the point lies in is split too: the new paragraph gets a copy
// of it (its attributes and properties, a fresh w:id) holding the moved part.
Point SplitAfter(const Point& point);
pugi::xml_node SplitBefore(const Point& point);

// A new paragraph inserted before `before` in parent (appended when empty),
// with a copy of the properties of model (may be empty), without a section
// break unless keep_section.
pugi::xml_node NewParagraph(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node model,
                            bool keep_section);

// The child of parent named name, made when missing. It is placed before the
// first child whose name is in later_siblings (a list of names separated by
// blanks), else appended, so that the schema's order of children holds. When
// the list holds name itself (a whole order of children, like kTblPrOrder),
// only the names after it count.
pugi::xml_node Child(pugi::xml_node parent, const char* name, std::string_view later_siblings = "");

// The children of table, row and cell properties in the schema's order.
inline constexpr char kTblPrOrder[] =
    "w:tblStyle w:tblpPr w:tblOverlap w:bidiVisual w:tblStyleRowBandSize w:tblStyleColBandSize "
    "w:tblW w:jc w:tblCellSpacing w:tblInd w:tblBorders w:shd w:tblLayout w:tblCellMar w:tblLook "
    "w:tblCaption w:tblDescription w:tblPrChange";
inline constexpr char kTrPrOrder[] =
    "w:cnfStyle w:divId w:gridBefore w:gridAfter w:wBefore w:wAfter w:cantSplit w:trHeight "
    "w:tblHeader w:tblCellSpacing w:jc w:hidden w:ins w:del w:trPrChange";
inline constexpr char kTcPrOrder[] =
    "w:cnfStyle w:tcW w:gridSpan w:hMerge w:vMerge w:tcBorders w:shd w:noWrap w:tcMar "
    "w:textDirection w:tcFitText w:vAlign w:hideMark w:headers w:cellIns w:cellDel w:cellMerge "
    "w:tcPrChange";

}  // namespace mervox::docs::wml
