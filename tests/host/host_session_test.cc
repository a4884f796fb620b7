// The host protocol in process, on the test kit's class Gadget (support/gadget.h):
// by-ref answers, object results, the request context and OnStartPage.
#include "host/host_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/gadget.h"

namespace mervox::host_test {
namespace {

using nlohmann::json;

class HostSessionTest : public ::testing::Test {
 protected:
  json Ask(const std::string& line) { return json::parse(session_.HandleLine(line)); }

  const std::string gadget_ = testing::kGadgetProgId;  // keeps Gadget registered here
  host::Session session_;
};

TEST_F(HostSessionTest, ByRefArgumentsComeBackAfterTheCall) {
  Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget"})");
  json a = Ask(R"({"op":"call","object":"g","member":"Twice","args":["21","ab"]})");
  EXPECT_EQ(a["result"], json::parse(R"({"type":"Empty"})"));
  EXPECT_EQ(a["byref"], json::parse(R"([
      {"index":0,"name":"n","value":{"type":"Long","value":42}},
      {"index":1,"name":"s","value":{"type":"String","value":"AB"}}])"));

  // Also when the member raises after assigning.
  json e = Ask(R"({"op":"call","object":"g","member":"SetThenFail","args":["x"]})");
  EXPECT_EQ(e["ok"], false);
  EXPECT_EQ(e["error"]["number"], 5);
  EXPECT_EQ(e["error"]["description"], "failed after assigning");
  EXPECT_EQ(e["byref"][0]["value"]["value"], "assigned");
}

TEST_F(HostSessionTest, ContextReachesOnStartPage) {
  json a = Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget","context":{
      "cookies":{"ADMIN":"True"},"admin":true,
      "form":[["Tick","1"],["Name","Ann"],["tick","2"]]}})");
  EXPECT_EQ(a["started"], true);
  EXPECT_EQ(Ask(R"({"op":"get","object":"g","member":"LastSql"})")["result"]["value"],
            "admin=1 ADMIN=True names=2 Tick=1, 2");

  // The object form of "form", and no admin signal.
  Ask(R"({"op":"create","name":"h","progid":"mervox170100.Gadget","context":{
      "form":{"Tick":["3","4"],"x":"y"}}})");
  EXPECT_EQ(Ask(R"({"op":"get","object":"h","member":"LastSql"})")["result"]["value"],
            "admin=0 ADMIN= names=2 Tick=3, 4");

  // Without a context OnStartPage is not called.
  EXPECT_EQ(Ask(R"({"op":"create","name":"n","progid":"mervox170100.Gadget"})")["started"], false);
}

TEST_F(HostSessionTest, FailedOnStartPageLeavesNoObject) {
  json a = Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget",
                   "context":{"cookies":{"fail":"1"}}})");
  EXPECT_EQ(a["error"]["number"], 91);
  EXPECT_TRUE(Ask(R"({"op":"get","object":"g","member":"LastSql"})").contains("protocol_error"));
}

TEST_F(HostSessionTest, ObjectResultsGetNamesAndCanBeUsed) {
  Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget"})");
  Ask(R"({"op":"dict","name":"d","items":{"k":1}})");
  // A known object keeps its name; a new one is named "$1".
  EXPECT_EQ(Ask(R"({"op":"call","object":"g","member":"Echo","args":[{"ref":"d"}]})")["result"],
            json::parse(R"({"type":"Object","class":"AppDictionary","name":"d"})"));
  EXPECT_EQ(
      Ask(R"({"op":"call","object":"g","member":"Describe","args":[{"type":"Object","name":null}]})")
          ["result"]["value"],
      "nothing");
  EXPECT_EQ(Ask(R"({"op":"call","object":"g","member":"Describe","args":[{"ref":"d"}]})")["error"]
                                                                                         ["number"],
            13);  // an AppDictionary is not a Dictionary
}

TEST(HostRunTest, OverlongLinesGetAnErrorAndTheHostGoesOn) {
  std::istringstream in(std::string(100, 'x') + "\n" + R"({"op":"echo","value":1})" + "\r\n" +
                        R"({"op":"echo","value":2})");  // the last line has no line break
  std::ostringstream out;
  EXPECT_EQ(host::RunHost(in, out, 50), 0);
  std::istringstream answers(out.str());
  std::string line;
  std::vector<json> got;
  while (std::getline(answers, line)) got.push_back(json::parse(line));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].contains("protocol_error"));
  EXPECT_EQ(got[1]["result"]["value"], 1);
  EXPECT_EQ(got[2]["result"]["value"], 2);
}

}  // namespace
}  // namespace mervox::host_test
