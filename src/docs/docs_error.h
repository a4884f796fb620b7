// The errors of the document layer: AutomationErrors with the platform's
// numbers and a description that says what went wrong and with which file,
// bookmark or cell. Source "Documents".
#pragma once

#include <cstdint>
#include <string>

#include "mervox/error.h"

namespace mervox::docs {

constexpr int32_t kDocErrFileNotFound = 53;  // a template that does not exist
constexpr int32_t kDocErrFileAccess = 75;    // a file that cannot be read or written
constexpr int32_t kDocErrPathNotFound = 76;  // the folder of a save name does not exist
constexpr int32_t kDocErrBadFormat = 321;    // not a WordprocessingML package

[[noreturn]] inline void Fail(int32_t number, std::string description) {
  throw AutomationError(number, std::move(description), "Documents");
}

}  // namespace mervox::docs
