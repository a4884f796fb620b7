// Text helpers of module general: quoting for SQL, encoding for HTML, and the
// small shaping functions of the cipher and the card check.
#include <string>
#include <string_view>

#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::general {
namespace {

// Byte length of the UTF-8 sequence that starts at s[i] (1 for a stray byte).
size_t SequenceLength(std::string_view s, size_t i) {
  unsigned char lead = static_cast<unsigned char>(s[i]);
  size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (i + length > s.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

void AppendEntity(std::string& out, int code) {
  out += "&#";
  out += std::to_string(code);
  out += ';';
}

}  // namespace

std::string HtmlEncode(const std::string& text) {
  // A UTF-8 no-break space read as ANSI text arrives as these two characters.
  const std::string source = text::Replace(text, "\u00C2\u00A0", " ");
  std::string out;
  out.reserve(source.size() + source.size() / 8);
  for (size_t i = 0; i < source.size();) {
    size_t length = SequenceLength(source, i);
    std::string_view character(source.data() + i, length);
    unsigned char lead = static_cast<unsigned char>(source[i]);
    int code = lead < 0x80 ? lead : text::Asc(character);
    switch (code) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        // A character the code page lacks reads as "?" (63) and so is kept as it is.
        if (code < 32 || code > 127) {
          AppendEntity(out, code);
        } else {
          out.append(character);
        }
    }
    i += length;
  }
  return out;
}

std::string SqlQuote(const std::string& text) { return text::Replace(text, "'", "''"); }

std::string SqlLiteral(const std::string& text) { return "'" + SqlQuote(text) + "'"; }

std::string DigitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string RepeatKeyToLength(const std::string& text, const std::string& key) {
  if (key.empty()) Raise(kErrInvalidArgument);
  size_t copies = text::Len(text) / text::Len(key) + 1;
  std::string result;
  result.reserve(copies * key.size());
  for (size_t k = 0; k < copies; ++k) result += key;
  return result;
}

bool BitTest(int16_t mask, int16_t bit) { return (mask & bit) != 0; }

bool IsValidEmail(const std::string& email) {
  if (email.empty()) return false;
  size_t at = email.find('@');
  if (at == std::string::npos || at == 0) return false;
  if (email.find('.', at) == std::string::npos) return false;
  size_t after_last_stop = text::Len(std::string_view(email).substr(email.rfind('.') + 1));
  return after_last_stop == 2 || after_last_stop == 3;
}

}  // namespace mervox::general
