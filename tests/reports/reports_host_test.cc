// The report classes as a page drives them through the host: created by
// ProgID, properties set and read, collections indexed by position or by key
// and walked with their enumerators, errors as numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/host_session.h"
#include "support/host_answer.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using host_test::ErrNumber;
using nlohmann::json;

// Drives one host session with JSON requests. Objects created or returned in one request are
// addressed by name in later ones, so the session has to live as long as the test; the next test
// starts with a new fixture and none of these names.
class ReportsHostTest : public testing::DemoSiteTest {
 protected:
  // The request goes through text in both directions, so the values tested are what JSON can
  // carry, not C++ objects. Tests that expect an error use this directly, since Ok() would report
  // it as a failure.
  json Send(const json& request) { return json::parse(session_.HandleLine(request.dump())); }
  // The typed result of a successful request.
  json Ok(const json& request) {
    json answer = Send(request);
    // This records a failure but does not stop the test. A failed answer then yields a null
    // result, and taking a name from it as a string throws.
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer["result"];
  }
  // Arguments are positional and always an array: a braced {2} becomes [2], and leaving them out
  // sends an empty array.
  json Call(const std::string& object, const std::string& member,
            const json& args = json::array()) {
    return Ok({{"op", "call"}, {"object", object}, {"member", member}, {"args", args}});
  }
  json Get(const std::string& object, const std::string& member) {
    return Ok({{"op", "get"}, {"object", object}, {"member", member}});
  }
  // Returns 0 when the call succeeds, so an unexpected success shows up as a mismatch with the
  // expected error number.
  int ErrorOf(const std::string& object, const std::string& member, const json& args) {
    json answer = Send({{"op", "call"}, {"object", object}, {"member", member}, {"args", args}});
    return answer.contains("error") ? ErrNumber(answer).get<int>() : 0;
  }

  host::Session session_;
};

TEST_F(ReportsHostTest, ParameterSetByPositionByKeyAndEnumerated) {
  Ok({{"op", "create"}, {"name", "set"}, {"progid", "mervox170100.ReportParameterSet"}});
  Call("set", "LoadReportParameters", {1, 1, "anne"});
  EXPECT_EQ(Get("set", "ParameterCount"), (json{{"type", "Integer"}, {"value", 3}}));
  // The text "2" is the key of definition 2; the number 2 is the second parameter.
  std::string by_key = Call("set", "Item", {"2"})["name"];
  // An object result carries a session name instead of a value, and that name serves as the object
  // of the next request.
  EXPECT_EQ(Get(by_key, "ParameterValue")["value"], "South East");
  std::string by_position = Call("set", "Item", {2})["name"];
  // Position 2 holds definition 100, not definition 2, so mixing up the two kinds of index would
  // return the wrong parameter here.
  EXPECT_EQ(Get(by_position, "ParameterDefinitionRef")["value"], 100);
  EXPECT_EQ(ErrorOf("set", "Item", {"7"}), 5);
  // The type of the index selects the error: an unknown key gives 5, a position beyond the three
  // entries gives 9.
  EXPECT_EQ(ErrorOf("set", "Item", {7}), 9);

  std::string walker = Get("set", "NewEnum")["name"];
  std::string first = Call(walker, "Next")["name"];
  EXPECT_EQ(Get(first, "ParameterDefPassName")["value"], "fromdate");
  // The enumerator keeps its place between requests. These two calls pass the second and third
  // parameters, so the fourth answers Empty, which has no name to follow.
  Call(walker, "Next");
  Call(walker, "Next");
  EXPECT_EQ(Call(walker, "Next"), (json{{"type", "Empty"}}));

  // 16-bit references: overflow 6, Null 94.
  EXPECT_EQ(ErrorOf("set", "LoadReportParameters", {40000, 1, ""}), 6);
  // JSON null arrives as Null and is not turned into 0, hence its own error number.
  EXPECT_EQ(ErrorOf("set", "LoadReportParameters", {1, nullptr, ""}), 94);
}

