// AutomationError: the error an automation client sees, with the VB-style number,
// description and source. Every failure that no handler traps leaves the library
// as one of these. Thread-safe to copy; no shared state.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mervox {

// Error numbers the library raises itself (the platform's numbers).
enum ErrorNumber : int32_t {
  kErrInvalidArgument = 5,  // invalid procedure call or argument; also a missing collection key
  kErrOverflow = 6,
  kErrOutOfRange = 9,  // subscript out of range
  kErrTypeMismatch = 13,
  kErrObjectNotSet = 91,
  kErrInvalidNull = 94,  // invalid use of Null
  kErrDuplicateKey = 457,
  kErrWrongArgCount = 450,         // wrong number of arguments or invalid property assignment
  kErrNoSuchMember = 438,          // object doesn't support this property or method
  kErrCannotCreate = 429,          // ActiveX component can't create object
  kErrNotImplemented = 32768 + 1,  // a member whose behaviour is not built yet
};

class AutomationError : public std::runtime_error {
 public:
  AutomationError(int32_t number, std::string description, std::string source = "mervox170100")
      : std::runtime_error(description),
        number_(number),
        description_(std::move(description)),
        source_(std::move(source)) {}

  int32_t number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
};

// The platform's standard description for one of the numbers above ("Type mismatch", ...).
std::string StandardDescription(int32_t number);

// Throws AutomationError(number, StandardDescription(number)).
[[noreturn]] void Raise(int32_t number);

}  // namespace mervox
