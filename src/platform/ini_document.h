// IniDocument: the text of an initialisation file as its lines, read and changed
// with the rules of the Windows profile functions. Section and key names compare
// without regard to case; blanks around names and values are trimmed; one pair
// of surrounding quotes ("" or '') is removed from a value; lines whose first
// non-blank character is ";" are comments; the first section of a name and the
// first key of a name in it win. Lines the rules do not touch are kept as they
// were. Plain data: not thread-safe, copy freely.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::platform {

class IniDocument {
 public:
  // Reads UTF-8 text with CR LF, LF or CR line ends.
  static IniDocument Parse(std::string_view text);

  // Every line followed by CR LF ("" for no lines).
  std::string Text() const;

  // The value of key in the first section named section, or nullopt.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Writes "key=value" over the first such key of the first such section, or
  // after the last entry of that section, or in a new section at the end.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key from every section of that name; false when there was none.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines; false when none.
  bool RemoveSection(std::string_view section);

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    std::string raw;
    Kind kind = Kind::kOther;
    std::string name;   // section or key name, trimmed
    std::string value;  // entries: trimmed, quotes removed
  };
  static Line Classify(std::string raw);
  // Index of the first line of the first section named section, or npos.
  size_t FindSection(std::string_view section, size_t from = 0) const;
  // One past the last line of the section whose header is at index header.
  size_t SectionEnd(size_t header) const;

  std::vector<Line> lines_;
};

// Blanks (spaces and tabs) off both ends.
std::string TrimBlanks(std::string_view s);

}  // namespace mervox::platform
