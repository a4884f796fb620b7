// Stored-procedure commands and column readers of the report classes.
#include "reports/procedure_call.h"

#include "mervox/helper.h"
#include "mervox/text.h"

namespace mervox::reports {

// Inputs are appended, so the order of the chained calls is the order in which Run hands them to
// the procedure. Returning the same object is what allows the chain. A 16-bit reference widens to
// 32 bits on the way in without loss.
ProcedureCommand& ProcedureCommand::Integer(const char* name, int32_t value) {
  inputs_.push_back(db::Parameter{name, db::ParamType::Long, Variant(value)});
  return *this;
}

ProcedureCommand& ProcedureCommand::Text(const char* name, const std::string& value,
                                         std::string_view field) {
  // The limit applies to the text after doubling, not to what the caller passed. A text of 200
  // characters with 55 single quotes counts as 255 and passes; with 56 it counts as 256 and
  // raises.
  std::string quoted = Helper().returnSQLFriendlyString(value);
  if (text::Len(quoted) > kTextSize) {
    // Cutting it would store another text than the page gave; say which one.
    throw AutomationError(kErrInvalidArgument, std::string(field) + " is longer than the " +
                                                   std::to_string(kTextSize) + " characters that " +
                                                   procedure_ + " takes as " + name +
                                                   " (counted with its quotes doubled)");
  }
  inputs_.push_back(db::Parameter{name, db::ParamType::Text, Variant(std::move(quoted))});
  return *this;
}

ProcedureCommand& ProcedureCommand::Boolean(const char* name, bool value) {
  inputs_.push_back(db::Parameter{name, db::ParamType::Boolean, Variant(value)});
  return *this;
}

// The inputs are passed on but not consumed, so running the same command again sends the same
// values.
db::ProcedureResult ProcedureCommand::Run(db::Connection& connection) const {
  return connection.CallProcedure(procedure_, inputs_);
}

int16_t ReadReference(const db::Recordset& rows, std::string_view column) {
  return CInt(rows.Field(column));
}

int32_t ReadLong(const db::Recordset& rows, std::string_view column) {
  return CLng(rows.Field(column));
}

std::string ReadText(const db::Recordset& rows, std::string_view column) {
  return CStr(rows.Field(column));
}

bool ReadFlag(const db::Recordset& rows, std::string_view column) {
  return CBool(rows.Field(column));
}

}  // namespace mervox::reports
