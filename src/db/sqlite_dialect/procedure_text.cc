#include "db/sqlite_dialect/procedure_text.h"

#include "db/sqlite_dialect/sql_tokens.h"
#include "mervox/text.h"

namespace mervox::db::sqlite {

std::vector<std::string> SplitParameterNames(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string name = text::Trim(list.substr(0, comma));
    if (!name.empty()) names.push_back(name);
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

std::optional<std::string> ReturnExpression(const std::string& statement) {
  std::vector<Token> tokens = Tokenize(statement);
  size_t offset = 0;
  for (const Token& t : tokens) {
    if (t.Significant()) {
      if (!IsWord(t, "RETURN")) return std::nullopt;
      return text::Trim(statement.substr(offset + t.text.size()));
    }
    offset += t.text.size();
  }
  return std::nullopt;
}

}  // namespace mervox::db::sqlite
