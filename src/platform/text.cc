// Text helpers: UTF-8 / UTF-16, VB's string functions, Windows-1252, case mapping.
#include "mervox/text.h"

#include <algorithm>

#include "mervox/error.h"
#include "platform/case_table.h"

namespace mervox {

namespace internal {

namespace {

// Binary search over runs that must be sorted by first and must not overlap. With a run of first
// 0x100, last 0x12E, stride 2 and delta 1, 0x102 gives 0x103, while 0x103 is off the stride and
// comes back unchanged.
char32_t Lookup(const CaseRun* runs, size_t size, char32_t cp) {
  // The last run whose first is <= cp.
  const CaseRun* end = runs + size;
  const CaseRun* it =
      std::upper_bound(runs, end, cp, [](char32_t c, const CaseRun& r) { return c < r.first; });
  // cp lies below the first run, or the table is empty; stepping back from here would leave the
  // array.
  if (it == runs) return cp;
  --it;
  if (cp > it->last || (cp - it->first) % it->stride != 0) return cp;
  // Signed 64-bit arithmetic lets a negative delta lower the code point without unsigned
  // wrap-around.
  return static_cast<char32_t>(static_cast<int64_t>(cp) + it->delta);
}

}  // namespace

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  return Lookup(kUpperRuns, kUpperRunsSize, cp);
}

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  return Lookup(kLowerRuns, kLowerRunsSize, cp);
}

}  // namespace internal

namespace text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at s[i], advancing i. An invalid sequence (its maximal
// valid prefix, or a single bad byte) reads as U+FFFD; valid tells which.
char32_t Decode(std::string_view s, size_t& i, bool* valid = nullptr) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // The caller guarantees i < s.size(). The lead byte is consumed whatever it is, so loops over
  // Decode advance even on bad input.
  unsigned char b0 = byte(i++);
  if (valid) *valid = true;
  if (b0 < 0x80) return b0;
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F;
    // The narrowed second-byte ranges refuse overlong forms and values past U+10FFFF: E0 9F BF
    // would be 0x7FF, which fits two bytes, F0 8F BF BF would be 0xFFFF, and F4 90 80 80 would be
    // 0x110000.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Stray continuation bytes, the overlong leads C0 and C1, and F5 to FF end up here, each read
    // as one U+FFFD.
    if (valid) *valid = false;
    return kReplacement;
  }
  for (int k = 0; k < need; ++k) {
    // Input that ends inside a sequence gives one U+FFFD for the whole prefix: a final E2 82 is
    // one character, not two.
    if (i >= s.size()) {
      if (valid) *valid = false;
      return kReplacement;
    }
    unsigned char b = byte(i);
    unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
    if (b < min || b > max) {
      if (valid) *valid = false;
      return kReplacement;  // the bad byte starts the next sequence
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Encodes without checking, so a surrogate must not be passed in: Decode does not produce one, and
// ToUtf8 replaces lone ones first. U+00E9 becomes C3 A9.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// f sees U+FFFD for a bad sequence, so the result is repaired as well as mapped. It can outgrow
// the reserve, since one bad byte becomes three.
template <typename F>
std::string MapCodePoints(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) Append(out, f(Decode(s, i)));
  return out;
}

// Keeps the number of UTF-16 units, because InStr reports a position found in the folded text as a
// position in the original.
std::u16string Folded(std::string_view s) {
  std::u16string u = ToUtf16(s);
  // Simple mappings never leave the BMP nor enter it, so units map one to one.
  for (size_t i = 0; i < u.size(); ++i) {
    char16_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 &&
        u[i + 1] <= 0xDFFF) {
      // D801 DC00 joins to 0x10000 + (1 << 10) + 0 = 0x10400. A fold result below 0x10000 would
      // wrap in the subtraction that follows.
      char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      cp = internal::FoldCase(cp) - 0x10000;
      u[i] = static_cast<char16_t>(0xD800 + (cp >> 10));
      u[i + 1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      ++i;
    } else if (c < 0xD800 || c > 0xDFFF) {
      u[i] = static_cast<char16_t>(internal::FoldCase(c));
    }
  }
  return u;
}

// Windows-1252 0x80..0x9F; the five undefined codes map to the C1 controls.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t From1252(unsigned char b) { return b >= 0x80 && b <= 0x9F ? kHigh1252[b - 0x80] : b; }

// The Windows-1252 code of a code point, or 63 when it has none.
int To1252(char32_t cp) {
  // 0x80..0x9F is left to the table, so U+0081 finds itself there but U+0080, whose slot holds
  // U+20AC, becomes "?". All 256 byte values survive From1252 followed by To1252, which the
  // profile code needs when it reads a file and writes it back.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k) {
    if (kHigh1252[k] == cp) return 0x80 + k;
  }
  return '?';
}

}  // namespace

