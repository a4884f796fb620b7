// LineWriter: the text of a form as a builder writes it, in lines that end in
// CR LF (the line end of every emitted form) and pieces that do not. It knows
// no HTML; the rows and cells are the builders' own. Used by one call at a time.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace mervox::forms {

class LineWriter {
 public:
  // text and CR LF.
  LineWriter& Line(std::string_view text) {
    out_.append(text).append("\r\n");
    return *this;
  }
  // text without a line end (a row that ends its own lines, or a piece that
  // the next one continues).
  LineWriter& Add(std::string_view text) {
    out_.append(text);
    return *this;
  }
  // CR LF alone: an empty line, or the end of what Add began.
  LineWriter& EndLine() { return Add("\r\n"); }

  const std::string& text() const { return out_; }
  // The text written; the writer is empty afterwards.
  std::string Take() {
    std::string text = std::move(out_);
    out_.clear();
    return text;
  }

 private:
  std::string out_;
};

}  // namespace mervox::forms
