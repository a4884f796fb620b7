#include "db/sqlite_dialect/sql_tokens.h"

#include <cctype>

namespace mervox::db::sqlite {
namespace {

bool IsSpaceChar(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) { return IsWordStart(c) || IsDigitChar(c) || c == '$'; }

// End of a literal or name opened at s[i] that closes with `close`, where a
// doubled `close` stands for itself.
size_t QuotedEnd(std::string_view s, size_t i, char close) {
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

size_t NumberEnd(std::string_view s, size_t i) {
  size_t j = i;
  if (s[j] == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
    j += 2;
    while (j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j]))) ++j;
    return j;
  }
  while (j < s.size() && IsDigitChar(s[j])) ++j;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && IsDigitChar(s[j])) ++j;
  }
  // An exponent only when digits follow: "5E" before a word stays "5" + word.
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && IsDigitChar(s[k])) {
      while (k < s.size() && IsDigitChar(s[k])) ++k;
      j = k;
    }
  }
  return j;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  auto emit = [&](TokenKind kind, size_t end) {
    out.push_back(Token{kind, std::string(s.substr(i, end - i))});
    i = end;
  };
  while (i < s.size()) {
    char c = s[i];
    char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (IsSpaceChar(c)) {
      size_t j = i;
      while (j < s.size() && IsSpaceChar(s[j])) ++j;
      emit(TokenKind::kSpace, j);
    } else if (c == '-' && next == '-') {
      size_t j = s.find('\n', i);
      if (j == std::string_view::npos) j = s.size();
      if (j > i + 2 && s[j - 1] == '\r') --j;  // the line break is a blank of its own
      emit(TokenKind::kComment, j);
    } else if (c == '/' && next == '*') {
      size_t j = s.find("*/", i + 2);
      emit(TokenKind::kComment, j == std::string_view::npos ? s.size() : j + 2);
    } else if (c == '\'') {
      emit(TokenKind::kString, QuotedEnd(s, i, '\''));
    } else if (c == '"') {
      emit(TokenKind::kQuotedName, QuotedEnd(s, i, '"'));
    } else if (c == '[') {
      emit(TokenKind::kQuotedName, QuotedEnd(s, i, ']'));
    } else if (IsDigitChar(c) || (c == '.' && IsDigitChar(next))) {
      emit(TokenKind::kNumber, NumberEnd(s, i));
    } else if (IsWordStart(c)) {
      size_t j = i + 1;
      while (j < s.size() && IsWordChar(s[j])) ++j;
      emit(TokenKind::kWord, j);
    } else {
      static constexpr std::string_view kPairs[] = {"<=", ">=", "<>", "!=", "!<", "!>", "||"};
      size_t len = 1;
      for (auto p : kPairs) {
        if (s.substr(i, 2) == p) len = 2;
      }
      emit(TokenKind::kOp, i + len);
    }
  }
  return out;
}

bool IsWord(const Token& t, std::string_view w) {
  if (t.kind != TokenKind::kWord || t.text.size() != w.size()) return false;
  for (size_t i = 0; i < w.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(t.text[i])) !=
        std::tolower(static_cast<unsigned char>(w[i]))) {
      return false;
    }
  }
  return true;
}

bool IsOp(const Token& t, std::string_view op) { return t.kind == TokenKind::kOp && t.text == op; }

std::string NameOf(const Token& t) {
  if (t.kind != TokenKind::kQuotedName || t.text.size() < 2) return t.text;
  char close = t.text.front() == '[' ? ']' : '"';
  std::string out;
  std::string_view inner(t.text);
  inner = inner.substr(1, inner.back() == close ? inner.size() - 2 : inner.size() - 1);
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return out;
}

}  // namespace mervox::db::sqlite
