// MailMerge through the automation layer: the interface in type-library order,
// the defaults of its optional parameters and the in-out body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/merge_fixture.h"
#include "mervox/automation/registry.h"
#include "mervox/error.h"
#include "support/interface_order.h"

namespace mervox::merge_test {
namespace {

using automation::InvokeKind;

// Drives MailMerge the way an automation client does: the object is created by its registered name
// and its members are called by name with Variant arguments. The first Call takes a named vector,
// in which values written back to in-out parameters can be read afterwards; the second takes a
// temporary whose values are dropped.
class MergeRegistrationTest : public MergeTest {
 protected:
  void SetUp() override {
    MergeTest::SetUp();
    object_ = automation::CreateObject("mervox170100.MailMerge");
    ASSERT_NE(object_, nullptr);
  }
  Variant Call(const std::string& name, std::vector<Variant>& args) {
    return automation::Invoke(object_, name, InvokeKind::kMethod, args);
  }
  // Inside the body args is a named variable and so an lvalue, which makes this call pick the
  // overload above and not itself.
  Variant Call(const std::string& name, std::vector<Variant>&& args) { return Call(name, args); }

  ObjectPtr object_;
};

TEST_F(MergeRegistrationTest, FullInterfaceInOrder) {
  // The numbers count every parameter, optional ones included: GetEmailAddresses is listed with 3
  // and called with one below.
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"LastSql", 0},           {"LastError", 0},         {"clearSqlMergeObj", 0},
      {"clearMergeObj", 0},     {"SysDebug", 1},          {"OnErrorOnly", 1},
      {"RemoteHostIP", 1},      {"Connection", 1},        {"TextID", 1},
      {"addMergeField", 2},     {"addSqlField", 2},       {"ReturnMergeOptionsList", 0},
      {"ClearMergeList", 0},    {"ClearSqlList", 0},      {"GetMergeFields", 3},
      {"GetEmailAddresses", 3}, {"CheckEmailAddress", 1}, {"GetIndividualRef", 1},
      {"GetEmailAddress", 1},   {"BuildEmailText", 5},
  };
  const automation::ClassInfo* info = automation::ClassOf(*object_);
  ASSERT_NO_FATAL_FAILURE(testing::ExpectMembersInOrder(info, expected));
  // The first four members are the properties, and each must be writable. Picking them by position
  // relies on the order checked just before.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(info->members[i].put) << info->members[i].name;
  }
}

TEST_F(MergeRegistrationTest, OptionalParametersTakeTheirDefaults) {
  EXPECT_EQ(Call("GetEmailAddresses", {Variant("2001")}),
            Variant("<option>Ellen Ashby (ellen.ashby@example.org)</option>"));
  // ReturnIfMergeValuesFalse omitted counts as True.
  std::vector<Variant> args = {Variant("[Company]"), Variant(int32_t{2001}),
                               Variant(int32_t{2002})};
  // E-mail 2001 belongs to a person and has no company, so the result is empty; in the body the
  // key is replaced by nothing, which leaves args[0] empty too.
  EXPECT_EQ(Call("BuildEmailText", args), Variant(""));
  EXPECT_EQ(args[0], Variant(""));
  // GetMergeFields loads without clear; a second call then fails on its first row.
  Call("GetMergeFields", {Variant(int32_t{2002})});
  // The second load meets keys that the first one left in the list, which shows that an omitted
  // clear counts as False.
  EXPECT_AUTOMATION_ERROR(Call("GetMergeFields", {Variant(int32_t{2002})}), kErrDuplicateKey);
}

TEST_F(MergeRegistrationTest, BodyComesBackAlsoWhenTheCallRaises) {
  // The SQL runs in the order it was added: [1] is merged before the statement of [2] fails, hence
  // "one [2]" below.
  Call("addSqlField", {Variant("SELECT 'one'"), Variant("[1]")});
  Call("addSqlField", {Variant("SELECT x FROM nowhere"), Variant("[2]")});
  std::vector<Variant> args = {Variant("[1] [2]"), Variant(int32_t{2001}), Variant(int32_t{2001})};
  EXPECT_AUTOMATION_ERROR(Call("BuildEmailText", args), db::kDbErrStatement);
  // The half-merged body must be copied back to the caller's argument before the error is passed
  // on.
  EXPECT_EQ(args[0], Variant("one [2]"));
}

}  // namespace
}  // namespace mervox::merge_test
