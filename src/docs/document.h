// The word-processor document model: what the document class automates, over
// real WordprocessingML files. An Application starts hidden and adds a
// Document from a template (.dotx or .docx); the document offers its
// bookmarks, ranges whose text can be replaced, a selection that moves by
// line, conversion of text to tables and their formatting, protection and
// SaveAs (always a .docx). Nothing in a template is executed: no macros, no
// field evaluation. There is no page layout, so a "line" is a paragraph.
//
// Handles (Range, Bookmark, Table) point into their document; an edit that
// removes text (Range::SetText, Selection::ConvertToTable) makes every handle
// made before it stale, and using a stale handle raises error 5 instead of
// touching freed nodes. The selection belongs to its document and follows
// the edits made through it. Everything here belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "docs/package.h"
#include "docs/wml.h"

namespace mervox::docs {

class Document;

// A stretch of the document between two points (start before end). Bold and
// text changes apply to the runs between them.
class Range {
 public:
  // The text, paragraphs ended by "\r" except the last one.
  std::string Text() const;
  // Replaces the text: "\r\n", "\r" or "\n" in text starts a new paragraph,
  // which takes the properties of the paragraph it breaks. The new text takes
  // the formatting of the first replaced run (or of the text before). A range
  // of a bookmark loses its bookmark, as the text it marked is gone. A range
  // that crosses the edge of a table cell raises 5.
  void SetText(std::string_view text);
  // Makes every run of the range bold or not; a range of whole paragraphs
  // also sets their paragraph marks, so text typed there later follows.
  void SetBold(bool bold);
  // Whether every run with text in the range is bold by direct formatting.
  bool Bold() const;

  const wml::Point& start() const { return start_; }
  const wml::Point& end() const { return end_; }

 private:
  friend class Document;
  friend class Selection;
  friend class Table;
  Range(Document* document, wml::Point start, wml::Point end, std::string bookmark_id = "");
  void CheckCurrent() const;

  Document* document_;
  wml::Point start_, end_;
  uint64_t generation_;
  std::string bookmark_id_;  // the bookmark this range marks, if any
};

class Bookmark {
 public:
  const std::string& Name() const { return name_; }
  // The text between the bookmark's start and end.
  docs::Range Range() const;
  // Makes the bookmark's range the document's selection.
  void Select() const;

 private:
  friend class Document;
  Bookmark(Document* document, std::string name, std::string id);
  Document* document_;
  std::string name_;
  std::string id_;
};

// Table.AutoFormat's arguments, with the word processor's defaults.
struct AutoFormatOptions {
  int format = 0;  // 0 (no formatting) to 42
  bool apply_borders = true;
  bool apply_shading = true;
  bool apply_font = true;
  bool apply_color = true;
  bool apply_heading_rows = true;
  bool apply_last_row = false;
  bool apply_first_column = true;
  bool apply_last_column = false;
  bool auto_fit = true;
};

enum class AutoFit { kContent = 1 };  // wdAutoFitContent
enum class Unit { kLine = 5 };        // wdLine

class Table {
 public:
  int RowCount() const;
  // The cells of a row (rows may differ: a table that grew by merging keeps
  // each row's own cells). row counts from 1; out of range raises 9.
  int CellCount(int row) const;
  // The range of cell (row, column), both counted from 1; out of range raises 9.
  docs::Range Cell(int row, int column) const;
  // Column widths from the cells' contents, within the text width.
  void AutoFitBehavior(AutoFit behavior);
  // Format 0 removes borders and shading; formats 1 to 42 give a grid with
  // borders (apply_borders) and a heading row (apply_heading_rows) that is
  // shaded (apply_shading; in colour with apply_color) and bold (apply_font,
  // which also makes the last row and the first and last columns bold when
  // those are asked for). Any other format raises 5. The apply_* flags are
  // recorded in the table's look; auto_fit fits the columns to the contents.
  void AutoFormat(const AutoFormatOptions& options);

  pugi::xml_node node() const;

 private:
  friend class Selection;
  Table(Document* document, pugi::xml_node table);
  void CheckCurrent() const;
  pugi::xml_node Row(int row) const;
  docs::Range CellRange(pugi::xml_node tc) const;
  // Rebuilds the grid from the cells' widths, so rows of different cell
  // counts share one grid (cells span grid columns).
  void RebuildGrid();

