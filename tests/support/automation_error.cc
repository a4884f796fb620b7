#include "support/automation_error.h"

#include <exception>

#include "mervox/error.h"

namespace mervox::testing {

int32_t AutomationErrorNumber(const std::function<void()>& f, std::string* description) {
  try {
    f();
  } catch (const AutomationError& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

::testing::AssertionResult ErrorOutcome::Check(const char* statement, int32_t number) const {
  if (!error_) {
    return ::testing::AssertionFailure()
           << statement << "\n  raised no error\n  expected automation error " << number;
  }
  try {
    std::rethrow_exception(error_);
  } catch (const AutomationError& e) {
    if (e.number() == number) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << statement << "\n  raised automation error " << e.number() << " (" << e.description()
           << ")\n  expected automation error " << number;
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure()
           << statement << "\n  threw " << e.what() << "\n  expected automation error " << number;
  } catch (...) {
    return ::testing::AssertionFailure()
           << statement << "\n  threw a non-standard exception\n  expected automation error "
           << number;
  }
}

}  // namespace mervox::testing
