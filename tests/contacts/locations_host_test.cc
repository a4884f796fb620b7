// The location members as a page reaches them through `mervox host`: real
// bindings, by-reference write-backs and the Byte coercion of EditLink.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "contacts/locations_test_support.h"
#include "host/host_session.h"
#include "support/host_answer.h"

namespace mervox::testing {
namespace {

using host_test::ByRefValue;
using host_test::ErrNumber;
using host_test::ResultValue;

// Sends JSON request lines to a host session and checks the parsed answers together with the rows
// they leave in the database. SetUp seeds the site, creates object "a" and connects it; Call then
// wraps each member call on that object, and Answer passes it through session_. The object lives
// in session_ between lines, so later requests in a test build on the earlier ones.
class LocationHostTest : public LocationsTest {
 protected:
  void SetUp() override {
    LocationsTest::SetUp();
    // The later requests name the object "a", so create has to come before the Connection call.
    Answer({{"op", "create"}, {"name", "a"}, {"progid", "mervox170100.address"}});
    Answer({{"op", "call"},
            {"object", "a"},
            {"member", "Connection"},
            {"args", {connection_string()}}});
  }
  nlohmann::json Answer(const nlohmann::json& request) {
    return nlohmann::json::parse(session_.HandleLine(request.dump()));
  }
  nlohmann::json Call(const std::string& member, const nlohmann::json& args) {
    return Answer({{"op", "call"}, {"object", "a"}, {"member", member}, {"args", args}});
  }

  host::Session session_;
};

TEST_F(LocationHostTest, InsertHandsBackItsInOutParameters) {
  Country(44, "United Kingdom");
  // Arguments go by position: 12 is the owner, 44 the country key and 7 the edit link. The lookup
  // text replaces "typed", and 7 comes back as 1.
  nlohmann::json answer = Call(
      "InsertIndividualAddress",
      {12, "", "", "1 Road", "", "", "", "shire", "x1 2y", "typed", 44, 3, 0, 0, "", 7, false});
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  EXPECT_EQ(ResultValue(answer), 1);
  EXPECT_EQ(ByRefValue(answer, "Display"), "1 Road, SHIRE");
  EXPECT_EQ(ByRefValue(answer, "Country"), "United Kingdom");
  EXPECT_EQ(ByRefValue(answer, "Main"), "'Y'");
  EXPECT_EQ(ByRefValue(answer, "EditLink"), 1);
  EXPECT_EQ(answer["byref"].size(), 5u);  // nothing else is written back
  EXPECT_EQ(Value("SELECT postcode FROM location"), "X1 2Y");

  // EditLink is a Byte: outside 0 to 255 the call does not start.
  answer = Call("CreateIndividualLinkAddress", {12, 1, 3, "", 256});
  // 256 is one past the Byte range, so the count below stays at the one link made by the insert
  // above.
  ASSERT_FALSE(answer["ok"]);
  EXPECT_EQ(ErrNumber(answer), kErrOverflow);
  EXPECT_EQ(Value("SELECT count(*) FROM individual_loc"), "1");
}

TEST_F(LocationHostTest, SaveAndOwnerChangeThroughTheHost) {
  nlohmann::json answer = Call("AmmendLocation", {"individual", 12, 0, "", "", " 1 Road "});
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  EXPECT_EQ(ResultValue(answer), 1);
  EXPECT_EQ(ByRefValue(answer, "sfEntLocRef"), 1);
  EXPECT_EQ(ByRefValue(answer, "sfAddress1"), "1 Road");
  EXPECT_EQ(ByRefValue(answer, "sfDisplayName"), "1 Road");  // derived
  EXPECT_EQ(Value("SELECT main_location FROM individual_loc"), "Y");

  // Location and link both got key 1 in the empty tables, hence the arguments 1 and 1.
  answer = Call("ChangeLocationOwner", {1, 1, "I"});
  EXPECT_EQ(answer["result"]["type"], "Boolean") << answer.dump();
  EXPECT_EQ(ResultValue(answer), true);
  answer = Call("InvalidateLocation", {1});
  EXPECT_EQ(answer["result"]["type"], "Empty") << answer.dump();
  EXPECT_NE(Value("SELECT valid_to FROM individual_loc"), "NULL");

  // The last argument pairs the field Add1 with its label. The first address line is empty here,
  // so the save answers -1 instead of a key.
  answer = Call("AmmendLocation", {"INDIVIDUAL", 12, 0, "", "", "", "", "", "", "", "", "", 0, "",
                                   0, "Add1,Address:|"});
  EXPECT_EQ(ResultValue(answer), -1);
  EXPECT_EQ(ResultValue(Answer({{"op", "get"}, {"object", "a"}, {"member", "LastError"}})),
            "|Address: is a mandatory field.");
}

}  // namespace
}  // namespace mervox::testing
