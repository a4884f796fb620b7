/*
 * Turns the lexer's spans into tokens that own their text, so they outlive the input, and compares
 * or unquotes them. Each span ends past its start, which is what moves Tokenize forward to the
 * end.
 */
#include "db/sqlite_dialect/sql_tokens.h"

#include <cctype>

namespace mervox::db::sqlite {

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  for (size_t i = 0; i < s.size();) {
    TokenSpan t = NextToken(s, i);
    out.push_back(Token{t.kind, std::string(s.substr(i, t.end - i))});
    i = t.end;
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
  // An unterminated name has no closer to drop, only its opener: [ab gives ab, while [a]]b] gives
  // a]b, the doubled bracket being undone below.
  inner = inner.substr(1, inner.back() == close ? inner.size() - 2 : inner.size() - 1);
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return out;
}

}  // namespace mervox::db::sqlite
