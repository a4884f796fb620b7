/*
 * Answers questions about a text by splitting it with the tokenizer and looking at single tokens
 * and their near neighbours, without parsing statements. The two batch tests share one rule for
 * transaction words and first drop insignificant tokens, so neighbours are adjacent. The rewriting
 * to markers keeps those tokens, since the text must come out unchanged but for its parameters.
 */
#include "db/odbc/sql_text.h"

#include "db/sqlite_dialect/procedure_text.h"
#include "db/sqlite_dialect/sql_tokens.h"
#include "mervox/text.h"

namespace mervox::db::odbc {
namespace {

using sqlite::IsOp;
using sqlite::IsWord;
using sqlite::Token;
using sqlite::TokenKind;

std::vector<Token> SignificantTokens(std::string_view sql) {
  std::vector<Token> out;
  for (Token& t : sqlite::Tokenize(sql)) {
    if (t.Significant()) out.push_back(std::move(t));
  }
  return out;
}

// Whether tokens t from i on begin or end a transaction.
bool TransactionControlAt(const std::vector<Token>& t, size_t i) {
  if (IsWord(t[i], "COMMIT") || IsWord(t[i], "ROLLBACK")) return true;
  // BEGIN alone opens a plain statement block, so it counts only with a transaction word after it.
  return (IsWord(t[i], "BEGIN") || IsWord(t[i], "SAVE")) && i + 1 < t.size() &&
         (IsWord(t[i + 1], "TRAN") || IsWord(t[i + 1], "TRANSACTION") ||
          IsWord(t[i + 1], "DISTRIBUTED"));
}

}  // namespace

bool ControlsTransaction(std::string_view tsql) {
  std::vector<Token> t = SignificantTokens(tsql);
  for (size_t i = 0; i < t.size(); ++i) {
    if (TransactionControlAt(t, i)) return true;
  }
  return false;
}

bool LeavesSessionState(std::string_view tsql) {
  std::vector<Token> t = SignificantTokens(tsql);
  auto at = [&](size_t i) -> const Token* { return i < t.size() ? &t[i] : nullptr; };
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == TokenKind::kWord && t[i].text[0] == '#') return true;
    if (IsWord(t[i], "USE")) return true;
    if (TransactionControlAt(t, i)) return true;
    // SET option value; not SET @variable = ..., nor an UPDATE's SET column = ...
    if (IsWord(t[i], "SET") && at(i + 1) && at(i + 1)->kind == TokenKind::kWord &&
        at(i + 1)->text[0] != '@' && !IsWord(*at(i + 1), "NOCOUNT")) {
      // "SET LOCK_TIMEOUT 500" has a number here and counts as an option; "SET a = 1" and "SET t.a
      // = 1" have "=" or "." and are taken as column assignments.
      const Token* after = at(i + 2);
      if (!after || !(IsOp(*after, "=") || IsOp(*after, "."))) return true;
    }
  }
  return false;
}

PositionalStatement ToPositional(std::string_view statement,
                                 const std::vector<std::string>& names) {
  PositionalStatement out;
  // Without these characters there is no parameter to look for.
  if (statement.find_first_of("@?:") == std::string_view::npos) {
    out.text = statement;
    return out;
  }
  std::vector<Token> tokens = sqlite::Tokenize(statement);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    std::string_view name;
    if (t.kind == TokenKind::kWord && t.text[0] == '@') {
      name = t.text;
    } else if (IsOp(t, "?")) {
      name = "?";
    } else if (IsOp(t, ":") && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::kWord) {
      name = ":";  // an SQLite parameter; never one of ours
    }
    if (name.empty()) {
      out.text += t.text;
      continue;
    }
    // A repeated name gets a marker each time: with names {@a, @b}, "@B + @a + @b" becomes "? + ?
    // + ?" with order {1, 0, 1}.
    size_t k = 0;
    while (k < names.size() && !text::EqualsNoCase(names[k], name)) ++k;
    if (k == names.size()) {
      // A lone ":" would tell the reader little, so the message shows the word after it too, as
      // ":id".
      std::string shown(name);
      if (name == ":") shown += tokens[i + 1].text;
      out.error = sqlite::UndeclaredVariableError(shown);
      return out;
    }
    out.text += '?';
    out.order.push_back(k);
  }
  return out;
}

}  // namespace mervox::db::odbc
