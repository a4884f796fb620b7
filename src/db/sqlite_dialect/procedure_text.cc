/*
 * Handles the text around a stored procedure call: parameter names are split from a list, the
 * number of arguments is checked against them, and a RETURN statement yields its expression. The
 * error texts are only built here; the caller reports them.
 */
#include "db/sqlite_dialect/procedure_text.h"

#include "db/sqlite_dialect/sql_lexer.h"
#include "mervox/text.h"

namespace mervox::db::sqlite {

std::vector<std::string> SplitParameterNames(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string name = text::Trim(list.substr(0, comma));
    if (!name.empty()) names.push_back(name);
    // Without a comma the whole rest is dropped, which ends the loop.
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return names;
}

std::optional<std::string> ArgumentCountError(const std::string& name,
                                              const std::vector<std::string>& names, size_t given) {
  if (given > names.size()) {
    return "Procedure or function " + name + " has too many arguments specified.";
  }
  if (given < names.size()) {
    // Arguments fill the names from the left, so with @a, @b and one given, names[1], @b, is the
    // first one missing.
    return "Procedure or function '" + name + "' expects parameter '" + names[given] +
           "', which was not supplied.";
  }
  return std::nullopt;
}

std::string MissingProcedureError(const std::string& name) {
  return "Could not find stored procedure '" + name + "'.";
}

std::string UndeclaredVariableError(std::string_view name) {
  return "Must declare the scalar variable \"" + std::string(name) + "\".";
}

// "return 5" gives "5" and a bare RETURN gives "", while nullopt means another kind of statement.
std::optional<std::string> ReturnExpression(const std::string& statement) {
  // Only the first token that is no blank or comment counts: a call asks this
  // of every statement of its procedure, so the rest is never read.
  for (size_t i = 0; i < statement.size();) {
    const TokenSpan t = NextToken(statement, i);
    if (t.kind == TokenKind::kSpace || t.kind == TokenKind::kComment) {
      i = t.end;
      continue;
    }
    constexpr std::string_view kReturn = "RETURN";
    // The equal length also keeps the index below inside the statement.
    if (t.kind != TokenKind::kWord || t.end - i != kReturn.size()) return std::nullopt;
    for (size_t k = 0; k < kReturn.size(); ++k) {
      char c = statement[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != kReturn[k]) return std::nullopt;
    }
    return text::Trim(std::string_view(statement).substr(t.end));
  }
  return std::nullopt;
}

}  // namespace mervox::db::sqlite
