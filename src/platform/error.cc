// Standard descriptions of the platform's error numbers.
#include "mervox/error.h"

namespace mervox {

// Pairs each known error number with a fixed text and throws both as an AutomationError. A number
// without an entry is still thrown, with the general text of the default case.
std::string StandardDescription(int32_t number) {
  switch (number) {
    case kErrInvalidArgument:
      return "Invalid procedure call or argument";
    case kErrOverflow:
      return "Overflow";
    case kErrOutOfRange:
      return "Subscript out of range";
    case kErrTypeMismatch:
      return "Type mismatch";
    case kErrObjectNotSet:
      return "Object variable or With block variable not set";
    case kErrInvalidNull:
      return "Invalid use of Null";
    case kErrDuplicateKey:
      return "This key is already associated with an element of this collection";
    case kErrWrongArgCount:
      return "Wrong number of arguments or invalid property assignment";
    case kErrNoSuchMember:
      return "Object doesn't support this property or method";
    case kErrCannotCreate:
      return "ActiveX component can't create object";
    default:
      return "Application-defined or object-defined error";
  }
}

// Never returns, and callers build on that: Dictionary::Remove uses its iterator right after the
// check that may call this, with no else branch.
void Raise(int32_t number) { throw AutomationError(number, StandardDescription(number)); }

}  // namespace mervox
