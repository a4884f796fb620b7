// Initialisation-file lines and the profile functions' rules over them.
#include "platform/ini_document.h"

#include "mervox/text.h"

namespace mervox::platform {
namespace {

constexpr size_t kNone = std::string::npos;

std::string StripQuotes(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

IniDocument::Line IniDocument::Classify(std::string raw) {
  Line line;
  const std::string trimmed = TrimBlanks(raw);
  if (!trimmed.empty() && trimmed.front() == '[') {
    line.kind = Kind::kSection;
    size_t close = trimmed.find(']');
    line.name = TrimBlanks(std::string_view(trimmed).substr(1, close == kNone ? kNone : close - 1));
  } else if (!trimmed.empty() && trimmed.front() != ';') {
    size_t eq = trimmed.find('=');
    if (eq != kNone) {
      line.kind = Kind::kEntry;
      line.name = TrimBlanks(std::string_view(trimmed).substr(0, eq));
      line.value = StripQuotes(TrimBlanks(std::string_view(trimmed).substr(eq + 1)));
    }
  }
  line.raw = std::move(raw);
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == kNone) end = text.size();
    doc.lines_.push_back(Classify(std::string(text.substr(start, end - start))));
    bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  return doc;
}

std::string IniDocument::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

size_t IniDocument::FindSection(std::string_view section, size_t from) const {
  const std::string name = TrimBlanks(section);
  for (size_t i = from; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && text::EqualsNoCase(lines_[i].name, name)) return i;
  }
  return kNone;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const std::string name = TrimBlanks(key);
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (lines_[i].kind == Kind::kEntry && text::EqualsNoCase(lines_[i].name, name)) {
      return lines_[i].value;
    }
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = TrimBlanks(key);
  Line entry = Classify(name + "=" + std::string(value));
  size_t header = FindSection(section);
  if (header == kNone) {
    if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) lines_.push_back(Line{});
    lines_.push_back(Classify("[" + TrimBlanks(section) + "]"));
    lines_.push_back(std::move(entry));
    return;
  }
  size_t end = SectionEnd(header);
  size_t last = header;  // the header or the last line of the section that is not blank
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kEntry && text::EqualsNoCase(lines_[i].name, name)) {
      lines_[i] = std::move(entry);
      return;
    }
    if (!TrimBlanks(lines_[i].raw).empty()) last = i;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(entry));
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  const std::string name = TrimBlanks(key);
  bool removed = false;
  for (size_t header = FindSection(section); header != kNone;
       header = FindSection(section, header + 1)) {
    for (size_t i = header + 1; i < SectionEnd(header);) {
      if (lines_[i].kind == Kind::kEntry && text::EqualsNoCase(lines_[i].name, name)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      } else {
        ++i;
      }
    }
  }
  return removed;
}

bool IniDocument::RemoveSection(std::string_view section) {
  bool removed = false;
  for (size_t header = FindSection(section); header != kNone; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    removed = true;
  }
  return removed;
}

}  // namespace mervox::platform
