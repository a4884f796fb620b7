// The T-SQL dialect of the library, adapted for the embedded engine. The text
// is tokenized (literals, names and comments are never touched) and:
// - a batch is split into statements on ';' and where a statement keyword
//   (SELECT, INSERT, UPDATE, DELETE, SET, DECLARE, IF, EXEC, RETURN, ...) begins
//   a line outside parentheses; blank statements and SET NOCOUNT ON|OFF drop out;
// - isNull( becomes ifnull(; a number run into a word ("5AND") gets a blank;
// - '+' with a text operand (a literal, a text function such as convert to a
//   character type, or another concatenation) becomes '||';
// - the date part of DATEDIFF(d, a, b) and the type of convert(varchar, x, 106)
//   become text arguments of the functions of ours;
// - information_schema.columns names the engine's catalogue view;
// - an ORDER BY term that is isNull, coalesce or nullif over a column orders
//   under the collation of the text columns, as SQL Server orders it (the
//   engine gives a function's answer none, and would order by bytes).
// - SELECT TOP n (or TOP (n)) becomes LIMIT n at the end of that SELECT's query
//   (not with PERCENT, WITH TIES or a UNION after it).
// An IN list without values, which SQL Server rejects and the engine would
// read as false, is reported in `refused`. The rewrites look at whether a
// literal is a text or a number, never at its value: the embedded backend
// adapts a batch once per shape (statement_shape.h) and relies on that.
// Pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mervox::db::sqlite {

// The temporary view that answers information_schema.columns.
inline constexpr char kCatalogueView[] = "mervox_information_schema_columns";

struct AdaptedBatch {
  std::vector<std::string> statements;  // in order, each without its ';'
  bool uses_catalogue = false;          // names kCatalogueView
  std::string refused;                  // why SQL Server would reject the batch, or ""
};

AdaptedBatch AdaptBatch(std::string_view tsql);

// The statements as one text, separated by ";\n" (what the tap shows).
std::string JoinStatements(const std::vector<std::string>& statements);

}  // namespace mervox::db::sqlite
