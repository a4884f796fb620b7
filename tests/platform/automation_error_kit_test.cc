// The test kit's automation-error expectations: they pass only on the expected
// number and say what happened otherwise; statements may name structured bindings.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "mervox/error.h"
#include "support/automation_error.h"

namespace mervox {
namespace {

void Raise(int32_t number) { throw AutomationError(number, "Overflow"); }

TEST(AutomationErrorKitTest, PassesOnTheNumberAndReportsEverythingElse) {
  EXPECT_AUTOMATION_ERROR(Raise(6), 6);
  EXPECT_NONFATAL_FAILURE(EXPECT_AUTOMATION_ERROR(Raise(6), 9),
                          "raised automation error 6 (Overflow)");
  EXPECT_NONFATAL_FAILURE(EXPECT_AUTOMATION_ERROR((void)0, 9), "raised no error");
  EXPECT_NONFATAL_FAILURE(EXPECT_AUTOMATION_ERROR(throw std::runtime_error("boom"), 9),
                          "threw boom");
  EXPECT_FATAL_FAILURE(ASSERT_AUTOMATION_ERROR((void)0, 5), "expected automation error 5");
}

TEST(AutomationErrorKitTest, StatementsMayNameStructuredBindingsAndStreamMore) {
  for (const auto& [number, expected] : {std::pair{6, 6}, {13, 13}}) {
    EXPECT_AUTOMATION_ERROR(Raise(number), expected) << number;
  }
  EXPECT_NONFATAL_FAILURE(EXPECT_AUTOMATION_ERROR(Raise(5), 6) << "case seven", "case seven");
}

}  // namespace
}  // namespace mervox
