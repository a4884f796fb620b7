// The lexer of T-SQL text that Tokenize (sql_tokens.h) and the shape scan
// (statement_shape.h) share: where the token that begins at a position ends,
// and what kind it is. Inline, because the scans read every byte of every
// batch the library sends. Pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mervox::db::sqlite {

enum class TokenKind { kSpace, kComment, kString, kQuotedName, kNumber, kWord, kOp };

struct TokenSpan {
  TokenKind kind;
  size_t end;
};

namespace lexer {

// What each byte can be in a token.
enum : uint8_t { kSpace = 1, kDigit = 2, kWordStart = 4, kWordChar = 8, kHexDigit = 16 };
inline constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> c{};
  for (unsigned char b : {' ', '\t', '\r', '\n', '\f', '\v'}) c[b] = kSpace;
  for (int b = 0; b < 256; ++b) {
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '@' || b == '#' ||
        b >= 0x80) {
      c[b] = kWordStart | kWordChar;
    }
    if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) c[b] |= kHexDigit;
  }
  for (int b = '0'; b <= '9'; ++b) c[b] = kDigit | kWordChar | kHexDigit;
  c['$'] = kWordChar;
  return c;
}();

inline bool Is(char c, uint8_t what) {
  return (kClasses[static_cast<unsigned char>(c)] & what) != 0;
}

// End of a literal or name opened at s[i] that closes with `close`, where a
// doubled `close` stands for itself; the end of s when it never closes.
inline size_t QuotedEnd(std::string_view s, size_t i, char close) {
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != close) continue;
    if (j + 1 < s.size() && s[j + 1] == close) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return s.size();
}

inline size_t NumberEnd(std::string_view s, size_t i) {
  size_t j = i;
  if (s[j] == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
    j += 2;
    while (j < s.size() && Is(s[j], kHexDigit)) ++j;
    return j;
  }
  while (j < s.size() && Is(s[j], kDigit)) ++j;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && Is(s[j], kDigit)) ++j;
  }
  // An exponent only when digits follow: "5E" before a word stays "5" + word.
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && Is(s[k], kDigit)) {
      while (k < s.size() && Is(s[k], kDigit)) ++k;
      j = k;
    }
  }
  return j;
}

}  // namespace lexer

// The token that begins at s[i] (i < s.size()): string literals with doubled
// quotes, [bracketed] and "quoted" names, -- and /* */ comments, numbers,
// words (letters, digits, _ @ # $ and every byte past ASCII) and operators.
[[gnu::always_inline]] inline TokenSpan NextToken(std::string_view s, size_t i) {
  using lexer::Is;
  const char c = s[i];
  const char next = i + 1 < s.size() ? s[i + 1] : '\0';
  if (Is(c, lexer::kWordStart)) {
    size_t j = i + 1;
    while (j < s.size() && Is(s[j], lexer::kWordChar)) ++j;
    return {TokenKind::kWord, j};
  }
  if (Is(c, lexer::kSpace)) {
    size_t j = i + 1;
    while (j < s.size() && Is(s[j], lexer::kSpace)) ++j;
    return {TokenKind::kSpace, j};
  }
  switch (c) {
    case '\'':
      return {TokenKind::kString, lexer::QuotedEnd(s, i, '\'')};
    case '"':
      return {TokenKind::kQuotedName, lexer::QuotedEnd(s, i, '"')};
    case '[':
      return {TokenKind::kQuotedName, lexer::QuotedEnd(s, i, ']')};
    case '-':
      if (next == '-') {
        size_t j = s.find('\n', i);
        if (j == std::string_view::npos) j = s.size();
        if (j > i + 2 && s[j - 1] == '\r') --j;  // the line break is a blank of its own
        return {TokenKind::kComment, j};
      }
      break;
    case '/':
      if (next == '*') {
        size_t j = s.find("*/", i + 2);
        return {TokenKind::kComment, j == std::string_view::npos ? s.size() : j + 2};
      }
      break;
    default:
      break;
  }
  if (Is(c, lexer::kDigit) || (c == '.' && Is(next, lexer::kDigit))) {
    return {TokenKind::kNumber, lexer::NumberEnd(s, i)};
  }
  // The operators of two characters: <= >= <> != !< !> ||
  const bool pair = ((c == '<' || c == '>' || c == '!') && next == '=') ||
                    (c == '<' && next == '>') || (c == '!' && (next == '<' || next == '>')) ||
                    (c == '|' && next == '|');
  return {TokenKind::kOp, i + (pair ? 2 : 1)};
}

}  // namespace mervox::db::sqlite
