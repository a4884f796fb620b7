// Expectations on automation errors, for every test area:
//
//   EXPECT_AUTOMATION_ERROR(v.Securita(Variant("99999999999")), kErrOverflow);
//   ASSERT_AUTOMATION_ERROR(Save(a_, f), db::kDbErrNoCurrentRecord);
//   EXPECT_EQ(AutomationErrorNumber([&] { Call(args); }), c.error);  // in a table
//
// The statement must raise an AutomationError with that number; no error, another
// number or another exception fails the expectation with what happened instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace mervox::testing {

// The number of the AutomationError that f raises, 0 when it raises none; its
// description goes to *description when given. Other exceptions pass through.
int32_t AutomationErrorNumber(const std::function<void()>& f, std::string* description = nullptr);

// What a statement under EXPECT_AUTOMATION_ERROR did: Caught() inside its catch
// block keeps the exception; Check() compares it with the expected number.
class ErrorOutcome {
 public:
  void Caught() { error_ = std::current_exception(); }
  // Success when an AutomationError numbered number was caught; otherwise a
  // failure naming statement and what it did.
  ::testing::AssertionResult Check(const char* statement, int32_t number) const;

 private:
  std::exception_ptr error_;
};

}  // namespace mervox::testing

// The statement runs in the test's own scope, not in a lambda, so it may name
// structured bindings (clang 14 cannot capture them).
#define MERVOX_AUTOMATION_ERROR_(statement, number, on_failure)     \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                     \
  if (::mervox::testing::ErrorOutcome mervox_outcome_; true) {      \
    try {                                                           \
      statement;                                                    \
    } catch (...) {                                                 \
      mervox_outcome_.Caught();                                     \
    }                                                               \
    if (!mervox_outcome_.Check(#statement, (number)))               \
      goto GTEST_CONCAT_TOKEN_(mervox_automation_error_, __LINE__); \
  } else                                                            \
    GTEST_CONCAT_TOKEN_(mervox_automation_error_, __LINE__)         \
        : on_failure(mervox_outcome_.Check(#statement, (number)).failure_message())

#define EXPECT_AUTOMATION_ERROR(statement, number) \
  MERVOX_AUTOMATION_ERROR_(statement, number, GTEST_NONFATAL_FAILURE_)
#define ASSERT_AUTOMATION_ERROR(statement, number) \
  MERVOX_AUTOMATION_ERROR_(statement, number, GTEST_FATAL_FAILURE_)
