// The builders reached late-bound, as pages reach them: coercion of the
// arguments, defaults of omitted parameters, the written-back country key and
// the validator argument.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "mervox/automation/registry.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using automation::InvokeKind;
using ::testing::HasSubstr;

class FormsAutomationTest : public FormsTest {
 protected:
  int32_t ErrorOf(const std::string& member, std::vector<Variant> args) {
    return testing::AutomationErrorNumber(
        [&] { automation::Invoke(object_, member, InvokeKind::kMethod, args); });
  }

  ObjectPtr object_ = automation::CreateObject("mervox170100.address");
  ObjectPtr validator_object_ = automation::CreateObject("mervox170100.FormValidator");
};

TEST_F(FormsAutomationTest, BuildAddressWritesTheCountryKeyBack) {
  std::vector<Variant> args(23, Variant(""));
  args[0] = Variant(int32_t{1024});  // coerced to the 16-bit mask
  args[1] = Variant("0");
  args[12] = Variant(int32_t{0});
  args[14] = Variant("Y");
  args[15] = Variant(true);
  args[17] = Variant("12");
  args[18] = Variant(int32_t{77});
  args[22] = Variant(validator_object_);
  Variant html = automation::Invoke(object_, "BuildAddress", InvokeKind::kMethod, args);
  EXPECT_THAT(CStr(html), HasSubstr("<option value=\"44\" selected>"));
  EXPECT_EQ(args[11], Variant("44"));
  EXPECT_THAT(CStr(html), HasSubstr("name=\"SysRef\" id=\"SysRef\" value=\"12\""));
}

// The default country is assigned before the country list runs: when that list
// then fails, the caller's variable already holds the key.
TEST_F(FormsAutomationTest, CountryKeyIsWrittenBackAlsoWhenALaterStepFails) {
  Exec("DROP TABLE web_LocationCountry");
  std::vector<Variant> args(23, Variant(""));
  args[0] = Variant(int32_t{1024});
  args[1] = Variant(int32_t{0});
  for (size_t at : {12, 17, 18}) args[at] = Variant(int32_t{0});
  args[15] = Variant(true);
  args[22] = Variant(validator_object_);
  EXPECT_THROW(automation::Invoke(object_, "BuildAddress", InvokeKind::kMethod, args),
               AutomationError);
  EXPECT_EQ(args[11], Variant("44"));
}

TEST_F(FormsAutomationTest, ArgumentsAndValidatorAreChecked) {
  // The validator is the last parameter: a call that leaves it out fails.
  EXPECT_EQ(ErrorOf("BuildAddress", {Variant(int16_t{0}), Variant(int16_t{0})}), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf("BuildAddress", {Variant(int16_t{0})}), kErrWrongArgCount);
  EXPECT_EQ(ErrorOf("BuildEmail", {}), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf("AddressDropDownList", {}), kErrWrongArgCount);
  // A mask beyond 16 bits overflows on the way in.
  std::vector<Variant> args(23, Variant(""));
  args[0] = Variant(int32_t{70000});
  args[22] = Variant(validator_object_);
  EXPECT_EQ(ErrorOf("BuildAddress", args), kErrOverflow);
}

TEST_F(FormsAutomationTest, DropDownSelectIdDefaultsToLocType) {
  std::vector<Variant> args = {Variant("3"), Variant("3")};
  Variant select = automation::Invoke(object_, "AddressDropDownList", InvokeKind::kMethod, args);
  EXPECT_THAT(CStr(select), HasSubstr("id=\"LocType\" name=\"LocType\""));
  std::vector<Variant> none = {Variant("x")};
  EXPECT_TRUE(
      automation::Invoke(object_, "AddressDropDownList", InvokeKind::kMethod, none).IsEmpty());
}

TEST_F(FormsAutomationTest, BuildEmailWithValidatorLast) {
  std::vector<Variant> args = {Variant("a@example.org"),
                               Variant(true),
                               Variant(false),
                               Variant(int32_t{0}),
                               Variant(""),
                               Variant(true),
                               Variant(false),
                               Variant(""),
                               Variant(""),
                               Variant(validator_object_)};
  Variant rows = automation::Invoke(object_, "BuildEmail", InvokeKind::kMethod, args);
  EXPECT_THAT(CStr(rows), HasSubstr("name=\"main\" id=\"main\" value=\"N\""));
}

}  // namespace
}  // namespace mervox::forms_test
