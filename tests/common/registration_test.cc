/*
 * Checks how the functions of general and the helper class appear in the automation registry:
 * their names, order, declared types and behaviour when called by name. InvokeFunction takes its
 * arguments as a vector of variants and converts them to the declared types, so these tests cover
 * the declarations as well as the functions behind them. Tests that reach the database form a
 * suite of their own on the site fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/general.h"
#include "support/interface_order.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using automation::InvokeFunction;

TEST(CommonRegistrationTest, NoRegistrationProblems) {
  // The list covers everything registered in the binary, so only problems that contain one of
  // these three names count here. The search is for a plain, case-sensitive part of the text.
  for (const std::string& problem : automation::RegistrationProblems()) {
    for (const char* mine : {"general", "Helper", "address"}) {
      EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
    }
  }
}

TEST(CommonRegistrationTest, GeneralFunctionsInInterfaceOrder) {
  const automation::ModuleInfo* general = automation::FindModule("general");
  // An assertion that ends the test, because the next statement dereferences the pointer.
  ASSERT_NE(general, nullptr);
  const std::vector<std::string> names = testing::MemberNames(*general);
  // A new procedure belongs after these 13 names; one put in between or moved changes the prefix
  // compared below and fails the test.
  const std::vector<std::string> expected = {"ExecuteSql",
                                             "GetSqlValue",
                                             "GetSqlText",
                                             "ExecuteReturnIdentity",
                                             "GetConnectionString",
                                             "GetWebConfig",
                                             "GetWebText",
                                             "HtmlEncode",
                                             "SqlQuote",
                                             "DigitsOnly",
                                             "RepeatKeyToLength",
                                             "BitTest",
                                             "IsValidEmail"};
  // Later work may add further procedures of general after these.
  ASSERT_GE(names.size(), expected.size());
  // The size check above must come first: with fewer names than expected, the end of this range
  // would lie past the end of the vector.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
}

// Results as the type library declares them: the text helpers answer variant
// texts, GetSqlText and GetConnectionString plain text.
TEST(CommonRegistrationTest, GeneralResultAndParameterTypes) {
  using automation::ParamType;
  struct TypeCase {
    const char* function;
    ParamType result;
    std::vector<ParamType> params;
  };
  const ParamType kS = ParamType::kString;
  // One row for each of the 13 names in the order test. A change to a function's declared result
  // or parameters needs the same change here.
  const TypeCase cases[] = {
      {"ExecuteSql", ParamType::kVariant, {kS, kS}},
      {"GetSqlValue", ParamType::kVariant, {kS, kS}},
      {"GetSqlText", kS, {kS, kS}},
      {"ExecuteReturnIdentity", ParamType::kVariant, {kS, kS}},
      {"GetConnectionString", kS, {}},
      {"GetWebConfig", ParamType::kVariant, {kS, ParamType::kInteger}},
      {"GetWebText", ParamType::kVariant, {kS, kS, kS}},
      {"HtmlEncode", ParamType::kVariant, {kS}},
      {"SqlQuote", ParamType::kVariant, {kS}},
      {"DigitsOnly", ParamType::kVariant, {kS}},
      {"RepeatKeyToLength", ParamType::kVariant, {kS, kS}},
      {"BitTest", ParamType::kBoolean, {ParamType::kInteger, ParamType::kInteger}},
      {"IsValidEmail", ParamType::kBoolean, {kS}},
  };
  for (const TypeCase& c : cases) {
    const automation::Callable& f = automation::ResolveFunction("general", c.function);
    EXPECT_EQ(f.result, c.result) << c.function;
    std::vector<ParamType> params;
    for (const automation::ParamInfo& p : f.params) {
      params.push_back(p.type);
      // No parameter may be optional, so callers through the registry must pass even the
      // connection string, as "" when they mean the stored one.
      EXPECT_FALSE(p.optional) << c.function << "." << p.name;
    }
    // Comparing whole vectors checks the number and order of the parameters along with their
    // types.
    EXPECT_EQ(params, c.params) << c.function;
  }
  std::vector<Variant> args = {Variant("a<b")};
  EXPECT_EQ(InvokeFunction("general", "HtmlEncode", args), Variant("a&lt;b"));
}

TEST(CommonRegistrationTest, GeneralFunctionsCoerceTheirArguments) {
  // The second argument is text although the parameter is declared as an integer, so the call
  // works only if the registry converts it. Both names are spelled in another letter case than the
  // registered one.
  std::vector<Variant> args = {Variant(int32_t{6}), Variant("2")};
  EXPECT_EQ(InvokeFunction("General", "bittest", args), Variant(true));
  // Both arguments are present and are texts, but the second is empty, and the call must raise the
  // invalid-argument error.
  args = {Variant("x"), Variant("")};
  EXPECT_AUTOMATION_ERROR(InvokeFunction("general", "RepeatKeyToLength", args),
                          kErrInvalidArgument);
  // One argument short: since neither parameter is optional, the call raises. No particular error
  // code is pinned.
  args = {Variant("a")};
  EXPECT_THROW(InvokeFunction("general", "RepeatKeyToLength", args), AutomationError);
}

// A separate name is needed because GoogleTest does not allow TEST and TEST_F in the same suite.
class CommonRegistrationDbTest : public testing::SiteTest {};

TEST_F(CommonRegistrationDbTest, DatabaseHelpersThroughTheRegistry) {
  std::vector<Variant> args = {Variant("SELECT ' 7 '"), Variant("")};
  EXPECT_EQ(InvokeFunction("general", "GetSqlValue", args), Variant("7"));
  // GetSqlValue would answer False for NULL; GetSqlText turns that into "".
  args = {Variant("SELECT NULL"), Variant("")};
  EXPECT_EQ(InvokeFunction("general", "GetSqlText", args), Variant(""));
  args = {Variant("globalNothing"), Variant(int32_t{4})};
  EXPECT_EQ(InvokeFunction("general", "GetWebConfig", args), Variant(false));
  // The function has no parameters, so the vector must be emptied of the arguments left from the
  // call before.
  args = {};
  EXPECT_EQ(InvokeFunction("general", "GetConnectionString", args), Variant(connection_string()));
}

TEST(CommonRegistrationTest, HelperMethodsByValue) {
  ObjectPtr helper = automation::CreateObject("MERVOX170100.helper");
  ASSERT_NE(helper, nullptr);
  const automation::ClassInfo* info = automation::ClassOf(*helper);
  ASSERT_NE(info, nullptr);
  // Ends the test on a wrong count, which keeps the indexing below within bounds.
  ASSERT_EQ(info->members.size(), 2u);
  EXPECT_EQ(info->members[0].name, "returnSQLFriendlyString");
  EXPECT_EQ(info->members[1].name, "returnDisplayFriendlyStringFromSQL");

  std::vector<Variant> args = {Variant("it's")};
  EXPECT_EQ(
      automation::Invoke(helper, "returnSQLFriendlyString", automation::InvokeKind::kMethod, args),
      Variant("it''s"));
  EXPECT_EQ(args[0], Variant("it's"));  // by value: the caller's variable stays
  // The second method is not called, only its declaration is checked; at() throws if the parameter
  // is missing.
  EXPECT_FALSE(info->members[1].method->params.at(0).by_ref);
}

}  // namespace
}  // namespace mervox
