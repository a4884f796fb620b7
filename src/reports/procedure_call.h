// How the report classes reach the database: stored procedures only, each a
// command with the return value first and then the inputs in order (integers
// 32-bit, texts of at most 255 characters with their quotes doubled, flags),
// and the column readers that convert what comes back. Used on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/variant.h"

namespace mervox::reports {

class ProcedureCommand {
 public:
  // The text parameters' declared size, in characters.
  static constexpr size_t kTextSize = 255;

  explicit ProcedureCommand(std::string procedure) : procedure_(std::move(procedure)) {}

  // An integer input (a 16-bit reference or a 32-bit status or type).
  ProcedureCommand& Integer(const char* name, int32_t value);
  // A text input: value with every single quote doubled. Longer than kTextSize
  // after that raises 5, naming `field` (what the page knows the text as), and
  // the procedure.
  ProcedureCommand& Text(const char* name, const std::string& value, std::string_view field);
  ProcedureCommand& Boolean(const char* name, bool value);

  // Runs the command; the result's rows are its last result set and
  // return_value its return value (Empty when the body returns none).
  db::ProcedureResult Run(db::Connection& connection) const;

 private:
  std::string procedure_;
  std::vector<db::Parameter> inputs_;
};

// Column readers of the current row (3021 without one, 3265 for a missing
// column): a reference as 16 bits (6 beyond, 94 for Null), a status or type as
// 32 bits, a text (94 for Null), a flag.
int16_t ReadReference(const db::Recordset& rows, std::string_view column);
int32_t ReadLong(const db::Recordset& rows, std::string_view column);
std::string ReadText(const db::Recordset& rows, std::string_view column);
bool ReadFlag(const db::Recordset& rows, std::string_view column);

// The key of a reference in a keyed collection: its decimal text.
inline std::string KeyOf(int16_t reference) { return std::to_string(reference); }

}  // namespace mervox::reports
