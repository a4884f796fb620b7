/*
 * Reduces a column's declared type to an uppercase base name, then runs it through a chain of
 * comparisons whose first hit decides the class.
 */
#include "db/declared_type.h"

#include <cctype>
#include <string>

namespace mervox::db {

DeclaredType ClassifyDeclaredType(std::string_view type_name) {
  std::string t;
  for (char c : type_name) {
    // Everything from the parenthesis on is dropped; "numeric (10,2)" leaves "NUMERIC " with a
    // space, which the loop below strips so the exact comparisons match.
    if (c == '(') break;
    t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t == "BIT") return DeclaredType::kBoolean;
  if (t == "SMALLINT" || t == "TINYINT") return DeclaredType::kInteger;
  if (t == "INT" || t == "INTEGER" || t == "BIGINT") return DeclaredType::kLong;
  if (t == "DATETIME" || t == "DATE" || t == "SMALLDATETIME" || t == "DATETIME2") {
    return DeclaredType::kDate;
  }
  if (t == "MONEY" || t == "SMALLMONEY") return DeclaredType::kCurrency;
  if (t == "FLOAT" || t == "REAL" || t == "DOUBLE" || t == "DOUBLE PRECISION") {
    return DeclaredType::kDouble;
  }
  if (t == "NUMERIC" || t == "DECIMAL") return DeclaredType::kDecimal;
  // Substring test, so NVARCHAR and NTEXT land here too.
  if (t.find("CHAR") != std::string::npos || t.find("TEXT") != std::string::npos ||
      t.find("CLOB") != std::string::npos) {
    return DeclaredType::kText;
  }
  return DeclaredType::kNone;
}

}  // namespace mervox::db