std::string MakeValidUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return MapCodePoints(bytes, [](char32_t c) { return c; });
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    // Decode sets this before it can return. The decoded value would not do as a test, because a
    // properly encoded U+FFFD looks the same as a bad sequence.
    bool valid;
    Decode(bytes, i, &valid);
    if (!valid) return false;
  }
  return true;
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = Decode(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, whose upper and lower ten bits give D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    Append(out, c);
  }
  return out;
}

// Counts UTF-16 units without building the string, so the result agrees with the positions of Mid
// and InStr: a character from U+10000 up counts 2, a bad sequence 1.
size_t Len(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i, ++n;
    } else {
      n += Decode(s, i) >= 0x10000 ? 2 : 1;
    }
  }
  return n;
}

std::string Left(std::string_view s, size_t n) {
  // Clamped because a size_t above INT64_MAX would turn negative in the cast, and Mid would raise.
  return Mid(s, 1, static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)));
}

std::string Right(std::string_view s, size_t n) {
  size_t len = Len(s);
  // Also keeps len - n from wrapping below zero. Past this test, a length of 5 with n = 2 starts
  // at position 4.
  if (n >= len) return MakeValidUtf8(s);
  return Mid(s, static_cast<int64_t>(len - n + 1));
}

std::string Mid(std::string_view s, int64_t start) { return Mid(s, start, INT64_MAX); }

std::string Mid(std::string_view s, int64_t start, int64_t length) {
  if (start < 1 || length < 0) Raise(kErrInvalidArgument);
  size_t from = static_cast<size_t>(start - 1);
  // In ASCII text a byte is a unit, so no conversion is needed; substr shortens a length that runs
  // past the end.
  if (IsAscii(s)) {
    if (from >= s.size()) return "";
    return std::string(s.substr(from, static_cast<size_t>(length)));
  }
  std::u16string u = ToUtf16(s);
  // substr throws when from is beyond the end, so that case must return first.
  if (from >= u.size()) return "";
  std::u16string_view cut = std::u16string_view(u).substr(from, static_cast<size_t>(length));
  // The units come from valid UTF-8, so a surrogate at either end of the cut
  // has lost its other half outside it.
  if (!cut.empty() && IsLowSurrogate(cut.front())) cut.remove_prefix(1);
  // In "a", U+1F600, "b" (four units), start 1 with length 2 leaves just "a", and start 3 with
  // length 1 leaves nothing.
  if (!cut.empty() && IsHighSurrogate(cut.back())) cut.remove_suffix(1);
  return ToUtf8(cut);
}

std::string CharAt(std::string_view s, int64_t position) {
  if (position < 1) Raise(kErrInvalidArgument);
  // Walk the code points, counting units, to the one at position.
  int64_t unit = 1;
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = Decode(s, i);
    // Unlike Mid with length 1, which drops half a pair, this gives the whole character when
    // position is its first unit. For U+1F600 followed by "b", positions 1, 2 and 3 give the
    // character, "" and "b".
    if (unit == position) {
      std::string out;
      Append(out, cp);
      return out;
    }
    unit += cp >= 0x10000 ? 2 : 1;
    if (unit > position) return "";  // position is the second unit of a pair
  }
  return "";
}

