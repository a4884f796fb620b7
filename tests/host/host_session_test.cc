// The host protocol in process, on the test kit's class Gadget (support/gadget.h):
// by-ref answers, object results, the request context and OnStartPage.
#include "host/host_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mervox/db/connection.h"
#include "support/gadget.h"
#include "support/host_answer.h"
#include "support/site_fixture.h"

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
  EXPECT_EQ(ErrNumber(e), 5);
  EXPECT_EQ(ErrDescription(e), "failed after assigning");
  EXPECT_EQ(ByRefValue(e, 0), "assigned");
}

TEST_F(HostSessionTest, ContextReachesOnStartPage) {
  json a = Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget","context":{
      "cookies":{"ADMIN":"True"},"admin":true,
      "form":[["Tick","1"],["Name","Ann"],["tick","2"]]}})");
  EXPECT_EQ(a["started"], true);
  EXPECT_EQ(ResultValue(Ask(R"({"op":"get","object":"g","member":"LastSql"})")),
            "admin=1 ADMIN=True names=2 Tick=1, 2");

  // The object form of "form", and no admin signal.
  Ask(R"({"op":"create","name":"h","progid":"mervox170100.Gadget","context":{
      "form":{"Tick":["3","4"],"x":"y"}}})");
  EXPECT_EQ(ResultValue(Ask(R"({"op":"get","object":"h","member":"LastSql"})")),
            "admin=0 ADMIN= names=2 Tick=3, 4");

  // Without a context OnStartPage is not called.
  EXPECT_EQ(Ask(R"({"op":"create","name":"n","progid":"mervox170100.Gadget"})")["started"], false);
}

TEST_F(HostSessionTest, FailedOnStartPageLeavesNoObject) {
  json a = Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget",
                   "context":{"cookies":{"fail":"1"}}})");
  EXPECT_EQ(ErrNumber(a), 91);
  EXPECT_TRUE(Ask(R"({"op":"get","object":"g","member":"LastSql"})").contains("protocol_error"));
}

TEST_F(HostSessionTest, ObjectResultsGetNamesAndCanBeUsed) {
  Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget"})");
  Ask(R"({"op":"dict","name":"d","items":{"k":1}})");
  // A known object keeps its name; a new one is named "$1".
  EXPECT_EQ(Ask(R"({"op":"call","object":"g","member":"Echo","args":[{"ref":"d"}]})")["result"],
            json::parse(R"({"type":"Object","class":"AppDictionary","name":"d"})"));
  EXPECT_EQ(
      ResultValue(Ask(
          R"({"op":"call","object":"g","member":"Describe","args":[{"type":"Object","name":null}]})")),
      "nothing");
  EXPECT_EQ(
      ErrNumber(Ask(R"({"op":"call","object":"g","member":"Describe","args":[{"ref":"d"}]})")),
      13);  // an AppDictionary is not a Dictionary
}

// Every answer repeats the id its line got as far as, also when the line holds a
// number no Double can hold or breaks off later.
TEST_F(HostSessionTest, AnswersRepeatTheIdOfLinesThatCannotBeCarriedOut) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"id":5,"op":"echo","value":1e400})",
       R"({"id":5,"ok":false,"protocol_error":"field \"value\": the number 1e400 cannot be represented"})"},
      {R"({"op":"echo","value":[1,{"a":-2e999}],"id":"after"})",
       R"({"id":"after","ok":false,"protocol_error":"field \"value[1].a\": the number -2e999 cannot be represented"})"},
      {R"({"op":"call","module":"general","member":"SqlQuote","args":["1e400",1E+400],"id":null})",
       R"({"id":null,"ok":false,"protocol_error":"field \"args[1]\": the number 1E+400 cannot be represented"})"},
      {R"({"id":1e400,"op":"echo","value":1})",
       R"({"ok":false,"protocol_error":"field \"id\": the number 1e400 cannot be represented"})"},
      {R"({"id":true,"op":"echo","value":"cut short)",
       R"({"id":true,"ok":false,"protocol_error":"bad JSON: [json.exception.parse_error.101] parse error at line 1, column 42: syntax error while parsing value - invalid string: missing closing quote; last read: '\"cut short'"})"},
      {R"({"id":{"n":1},"op":"echo","value":1})",
       R"({"ok":false,"protocol_error":"\"id\" must be a text, number, true/false or null"})"},
      {R"({"id":7,"op":"echo","value":1e300})",
       R"({"id":7,"ok":true,"result":{"type":"Double","value":1e+300}})"},
  };
  for (const auto& [line, answer] : cases) {
    EXPECT_EQ(session_.HandleLine(line), answer) << line;
  }
}

