// DebugErrorCapture: the error handler of the address and mail-merge methods.
// It is armed only while the thread's PageContext.DebugMode is True at the
// method's start; then an automation error of the method's body is written into
// the object's LastError in the method's shape and the method returns its
// result as it stood. With the switch off errors pass through and LastError is
// untouched. Nothing is retried; a trapped error fails the unit of work that is
// active (mervox/db/unit_of_work.h), so a writer's statements are rolled back
// and the writer answers its failure value. Same thread rule as PageContext.
//
// Use in a method:
//   int32_t result = 0;
//   DebugErrorCapture(LastError, ErrorNumberText, [&] { ...; result = key; });
//   return result;
#pragma once

#include <string>

#include "mervox/db/unit_of_work.h"
#include "mervox/error.h"
#include "mervox/general.h"

namespace mervox {

// "13: Type mismatch": the error number, ": ", the description.
inline std::string ErrorNumberText(const AutomationError& error) {
  return std::to_string(error.number()) + ": " + error.description();
}

// "Description: d<br>Source: s<br>Step: step" (step as the method words it, e.g. "3 of 6").
inline std::string ErrorStepText(const AutomationError& error, const std::string& step) {
  return "Description: " + error.description() + "<br>Source: " + error.source() +
         "<br>Step: " + step;
}

// Runs body under the capture. Returns true when an error was captured (the
// caller may then write LastSql), false when body ran to its end. shape maps
// the AutomationError to the LastError text; it must not carry a connection
// string or password (database errors never do).
template <typename Shape, typename Body>
bool DebugErrorCapture(std::string& last_error, Shape&& shape, Body&& body) {
  if (!CurrentPageContext().DebugMode) {
    body();
    return false;
  }
  try {
    body();
    return false;
  } catch (const AutomationError& error) {
    // Trapped or not, a failure fails the writer's whole unit of work.
    db::UnitOfWork::FailActive();
    last_error = shape(error);
    return true;
  }
}

}  // namespace mervox