int64_t InStr(int64_t start, std::string_view hay, std::string_view needle, bool text_compare) {
  if (start < 1) Raise(kErrInvalidArgument);
  std::u16string h = text_compare ? Folded(hay) : ToUtf16(hay);
  std::u16string n = text_compare ? Folded(needle) : ToUtf16(needle);
  size_t from = static_cast<size_t>(start - 1);
  // The order of these tests matters: an empty hay or a start past its end gives 0 even for an
  // empty needle, which otherwise matches at start.
  if (h.empty() || from >= h.size()) return 0;
  if (n.empty()) return start;
  size_t pos = h.find(n, from);
  return pos == std::u16string::npos ? 0 : static_cast<int64_t>(pos) + 1;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  // Valid UTF-8 cannot match in the middle of a character, so bytes compare as units do.
  if (find.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  // Resumes after each hit, so inserted text is not searched again and hits do not overlap: "aaa"
  // with "aa" replaced by "b" gives "ba". An empty find would not advance, hence the early return.
  for (size_t hit; (hit = s.find(find, pos)) != std::string_view::npos; pos = hit + find.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(with);
  }
  out.append(s.substr(pos));
  return out;
}

// Yields one piece more than there are separators, keeping empty ones: "a,,b" gives "a", "" and
// "b", and an empty s gives one empty piece.
std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    const size_t at = s.find(separator, from);
    pieces.emplace_back(s.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return pieces;
    from = at + 1;
  }
}

// Strips spaces only; tabs and line ends stay, unlike in the number conversions.
std::string LTrim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? "" : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? "" : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) { return MapCodePoints(s, internal::ToUpper); }

std::string LCase(std::string_view s) { return MapCodePoints(s, internal::ToLower); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  // ASCII against ASCII compares byte by byte; from the first other byte on,
  // code point by code point (a non-ASCII character may fold to an ASCII one).
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (; i < a.size() && j < b.size(); ++i, ++j) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    // Leaves before consuming either byte. Everything before was ASCII, so i and j both stand at
    // the start of a character, as Decode needs.
    if ((x | y) >= 0x80) break;
    if (lower(x) != lower(y)) return false;
  }
  while (i < a.size() && j < b.size()) {
    if (internal::FoldCase(Decode(a, i)) != internal::FoldCase(Decode(b, j))) return false;
  }
  // Both texts must be used up, or a prefix would equal the longer text.
  return i == a.size() && j == b.size();
}

std::string FoldCase(std::string_view s) {
  if (IsAscii(s)) {  // the common case, as keys are: ASCII folds to ASCII lower case
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
  }
  // Must fold ASCII letters as the branch above does, or one accented letter in a key would change
  // how the rest of it folds.
  return MapCodePoints(s, internal::FoldCase);
}

int Asc(std::string_view s) {
  if (s.empty()) Raise(kErrInvalidArgument);
  size_t i = 0;
  return To1252(Decode(s, i));
}

std::string Chr(int code) {
  if (code < 0 || code > 255) Raise(kErrInvalidArgument);
  std::string out;
  Append(out, From1252(static_cast<unsigned char>(code)));
  return out;
}

std::string ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Writes one byte per UTF-16 unit, so the byte count equals Len of the input; a bad sequence
  // becomes a single "?".
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = Decode(utf8, i);
    if (cp >= 0x10000) {
      out += "??";  // two UTF-16 units, neither of them a character of the code page
    } else {
      out += static_cast<char>(To1252(cp));
    }
  }
  return out;
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) Append(out, From1252(static_cast<unsigned char>(b)));
  return out;
}

std::string LowBytes(std::string_view utf8) {
  std::u16string u = ToUtf16(utf8);
  std::string out(u.size(), '\0');
  // Drops the high byte instead of consulting the code page: U+20AC gives 0xAC, where
  // ToWindows1252 gives 0x80.
  for (size_t i = 0; i < u.size(); ++i) out[i] = static_cast<char>(u[i] & 0xFF);
  return out;
}

}  // namespace text

}  // namespace mervox
