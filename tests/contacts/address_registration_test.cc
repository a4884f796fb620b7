#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/collections.h"
#include "mervox/general.h"
#include "mervox/web/scripting_context.h"
#include "support/automation_error.h"
#include "support/interface_order.h"

namespace mervox {
namespace {

using automation::InvokeKind;

class AddressRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPageContext();
    object_ = automation::CreateObject("mervox170100.address");
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override { ResetPageContext(); }

  Variant Call(const std::string& name, std::vector<Variant> args) {
    return automation::Invoke(object_, name, InvokeKind::kMethod, args);
  }

  ObjectPtr object_;
};

// Name and parameter count of every member, in type-library order.
TEST_F(AddressRegistrationTest, FullInterfaceInOrder) {
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"LastSql", 0},
      {"LastError", 0},
      {"OnStartPage", 1},
      {"SysDebug", 1},
      {"OnErrorOnly", 1},
      {"RemoteHostIP", 1},
      {"Connection", 1},
      {"TextID", 1},
      {"appDictShowText", 1},
      {"appDictWebConfig", 1},
      {"AmmendLocation", 24},
      {"BuildEmail", 10},
      {"AddressDropDownList", 6},
      {"BuildAddress", 23},
      {"DisplayAddressName", 3},
      {"GetInitials", 1},
      {"GetSalutationName", 6},
      {"GetKnownAsName", 6},
      {"GetLabelName", 6},
      {"GetFirstWord", 1},
      {"InsertIndividualAddress", 19},
      {"CreateIndividualLinkAddress", 8},
      {"AddIndividual", 15},
      {"AddContact", 13},
      {"AddOrganisation", 10},
      {"InsertContactAddress", 18},
      {"InsertOrganisationAddress", 19},
      {"ChangeLocationOwner", 3},
      {"CreateContactLinkAddress", 7},
      {"CreateOrganisationLinkAddress", 8},
      {"UpdateIndividualAddress", 21},
      {"UpdateContactAddress", 19},
      {"UpdateOrganisationAddress", 21},
      {"BuildGrabDetails", 29},
      {"BuildCompany", 33},
      {"BuildUser", 37},
      {"BuildUserVisitor", 37},
      {"BuildTelephone", 9},
      {"InsertTelephoneNumber", 12},
      {"UpdateTelephoneNumber", 12},
      {"InvalidateLocation", 3},
      {"BuildHonoursList", 4},
      {"BuildTitleList", 4},
  };
  const automation::ClassInfo* info = automation::ClassOf(*object_);
  ASSERT_NO_FATAL_FAILURE(testing::ExpectMembersInOrder(info, expected));
  EXPECT_TRUE(info->members[0].put && info->members[1].put);
}

TEST_F(AddressRegistrationTest, SettersAndFieldsThroughTheRegistry) {
  auto dictionary = std::make_shared<MemoryAppDictionary>();
  Call("SysDebug", {Variant("True")});
  Call("textid", {Variant("12")});
  Call("Connection", {Variant("Driver=SQLite3;Database=a.db")});
  Call("appDictWebConfig", {Variant(dictionary)});
  EXPECT_TRUE(CurrentPageContext().DebugMode);
  EXPECT_EQ(CurrentPageContext().TextSetId, 12);
  EXPECT_EQ(CurrentPageContext().ConnectionString, "Driver=SQLite3;Database=a.db");
  EXPECT_EQ(CurrentPageContext().WebConfigCache, dictionary);

  std::vector<Variant> value = {Variant("SELECT 1")};
  automation::Invoke(object_, "LastSql", InvokeKind::kPut, value);
  EXPECT_EQ(automation::Invoke(object_, "LastSql", InvokeKind::kGet), Variant("SELECT 1"));
  EXPECT_EQ(automation::Invoke(object_, "LastError", InvokeKind::kGet), Variant(""));
}

TEST_F(AddressRegistrationTest, OnStartPageWithARequest) {
  auto request = std::make_shared<web::Request>();
  request->SetCookie("ADMIN", "true");
  request->SetAuthenticatedAdministrator(true);
  Call("OnStartPage", {Variant(std::make_shared<web::ScriptingContext>(request))});
  EXPECT_TRUE(CurrentPageContext().AdminMode);

  EXPECT_AUTOMATION_ERROR(Call("OnStartPage", {Variant(std::make_shared<web::ScriptingContext>())}),
                          kErrObjectNotSet);
  EXPECT_FALSE(CurrentPageContext().AdminMode);
}

TEST_F(AddressRegistrationTest, RequiredArgumentsAreCounted) {
  const std::vector<std::pair<std::string, size_t>> required = {{"BuildHonoursList", 3},
                                                                {"BuildTitleList", 3},
                                                                {"InsertTelephoneNumber", 1},
                                                                {"UpdateTelephoneNumber", 2},
                                                                {"AddContact", 2},
                                                                {"AddOrganisation", 1},
                                                                {"BuildUser", 4},
                                                                {"BuildCompany", 4},
                                                                {"BuildGrabDetails", 2},
                                                                {"BuildTelephone", 1},
                                                                {"GetInitials", 1},
                                                                {"GetFirstWord", 1}};
  for (const auto& [member, count] : required) {
    EXPECT_AUTOMATION_ERROR(Call(member, std::vector<Variant>(count - 1, Variant(""))),
                            kErrWrongArgCount)
        << member;
  }
}

}  // namespace
}  // namespace mervox