  Document* document_;
  pugi::xml_node table_;
  uint64_t generation_;
};

class Selection {
 public:
  // Collapses the selection to its end and moves it to the start of the next
  // line: the next paragraph in the cell, else the cell below, else the first
  // paragraph after the table; in the body the next paragraph. Returns 1, or
  // 0 when there is no line below (the selection stays collapsed at its end).
  int MoveDown(Unit unit);
  // Collapses the selection to the end of the line that holds its end.
  void EndOf(Unit unit);
  // Breaks the paragraph at the selection's start; the selection grows to
  // take in the new paragraph mark before it (the text before the break
  // stays out).
  void InsertParagraphBefore();
  // Inserts text at the selection's end (line breaks as in Range::SetText);
  // the selection grows to take in the new text.
  void InsertAfter(std::string_view text);
  // Turns the paragraphs that the selection touches into a table, one row
  // each, cells split at separator (rows padded to the widest); columns share
  // the text width. A table directly above takes the rows in (one table
  // results), and a paragraph always follows the table. The selection becomes
  // the table, which is returned. A selection holding a table, or an empty
  // separator, raises 5.
  Table ConvertToTable(std::string_view separator);

  docs::Range Range() const;
  // Selects from start to end, points of this document with start first.
  void SetRange(wml::Point start, wml::Point end);

 private:
  friend class Document;
  friend class Bookmark;
  friend class Range;
  explicit Selection(Document* document);
  void CheckCurrent() const;

  Document* document_;
  wml::Point start_, end_;
  uint64_t generation_ = 0;
};

// The limits on the parts a document reads as XML (the content types, the
// relationships, the main part and the settings), besides those of Package.
inline constexpr uint64_t kMaxXmlPartBytes = uint64_t{16} << 20;
inline constexpr int kMaxNesting = 256;  // levels of elements

class Document {
 public:
  // A new document from the template at path: a WordprocessingML document or
  // template package. A missing file raises 53, an unreadable one 75, one
  // that is not such a package (or one with macros), or one past the limits
  // of Package::Read or those above, 321.
  static std::unique_ptr<Document> FromTemplate(const std::string& path);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Bookmarks of the main text; names compare without regard to case.
  bool BookmarkExists(std::string_view name) const;
  // The bookmark, or error 5 when there is none of that name.
  docs::Bookmark Bookmark(std::string_view name);
  std::vector<std::string> BookmarkNames() const;

  docs::Selection& Selection() { return selection_; }

  // Protects the document: 0 allows only tracked changes, 1 only comments, 2
  // only filling in forms, 3 only reading. Any other type raises 5.
  void Protect(int type);
  // The protection type in force, -1 when none.
  int ProtectionType() const;

  // Writes the document as a .docx at path, replacing a file there (see
  // Package::Write for the errors). The document stays open.
  void SaveAs(const std::string& path);

  pugi::xml_node Body() const;
  const pugi::xml_document& Xml() const { return main_; }
  const pugi::xml_document& Settings() const { return settings_; }

 private:
  friend class Range;
  friend class Bookmark;
  friend class Selection;
  friend class Table;
  Document();
  // The bookmark's start and end markers (end empty when it has none).
  pugi::xml_node BookmarkStart(std::string_view name) const;
  pugi::xml_node BookmarkEnd(pugi::xml_node start) const;
  docs::Range BookmarkRange(pugi::xml_node start);
  void Changed() { ++generation_; }

  // Text editing (editing.cc). InsertText puts text at a point and returns
  // where the new text starts and ends; DeleteSpan removes what lies between
  // two points (merging paragraphs) and returns the point where it was.
  // Both keep the selection on live nodes.
  struct Span {
    wml::Point start, end;
  };
  Span InsertText(const wml::Point& at, std::string_view text, pugi::xml_node rpr);
  wml::Point DeleteSpan(wml::Point a, wml::Point b);
  // Removes a zero-width marker; points before it move past it.
  void RemoveMarker(pugi::xml_node marker, wml::Point& also1, wml::Point& also2);
  // Points whose node moved to another paragraph follow it.
  void FollowMovedNodes();
  // The width text may take in a container (body or cell), in twips.
  int TextWidth(pugi::xml_node container) const;

  Package package_;
  std::string main_name_;      // "word/document.xml"
  std::string settings_name_;  // "" when the package has no settings part
  pugi::xml_document main_;
  pugi::xml_document settings_;
  pugi::xml_document content_types_;
  uint64_t generation_ = 1;
  docs::Selection selection_;
};

// The word processor: starts hidden, holds the documents it added and ends
// with Quit, which closes them unsaved. After Quit every call raises 91.
class Application {
 public:
  Application() = default;
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Documents.Add(Template): a new document from the template (see
  // Document::FromTemplate for the errors); it becomes the active document.
  Document& AddDocument(const std::string& template_path);
  // The active document's selection; 91 when no document is open.
  docs::Selection& Selection();
  // Closes every document without saving.
  void Quit();
  bool HasQuit() const { return quit_; }

 private:
  void CheckRunning() const;
  bool visible_ = false;
  bool quit_ = false;
  std::vector<std::unique_ptr<Document>> documents_;
};

}  // namespace mervox::docs
