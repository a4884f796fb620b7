// Checks of a class's interface as the registry lists it, in interface
// (type-library) order, which is what late-bound callers and `mervox describe`
// see:
//
//   ASSERT_NO_FATAL_FAILURE(testing::ExpectMembersInOrder(
//       automation::ClassOf(*object_), {{"LastSql", 0}, {"SysDebug", 1}}));
//   EXPECT_EQ(testing::MemberNames(*info), (std::vector<std::string>{"fGetKeyMod", ...}));
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "mervox/automation/member_table.h"

namespace mervox::testing {

// A member as a test expects it: its name and the number of parameters of its
// method (or, for a property, of its get).
using ExpectedMember = std::pair<std::string, size_t>;

// Checks that info lists exactly the members expected, in that order, each
// with its number of parameters. Fails fatally when info is null, when the
// number of members differs or when a member has neither method nor get.
void ExpectMembersInOrder(const automation::ClassInfo* info,
                          const std::vector<ExpectedMember>& expected);

// The names of the members of a class, or of the functions of a module, in
// interface order.
std::vector<std::string> MemberNames(const automation::ClassInfo& info);
std::vector<std::string> MemberNames(const automation::ModuleInfo& module);

}  // namespace mervox::testing
