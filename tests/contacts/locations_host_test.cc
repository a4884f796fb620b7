// The location members as a page reaches them through `mervox host`: real
// bindings, by-reference write-backs and the Byte coercion of EditLink.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "contacts/locations_test_support.h"
#include "host/host_session.h"

namespace mervox::testing {
namespace {

class LocationHostTest : public LocationsTest {
 protected:
  void SetUp() override {
    LocationsTest::SetUp();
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
  // The by-ref value of the parameter named name in an answer.
  static nlohmann::json ByRef(const nlohmann::json& answer, const std::string& name) {
    for (const auto& entry : answer["byref"]) {
      if (entry["name"] == name) return entry["value"];
    }
    ADD_FAILURE() << "no by-ref " << name << " in " << answer.dump();
    return nullptr;
  }

  host::Session session_;
};

TEST_F(LocationHostTest, InsertHandsBackItsInOutParameters) {
  Country(44, "United Kingdom");
  nlohmann::json answer = Call(
      "InsertIndividualAddress",
      {12, "", "", "1 Road", "", "", "", "shire", "x1 2y", "typed", 44, 3, 0, 0, "", 7, false});
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  EXPECT_EQ(answer["result"]["value"], 1);
  EXPECT_EQ(ByRef(answer, "Display")["value"], "1 Road, SHIRE");
  EXPECT_EQ(ByRef(answer, "Country")["value"], "United Kingdom");
  EXPECT_EQ(ByRef(answer, "Main")["value"], "'Y'");
  EXPECT_EQ(ByRef(answer, "EditLink")["value"], 1);
  EXPECT_EQ(answer["byref"].size(), 5u);  // nothing else is written back
  EXPECT_EQ(Value("SELECT postcode FROM location"), "X1 2Y");

  // EditLink is a Byte: outside 0 to 255 the call does not start.
  answer = Call("CreateIndividualLinkAddress", {12, 1, 3, "", 256});
  ASSERT_FALSE(answer["ok"]);
  EXPECT_EQ(answer["error"]["number"], kErrOverflow);
  EXPECT_EQ(Value("SELECT count(*) FROM individual_loc"), "1");
}

TEST_F(LocationHostTest, SaveAndOwnerChangeThroughTheHost) {
  nlohmann::json answer = Call("AmmendLocation", {"individual", 12, 0, "", "", " 1 Road "});
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  EXPECT_EQ(answer["result"]["value"], 1);
  EXPECT_EQ(ByRef(answer, "sfEntLocRef")["value"], 1);
  EXPECT_EQ(ByRef(answer, "sfAddress1")["value"], "1 Road");
  EXPECT_EQ(ByRef(answer, "sfDisplayName")["value"], "1 Road");  // derived
  EXPECT_EQ(Value("SELECT main_location FROM individual_loc"), "Y");

  answer = Call("ChangeLocationOwner", {1, 1, "I"});
  EXPECT_EQ(answer["result"]["type"], "Boolean") << answer.dump();
  EXPECT_EQ(answer["result"]["value"], true);
  answer = Call("InvalidateLocation", {1});
  EXPECT_EQ(answer["result"]["type"], "Empty") << answer.dump();
  EXPECT_NE(Value("SELECT valid_to FROM individual_loc"), "NULL");

  answer = Call("AmmendLocation", {"INDIVIDUAL", 12, 0, "", "", "", "", "", "", "", "", "", 0, "",
                                   0, "Add1,Address:|"});
  EXPECT_EQ(answer["result"]["value"], -1);
  EXPECT_EQ(Answer({{"op", "get"}, {"object", "a"}, {"member", "LastError"}})["result"]["value"],
            "|Address: is a mandatory field.");
}

}  // namespace
}  // namespace mervox::testing
