// The keyed text encoder: hexadecimal form under a repeated key, and the
// odd/even shuffle of that form.
#include "mervox/digests/encoder.h"

#include <string>

#include "mervox/error.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// Positions and lengths are 16-bit: 32767 units or more do not fit the count.
constexpr size_t kMaxUnits = 32766;

void CheckLength(size_t units) {
  if (units > kMaxUnits) Raise(kErrOverflow);
}

// The caller's key, doubled in place as positions beyond its length are asked
// for. Doubling keeps every character where it was, so the code at a position is
// that of the original key repeated.
class KeyCursor {
 public:
  explicit KeyCursor(std::string& key)
      : key_(key), codes_(text::ToWindows1252(key)), units_(codes_.size()) {}

  int CodeAt(int64_t position) {
    if (position < 1 || codes_.empty()) Raise(kErrInvalidArgument);
    while (units_ < static_cast<size_t>(position)) {
      key_ += key_;
      units_ *= 2;
    }
    return static_cast<unsigned char>(codes_[static_cast<size_t>(position - 1) % codes_.size()]);
  }

 private:
  std::string& key_;
  const std::string codes_;  // one code per unit of the key as given
  size_t units_;             // units of the key as it stands now
};

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  Raise(kErrTypeMismatch);
}

}  // namespace

std::string Encoder::fGetKeyMod(int16_t& position, std::string& key) const {
  return std::to_string(KeyCursor(key).CodeAt(position));
}

std::string Encoder::fMakeHex(std::string& str, std::string& sKey) const {
  if (sKey.empty()) return "";
  const std::string codes = text::ToWindows1252(str);
  CheckLength(codes.size());
  static constexpr char kDigits[] = "0123456789ABCDEF";
  KeyCursor key(sKey);
  std::string hex;
  hex.reserve(codes.size() * 2);
  for (size_t i = 0; i < codes.size(); ++i) {
    int sum =
        (static_cast<unsigned char>(codes[i]) + key.CodeAt(static_cast<int64_t>(i) + 1)) & 0xFF;
    hex += kDigits[sum >> 4];
    hex += kDigits[sum & 0xF];
  }
  return hex;
}

std::string Encoder::fMakeStr(std::string& str, std::string& sKey) const {
  if (sKey.empty()) return "";
  const std::u16string units = text::ToUtf16(str);
  CheckLength(units.size());
  KeyCursor key(sKey);
  std::string codes;
  codes.reserve(units.size() / 2 + 1);
  for (size_t i = 0; i < units.size(); i += 2) {
    int h = HexDigit(units[i]);
    if (i + 1 < units.size()) h = h * 16 + HexDigit(units[i + 1]);
    int code = (h - key.CodeAt(static_cast<int64_t>(i / 2) + 1)) & 0xFF;
    codes += static_cast<char>(code);
  }
  return text::FromWindows1252(codes);
}

std::string Encoder::fSplitInfo(std::string& str) const {
  const std::u16string units = text::ToUtf16(str);
  CheckLength(units.size());
  std::u16string odd, even;
  odd.reserve(units.size() / 2 + 1);
  even.reserve(units.size() / 2);
  for (size_t i = 0; i < units.size(); ++i) (i % 2 == 0 ? odd : even) += units[i];
  return text::ToUtf8(odd + even);
}

std::string Encoder::fZipInfo(std::string& str) const {
  const std::u16string units = text::ToUtf16(str);
  CheckLength(units.size());
  const size_t first = (units.size() + 1) / 2;  // the odd positions come first
  std::u16string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    out += i % 2 == 0 ? units[i / 2] : units[first + i / 2];
  }
  return text::ToUtf8(out);
}

std::string Encoder::fEncrypt(std::string& str, std::string& sKey) const {
  std::string hex = fMakeHex(str, sKey);
  return fSplitInfo(hex);
}

Variant Encoder::fDecrypt(std::string& str, std::string& sKey) const {
  std::string hex = fZipInfo(str);
  return Variant(fMakeStr(hex, sKey));
}

}  // namespace mervox