TEST_F(HostSessionTest, NamedArgumentsTakeTheirParametersPlaces) {
  Ask(R"({"op":"create","name":"g","progid":"mervox170100.Gadget"})");
  // A middle optional parameter left out takes its default; names in any case.
  json a = Ask(R"({"op":"call","object":"g","member":"Join","args":["x"],"named":{"FLAG":true}})");
  EXPECT_EQ(ResultValue(a), "x:5:T");
  // Named by-reference arguments come back under their parameter's position.
  a = Ask(R"({"op":"call","object":"g","member":"Place","args":["pen"],"named":{"note":"n"}})");
  EXPECT_EQ(ResultValue(a), "pen:1:F:n:9");
  EXPECT_EQ(a["byref"], json::parse(R"([{"index":3,"name":"note","value":{"type":"String",
                                         "value":"placed"}}])"));

  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"("named":{"nope":1})", "Join has no parameter \"nope\""},
      {R"("args":["x"],"named":{"A":"y"})", "parameter \"a\" is given twice"},
      {R"("named":[1])", "\"named\" must be an object"},
  };
  for (const auto& [fields, error] : refused) {
    json e = Ask(R"({"op":"call","object":"g","member":"Join",)" + fields + "}");
    EXPECT_EQ(e["protocol_error"], error) << fields;
  }
  // A required parameter left between them is a missing argument.
  json missing = Ask(R"({"op":"call","object":"g","member":"Twice","named":{"s":"x"}})");
  EXPECT_EQ(ErrNumber(missing), 450);
  EXPECT_EQ(missing["byref"], json::parse(R"([{"index":1,"name":"s","value":{"type":"String",
                                               "value":"x"}}])"));
}

TEST_F(HostSessionTest, GeneratedNamesLeaveTheClientsObjectsAlone) {
  Ask(R"({"op":"dict","name":"x"})");
  Ask(R"({"op":"dict","name":"outer","items":{"k":{"ref":"x"}}})");
  Ask(R"({"op":"dict","name":"$1","items":{"a":1}})");
  Ask(R"({"op":"release","name":"x"})");
  // x lost its name; handed back, it gets the first free one.
  EXPECT_EQ(Ask(R"({"op":"get","object":"outer","member":"Item","args":["k"]})")["result"]["name"],
            "$2");
  EXPECT_EQ(ResultValue(Ask(R"({"op":"get","object":"$1","member":"Count"})")), 1);
  EXPECT_EQ(ResultValue(Ask(R"({"op":"get","object":"$2","member":"Count"})")), 0);
}

class HostTraceTest : public testing::SiteTest {
 protected:
  json Ask(const std::string& line) { return json::parse(session_.HandleLine(line)); }
  host::Session session_;
};

