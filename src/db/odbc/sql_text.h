// What the ODBC backend reads in statement texts, with the T-SQL tokenizer
// (literals, names and comments respected). Pure functions, thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervox::db::odbc {

// Whether a T-SQL batch changes the state of its session beyond itself: a
// session option (SET option ..., except SET NOCOUNT), USE, a #temporary
// object, or a transaction of its own (ControlsTransaction). A session that
// ran one is not reused.
bool LeavesSessionState(std::string_view tsql);

// Whether a T-SQL batch begins or ends transactions itself: BEGIN TRAN,
// SAVE TRAN, COMMIT or ROLLBACK. A unit of work checks its own after one.
bool ControlsTransaction(std::string_view tsql);

// A statement with its named parameters as ODBC markers: every "@name" of
// names (compared without regard to case) becomes "?", and order lists, per
// marker, the index in names of the parameter to bind.
struct PositionalStatement {
  std::string text;
  std::vector<size_t> order;
  std::optional<std::string> error;  // a parameter nobody declared (its message)
};
PositionalStatement ToPositional(std::string_view statement, const std::vector<std::string>& names);

}  // namespace mervox::db::odbc
