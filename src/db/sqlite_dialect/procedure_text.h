// Reading the stored procedures of table mervox_procedure(name, params, body):
// params lists the parameter names in order ("@a,@b"); body is T-SQL in the
// library's dialect using those names, ending in "RETURN expr" when the
// procedure returns a value. Shared by every session that runs them (the
// embedded backend, and SQLite reached through ODBC). Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::db::sqlite {

// The query that reads a procedure's row, its name bound as the one parameter.
inline constexpr char kProcedureQuery[] =
    "SELECT params, body FROM mervox_procedure WHERE name = ?";

// "@a, @b" -> {"@a", "@b"}.
std::vector<std::string> SplitParameterNames(std::string_view list);

// The error text when a call of procedure name passes given arguments to one
// that takes names; nullopt when the count fits.
std::optional<std::string> ArgumentCountError(const std::string& name,
                                              const std::vector<std::string>& names, size_t given);

// The error text of a procedure that is not there.
std::string MissingProcedureError(const std::string& name);
// The error text of a parameter that a statement uses and nobody declared.
std::string UndeclaredVariableError(std::string_view name);

// "RETURN expr" -> expr (maybe empty); nullopt for other statements.
std::optional<std::string> ReturnExpression(const std::string& statement);

}  // namespace mervox::db::sqlite
