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
#include <functional>
#include <string>

namespace mervox::testing {

// The number of the AutomationError that f raises, 0 when it raises none; its
// description goes to *description when given. Other exceptions pass through.
int32_t AutomationErrorNumber(const std::function<void()>& f, std::string* description = nullptr);

// Runs f: success when it raises an AutomationError numbered number; otherwise a
// failure naming statement and what it did.
::testing::AssertionResult RaisesAutomationError(const char* statement, int32_t number,
                                                 const std::function<void()>& f);

}  // namespace mervox::testing

#define MERVOX_AUTOMATION_ERROR_(statement, number, on_failure)                         \
  GTEST_ASSERT_(::mervox::testing::RaisesAutomationError(#statement, (number),          \
                                                         [&]() -> void { statement; }), \
                on_failure)

#define EXPECT_AUTOMATION_ERROR(statement, number) \
  MERVOX_AUTOMATION_ERROR_(statement, number, GTEST_NONFATAL_FAILURE_)
#define ASSERT_AUTOMATION_ERROR(statement, number) \
  MERVOX_AUTOMATION_ERROR_(statement, number, GTEST_FATAL_FAILURE_)
