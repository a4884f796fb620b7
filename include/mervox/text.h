// Text helpers. Text is UTF-8 in std::string; wherever the original counted
// characters or took positions (Len, Mid, InStr, limits such as 255 or 8000)
// these helpers count UTF-16 code units, as the original's strings did.
// "ANSI" means Windows-1252, one table used both ways. Case mapping is Unicode
// simple case mapping, independent of the process locale. All functions are
// pure and thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::text {

// Replaces every invalid UTF-8 sequence with U+FFFD. Use on all outside input.
std::string MakeValidUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);  // lone surrogates become U+FFFD

// Length in UTF-16 code units (VB's Len).
size_t Len(std::string_view s);
// VB's Left/Right/Mid with 1-based positions in code units; out-of-range
// lengths are clipped, as VB does. Mid with start < 1 raises error 5. A cut
// never splits a character outside the BMP: a pair that it would split is
// left out whole, so the result may be one unit shorter than asked for.
std::string Left(std::string_view s, size_t n);
std::string Right(std::string_view s, size_t n);
std::string Mid(std::string_view s, int64_t start);
std::string Mid(std::string_view s, int64_t start, int64_t length);
// The character that starts at 1-based position (code units): both units of a
// surrogate pair, "" past the end or at the second unit of a pair. Use it
// where one character is taken (Mid(s, position, 1)). position < 1 raises 5.
std::string CharAt(std::string_view s, int64_t position);
// VB's InStr: 1-based position in code units of needle in hay from start, 0 when absent.
// text_compare compares without regard to case.
int64_t InStr(int64_t start, std::string_view hay, std::string_view needle,
              bool text_compare = false);
inline int64_t InStr(std::string_view hay, std::string_view needle) {
  return InStr(1, hay, needle, false);
}
// VB's Replace (all occurrences, binary compare).
std::string Replace(std::string_view s, std::string_view find, std::string_view with);
// VB's Split at one separator: the pieces between separators, untrimmed; ""
// gives one empty piece, a separator at either end an empty piece there.
std::vector<std::string> Split(std::string_view s, char separator);

// Spaces only (U+0020), as VB's Trim; tabs and line breaks stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// Case-insensitive equality under simple case folding.
bool EqualsNoCase(std::string_view a, std::string_view b);
// The text under simple case folding: a key under which texts that EqualsNoCase
// finds equal are equal.
std::string FoldCase(std::string_view s);

// Windows-1252. Asc: the code of the first character (63 "?" when it has none,
// error 5 for ""). Chr: the character of a code 0..255 (error 5 otherwise).
int Asc(std::string_view s);
std::string Chr(int code);
// Whole texts both ways: one byte per character, counted as Len counts them
// (one per UTF-16 code unit, as Asc of each one-unit Mid sees it), 63 for a
// unit the code page lacks: a character outside the BMP gives "??". And back.
std::string ToWindows1252(std::string_view utf8);
std::string FromWindows1252(std::string_view bytes);
// The low byte of each UTF-16 code unit (what the MD5 and SHA-256 classes hash).
std::string LowBytes(std::string_view utf8);

}  // namespace mervox::text