TEST_F(HostTraceTest, TraceReturnsTheStatementsTheCallSent) {
  const std::string call = R"({"op":"call","module":"general","member":"GetSqlValue","args":[)";
  json a = Ask(call + R"("SELECT count(*) FROM location"],"named":{"connectionString":")" +
               connection_string() + R"("},"trace":true})");
  EXPECT_EQ(a["trace"], json::parse(R"(["SELECT count(*) FROM location"])"));
  // Also when the call fails; only when asked.
  json e = Ask(call + R"("SELECT nope FROM nowhere",""],"trace":true})");
  EXPECT_EQ(ErrNumber(e), db::kDbErrStatement);
  EXPECT_EQ(e["trace"], json::parse(R"(["SELECT nope FROM nowhere"])"));
  EXPECT_FALSE(Ask(call + R"("SELECT 1",""]})").contains("trace"));
  EXPECT_EQ(Ask(call + R"("SELECT 1",""],"trace":"yes"})")["protocol_error"],
            "\"trace\" must be true or false");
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
  EXPECT_EQ(ResultValue(got[1]), 1);
  EXPECT_EQ(ResultValue(got[2]), 2);
}

// An over-long line is not read as a request, but its answer carries the id
// that the same line would have had as a request of allowed length.
TEST(HostRunTest, OverlongLinesAnswerWithTheirId) {
  const std::string filler(200, 'x');
  struct Case {
    std::string line;
    json id;  // null: the answer has no id
  };
  const std::vector<Case> cases = {
      {R"({"id":7,"op":"echo","value":")" + filler + R"("})", 7},
      {R"({"op":"echo","value":")" + filler + R"(","id":"late"})", "late"},
      {R"( { "id" : true , "op":"echo","value":")" + filler + R"("})", true},
      {R"({"id":-12.5e1,"op":"echo","value":")" + filler + R"("})", -125.0},
      {R"({"id":1,"op":"echo","id":"second","value":")" + filler + R"("})", "second"},
      {R"({"i\u0064":9,"op":"echo","value":")" + filler + R"("})", 9},
      {R"({"id":"a \"quoted\" \\ id","op":"echo","value":")" + filler + R"("})",
       "a \"quoted\" \\ id"},
      {R"({"op":"echo","value":{"id":3,"v":")" + filler + R"("}})", nullptr},
      {R"({"op":"echo","value":"\"id\":4 )" + filler + R"("})", nullptr},
      {R"({"id":5,"op":"echo","id":{"n":")" + filler + R"("}})", nullptr},
      {R"([{"id":6},")" + filler + R"("])", nullptr},
      {R"({"id":")" + std::string(5000, 'y') + R"(","op":"echo"})", nullptr},  // too long to read
  };
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  std::istringstream in(input);
  std::ostringstream out;
  EXPECT_EQ(host::RunHost(in, out, 100), 0);
  std::istringstream answers(out.str());
  host::Session session;
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(std::getline(answers, line));
    json answer = json::parse(line);
    EXPECT_EQ(answer["protocol_error"], "the line is longer than 100 bytes") << c.line;
    EXPECT_EQ(answer.value("id", json()), c.id) << c.line;
    // What the line answers as a request of allowed length.
    if (c.line.find(std::string(5000, 'y')) == std::string::npos) {
      EXPECT_EQ(json::parse(session.HandleLine(c.line)).value("id", json()), c.id) << c.line;
    }
  }
}

// A dictionary of a million items (a line of about 20 MB) is made in one pass.
TEST(HostRunTest, AMillionItemDictionaryAnswers) {
  constexpr int kItems = 1000000;
  std::string line = R"({"id":1,"op":"dict","name":"d","items":{)";
  for (int i = 0; i < kItems; ++i) {
    if (i > 0) line += ',';
    line += "\"k" + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
  }
  line += "}}";
  host::Session session;
  json made = json::parse(session.HandleLine(line));
  ASSERT_TRUE(made["ok"]) << made.dump();
  EXPECT_EQ(
      ResultValue(json::parse(session.HandleLine(R"({"op":"get","object":"d","member":"Count"})"))),
      kItems);
  EXPECT_EQ(ResultValue(json::parse(session.HandleLine(
                R"({"op":"get","object":"d","member":"Item","args":["k765432"]})"))),
            "v765432");
}

}  // namespace
}  // namespace mervox::host_test
