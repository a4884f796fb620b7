// The pattern test class: "1" or "0", case-insensitive, errors of the engine
// passed on, and the caller's texts left alone.
#include "mervox/reg_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "support/automation_error.h"

namespace mervox {
namespace {

Variant TestText(std::string pattern, std::string subject) {
  return RegEx().TestRegExp(pattern, subject);
}

TEST(RegExTest, OneOrZero) {
  EXPECT_EQ(TestText("^[a-z]{2}\\d{1,2} ?\\d[a-z]{2}$", "SW1A 1AA"), Variant("0"));
  EXPECT_EQ(TestText("^[a-z]{1,2}\\d[a-z\\d]? ?\\d[a-z]{2}$", "SW1A 1AA"), Variant("1"));
  EXPECT_EQ(TestText("kettle", "KETTLE HARBOURS"), Variant("1"));
  EXPECT_EQ(TestText("KETTLE", "kettle harbours"), Variant("1"));
  EXPECT_EQ(TestText("teapot", "kettle"), Variant("0"));
}

TEST(RegExTest, EngineErrorsReachTheCaller) {
  EXPECT_AUTOMATION_ERROR(TestText("([a-z]", "abc"), 5017);
  EXPECT_AUTOMATION_ERROR(TestText("(a+)+$", std::string(200000, 'a') + "b"), 28);
}

TEST(RegExTest, LateBoundLeavesTheArgumentsAlone) {
  ObjectPtr regex = automation::CreateObject("mervox170100.RegEx");
  std::vector<Variant> args = {Variant("^\\d+$"), Variant(int32_t{12345})};
  EXPECT_EQ(automation::Invoke(regex, "TestRegExp", automation::InvokeKind::kMethod, args),
            Variant("1"));
  EXPECT_EQ(args[0], Variant("^\\d+$"));
  EXPECT_EQ(args[1], Variant("12345"));
}

}  // namespace
}  // namespace mervox
