// How a procedure's statements are read: which one is its RETURN and what it
// returns.
#include "db/sqlite_dialect/procedure_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mervox::db::sqlite {
namespace {

TEST(ProcedureText, ReturnExpression) {
  const struct {
    const char* statement;
    std::optional<std::string> expression;
  } cases[] = {
      {"RETURN @l + 1", "@l + 1"},
      {"return SCOPE_IDENTITY()", "SCOPE_IDENTITY()"},
      {"ReTuRn", ""},
      {"RETURN   ", ""},
      {"RETURN\t5 ", "\t5"},  // only spaces are trimmed
      {"  -- the status\n/* of the call */ RETURN (SELECT 1)", "(SELECT 1)"},
      {"RETURN-1", "-1"},
      {"RETURN'x'", "'x'"},
      {"RETURN@x", std::nullopt},  // one word
      {"RETURNS 1", std::nullopt},
      {"RETURNING", std::nullopt},
      {"RETUR", std::nullopt},
      {"SELECT 1 RETURN 2", std::nullopt},
      {"[RETURN] 1", std::nullopt},
      {"'RETURN' 1", std::nullopt},
      {"/* RETURN 1 */ SELECT 2", std::nullopt},
      {"-- RETURN 1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReturnExpression(c.statement), c.expression) << c.statement;
  }
}

}  // namespace
}  // namespace mervox::db::sqlite