TEST_F(ReportsHostTest, PageInstanceListsAndProperties) {
  Ok({{"op", "create"}, {"name", "page"}, {"progid", "mervox170100.ReportPageInstance"}});
  Ok({{"op", "put"}, {"object", "page"}, {"member", "PageName"}, {"value", "O''Brien"}});
  EXPECT_EQ(Get("page", "PageName")["value"], "O'Brien");
  EXPECT_EQ(
      ErrNumber(Send(
          {{"op", "put"}, {"object", "page"}, {"member", "ReportPageInstanceRef"}, {"value", 5}})),
      438);  // read only
  Call("page", "AddTempParameter", {"Start", "a"});
  Call("page", "AddTempParameter", {"START", "b"});
  std::string item = Call("page", "PageInstanceTempParameterItem", {"start"})["name"];
  EXPECT_EQ(Get(item, "ParameterKey")["value"], "START");
  EXPECT_EQ(Get(item, "ParameterValue")["value"], "b");
  EXPECT_EQ(Call("page", "CheckInstanceTempParameterExists", {1})["value"], true);
  // The second add replaced the first, because the keys differ only in case, so there is no
  // position 2.
  EXPECT_EQ(Call("page", "CheckInstanceTempParameterExists", {2})["value"], false);
  EXPECT_EQ(Call("page", "CheckInstanceTempParameterExists", {nullptr})["value"], false);
  // "start" is a key of the temporary list only, and the user-defined list does not see it.
  EXPECT_EQ(ErrorOf("page", "RemoveUserDefinedParameter", {"start"}), 5);

  std::string set = Get("page", "ParameterSet")["name"];
  EXPECT_EQ(Get(set, "ParameterCount")["value"], 0);
}

TEST_F(ReportsHostTest, NewObjectsAndEnumerations) {
  Ok({{"op", "create"}, {"name", "p"}, {"progid", "mervox170100.ReportParameter"}});
  EXPECT_EQ(Get("p", "ParameterDataType"), (json{{"type", "Long"}, {"value", 7}}));
  Ok({{"op", "put"}, {"object", "p"}, {"member", "ParameterValue"}, {"value", "  O''Brien  "}});
  EXPECT_EQ(Get("p", "ParameterValue"), (json{{"type", "String"}, {"value", "O'Brien"}}));
  // Storing Null succeeds; the error comes with the read that follows.
  Ok({{"op", "put"}, {"object", "p"}, {"member", "ParameterValue"}, {"value", nullptr}});
  EXPECT_EQ(ErrNumber(Send({{"op", "get"}, {"object", "p"}, {"member", "ParameterValue"}})), 94);

  Ok({{"op", "create"}, {"name", "r"}, {"progid", "mervox170100.Report"}});
  EXPECT_EQ(Get("r", "ReportStatus")["value"], 0);
  EXPECT_EQ(Get("r", "PageInstanceCount")["value"], 0);
  // 91 is the object-not-set error: nothing has been loaded, so there is no collection to count.
  EXPECT_EQ(ErrNumber(Send({{"op", "get"}, {"object", "r"}, {"member", "OriginalParameterCount"}})),
            91);
  // Both objects are created under the same name, so creating over a name already in use has to
  // succeed.
  for (const char* progid : {"ReportOriginalParameter", "ReportPageInstanceTpParam"}) {
    Ok({{"op", "create"}, {"name", "x"}, {"progid", std::string("mervox170100.") + progid}});
  }
  // Enumeration members are called on a module, without an object or arguments. The unknown status
  // is 99, while a new report starts at 0, so the two must not be taken for each other.
  EXPECT_EQ(Ok({{"op", "call"}, {"module", "ReportStatusEnum"}, {"member", "rsRepStatusUnknown"}}),
            (json{{"type", "Long"}, {"value", 99}}));
  EXPECT_EQ(Ok({{"op", "call"}, {"module", "ReportParameterDataType"}, {"member", "rpdtDate"}}),
            (json{{"type", "Long"}, {"value", 6}}));
}

}  // namespace
}  // namespace mervox
