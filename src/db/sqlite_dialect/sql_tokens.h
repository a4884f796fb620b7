// A tokenizer for T-SQL text: string literals with doubled quotes, [bracketed]
// and "quoted" names, -- and /* */ comments, numbers, words and operators.
// Joining the texts of the tokens gives back the input exactly. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite_dialect/sql_lexer.h"

namespace mervox::db::sqlite {

struct Token {
  TokenKind kind;
  std::string text;
  // Anything but blanks and comments.
  bool Significant() const { return kind != TokenKind::kSpace && kind != TokenKind::kComment; }
};

// Splits sql into tokens. An unterminated literal, name or comment runs to the end.
std::vector<Token> Tokenize(std::string_view sql);

// Whether t is the word w (ASCII letters compared without regard to case).
bool IsWord(const Token& t, std::string_view w);
// Whether t is the operator or punctuation op.
bool IsOp(const Token& t, std::string_view op);
// A name without its brackets or quotes (doubled closing characters undone);
// other tokens as they stand.
std::string NameOf(const Token& t);

}  // namespace mervox::db::sqlite
