/*
 * Compares the member list of a registered class with the one a test expects, position by
 * position, and extracts the bare names of a class or module for tests that compare those alone.
 */
#include "support/interface_order.h"

#include <gtest/gtest.h>

namespace mervox::testing {

void ExpectMembersInOrder(const automation::ClassInfo* info,
                          const std::vector<ExpectedMember>& expected) {
  ASSERT_NE(info, nullptr);
  // Checked before the loop, since i indexes both lists.
  ASSERT_EQ(info->members.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const automation::MemberInfo& member = info->members[i];
    EXPECT_EQ(member.name, expected[i].first) << "#" << i + 1;
    // A property has no method, so its get supplies the parameter count; a member with only a put
    // ends the check here.
    const auto& callable = member.method ? member.method : member.get;
    ASSERT_TRUE(callable) << member.name;
    EXPECT_EQ(callable->params.size(), expected[i].second) << member.name;
  }
}

std::vector<std::string> MemberNames(const automation::ClassInfo& info) {
  std::vector<std::string> names;
  for (const automation::MemberInfo& member : info.members) names.push_back(member.name);
  return names;
}

std::vector<std::string> MemberNames(const automation::ModuleInfo& module) {
  std::vector<std::string> names;
  for (const automation::MemberInfo& function : module.functions) names.push_back(function.name);
  return names;
}

}  // namespace mervox::testing
