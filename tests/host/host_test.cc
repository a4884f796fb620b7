// The mervox executable: `host` sessions, `call`, `init-db` and `--help`, run as a
// separate process exactly as scripts and acceptance checks run it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/host_answer.h"
#include "support/host_process.h"

namespace mervox::host_test {
namespace {

using nlohmann::json;

// Runs one host session; one answer per request line, parsed.
std::vector<json> Session(const std::vector<std::string>& lines, int* exit_code = nullptr) {
  std::string input;
  // The whole conversation goes in as one standard input, so a request cannot be built from an
  // earlier answer; tests must choose object names up front.
  for (const std::string& line : lines) input += line + "\n";
  RunResult run = RunMervox({"host"}, input);
  // Callers that do not care about the exit code leave the pointer null.
  if (exit_code) *exit_code = run.exit_code;
  std::vector<json> answers;
  size_t start = 0;
  // Splits the output at line breaks. For "A\nB\n" it cuts at 1 and 3, then start is 4, the size,
  // and the loop ends. A last line without a break is still taken. A blank or non-JSON output line
  // makes json::parse throw, so the host may print nothing but answers here.
  while (start < run.out.size()) {
    size_t end = run.out.find('\n', start);
    if (end == std::string::npos) end = run.out.size();
    answers.push_back(json::parse(run.out.substr(start, end - start)));
    start = end + 1;
  }
  return answers;
}

// Echo sends a value through the reader and the writer without calling any library member, so a
// failure here points at the conversion between JSON and typed values.
TEST(HostTest, ValuesKeepTheirTypesBothWays) {
  struct Case {
    const char* value;     // the "value" of an echo request
    const char* expected;  // the typed result
  };
  // Plain JSON numbers get their type from their size and form: 5 is a Long, 3000000000 is above
  // the Long limit of 2147483647 and becomes a Double, and 1.5 is a Double. Currency travels as
  // text and loses trailing zeros ("12.50" gives "12.5"), while Decimal keeps its scale ("-12.50"
  // stays). A numeric Date counts days from 1899-12-30, so 45356.5 is noon on 2024-03-05.
  const std::vector<Case> cases = {
      {R"("text")", R"({"type":"String","value":"text"})"},
      {R"("é€😀")", R"({"type":"String","value":"é€😀"})"},
      {"true", R"({"type":"Boolean","value":true})"},
      {"5", R"({"type":"Long","value":5})"},
      {"-2147483648", R"({"type":"Long","value":-2147483648})"},
      {"3000000000", R"({"type":"Double","value":3000000000.0})"},
      {"1.5", R"({"type":"Double","value":1.5})"},
      {"null", R"({"type":"Null"})"},
      {R"({"type":"Empty"})", R"({"type":"Empty"})"},
      {R"({"type":"Null"})", R"({"type":"Null"})"},
      {R"({"type":"Boolean","value":false})", R"({"type":"Boolean","value":false})"},
      {R"({"type":"Integer","value":-32768})", R"({"type":"Integer","value":-32768})"},
      {R"({"type":"Long","value":7})", R"({"type":"Long","value":7})"},
      {R"({"type":"Double","value":0.1})", R"({"type":"Double","value":0.1})"},
      {R"({"type":"Double","value":2})", R"({"type":"Double","value":2.0})"},
      {R"({"type":"Currency","value":"-922337203685477.5808"})",
       R"({"type":"Currency","value":"-922337203685477.5808"})"},
      {R"({"type":"Currency","value":"12.50"})", R"({"type":"Currency","value":"12.5"})"},
      {R"({"type":"Currency","value":3})", R"({"type":"Currency","value":"3"})"},
      {R"({"type":"Decimal","value":"-12.50"})", R"({"type":"Decimal","value":"-12.50"})"},
      {R"({"type":"Date","value":"2024-03-05 10:30:00"})",
       R"({"type":"Date","value":"2024-03-05 10:30:00"})"},
      {R"({"type":"Date","value":"2024-03-05 10:30:00.125"})",
       R"({"type":"Date","value":"2024-03-05 10:30:00.125"})"},
      {R"({"type":"Date","value":"2024-03-05"})",
       R"({"type":"Date","value":"2024-03-05 00:00:00"})"},
      {R"({"type":"Date","value":45356.5})", R"({"type":"Date","value":"2024-03-05 12:00:00"})"},
      {R"({"type":"String","value":"5"})", R"({"type":"String","value":"5"})"},
      {R"({"type":"Object","name":null})", R"({"type":"Object","name":null})"},
  };
  std::vector<std::string> lines;
  // The value is spliced in as raw JSON, so each case must be a complete JSON value with its own
  // quotes.
  for (const Case& c : cases)
    lines.push_back(std::string(R"({"op":"echo","value":)") + c.value + "}");
  std::vector<json> answers = Session(lines);
  // The loop below pairs answers with cases by index, so a missing or extra answer has to stop the
  // test first.
  ASSERT_EQ(answers.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers[i]["ok"], true) << cases[i].value << " -> " << answers[i].dump();
    // Parsed values are compared, so key order and spacing do not matter. The library treats 2 and
    // 2.0 as equal, which leaves the "type" text to tell a Long from a Double.
    EXPECT_EQ(answers[i]["result"], json::parse(cases[i].expected)) << cases[i].value;
  }
}

// All these lines run in a single session, which shows that a refused request neither ends the
// host nor puts later answers out of step.
TEST(HostTest, BadValuesAndMalformedLinesGetErrorsAndTheHostGoesOn) {
  // Blank lines belong here too: they are answered with an error like the others, which keeps one
  // answer per line. The line with the NUL is joined from pieces around a std::string, because a
  // NUL inside a plain literal would end the text there. The two long runs of brackets test deep
  // nesting, which must give an error answer and not exhaust the stack.
  const std::vector<std::string> junk = {
      "",
      "   ",
      "not json",
      R"({"op":"echo","value":1)",  // cut short
      "[1,2]",
      "42",
      "{}",
      R"({"op":5})",
      R"({"op":"frobnicate"})",
      R"({"op":"echo"})",
      R"({"op":"echo","value":1,"extra":true})",
      R"({"op":"echo","value":[1]})",
      R"({"op":"echo","value":{"a":1}})",
      R"({"op":"echo","value":{"type":"Integer","value":40000}})",
      R"({"op":"echo","value":{"type":"Integer","value":1.5}})",
      R"({"op":"echo","value":{"type":"Long","value":"5"}})",
      R"({"op":"echo","value":{"type":"Boolean","value":"yes"}})",
      R"({"op":"echo","value":{"type":"Currency","value":"1.23456"}})",
      R"({"op":"echo","value":{"type":"Currency","value":"99999999999999999999"}})",
      R"({"op":"echo","value":{"type":"Decimal","value":"1e5"}})",
      R"({"op":"echo","value":{"type":"Date","value":"someday"}})",
      R"({"op":"echo","value":{"type":"Date","value":1e300}})",
      R"({"op":"echo","value":{"type":"Variant","value":1}})",
      R"({"op":"echo","value":{"type":"Object","name":"nobody"}})",
      R"({"op":"echo","value":{"ref":"nobody"}})",
      R"({"op":"echo","value":1,"id":{"nested":true}})",
      R"({"op":"echo","value":"\ud800"})",                       // a lone surrogate
      std::string(R"({"op":"echo",)") + '\0' + R"("value":1})",  // a NUL byte
      std::string(200000, '['),
      std::string(100000, '{'),
      "\x01\x02\x03\xc3",
      R"({"op":"create","name":"","progid":"mervox170100.address"})",
      R"({"op":"create","name":"a"})",
      R"({"op":"create","name":"a","progid":"mervox170100.address","context":{"cookies":{"x":1}}})",
      R"({"op":"create","name":"a","progid":"mervox170100.address","context":{"form":[["x"]]}})",
      R"({"op":"create","name":"a","progid":"mervox170100.address","context":{"who":1}})",
      R"({"op":"dict","name":"d","items":[1]})",
      R"({"op":"call","member":"Count"})",
      R"({"op":"call","object":"d","module":"general","member":"Count"})",
      R"({"op":"call","module":"nomodule","member":"X"})",
      R"({"op":"call","object":"nobody","member":"X"})",
      R"({"op":"call","module":"general","member":"SqlQuote","args":"x"})",
      R"({"op":"get","module":"general","member":"SqlQuote"})",
      R"({"op":"put","object":"nobody","member":"X"})",
      R"({"op":"release","name":"nobody"})",
      R"({"op":"clock","at":"never"})",
      R"({"op":"clock"})",
  };
  // The good lines go after a copy of the junk, so junk.size() is the index of the first good
  // answer.
  std::vector<std::string> lines = junk;
  // Invalid UTF-8 is made valid at the boundary: each bad byte reads as U+FFFD.
  lines.push_back("{\"op\":\"echo\",\"value\":\"a\xff\xfe\"}");
  lines.push_back(R"({"op":"echo","value":"still here","id":"last"})");
  // Starts at -1 so that a code that was never filled in cannot pass for success.
  int exit_code = -1;
  std::vector<json> answers = Session(lines, &exit_code);
  EXPECT_EQ(exit_code, 0);
  // With equal counts, answer i belongs to line i, which the index checks below rely on.
  ASSERT_EQ(answers.size(), lines.size());
  for (size_t i = 0; i < junk.size(); ++i) {
    EXPECT_EQ(answers[i]["ok"], false) << "line " << i << ": " << answers[i].dump();
    // These failures are reported as "protocol_error" text: the request itself was refused, as
    // opposed to a member that ran and raised an error.
    EXPECT_TRUE(answers[i]["protocol_error"].is_string()) << "line " << i;
  }
  // Two bad bytes give two replacement characters, each three bytes long in UTF-8 (EF BF BD).
  EXPECT_EQ(ResultValue(answers[junk.size()]), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(answers.back()["id"], "last");
  EXPECT_EQ(ResultValue(answers.back()), "still here");
}

// One long session in which later requests depend on earlier ones, checked afterwards by position.
TEST(HostTest, SessionWithEveryRequestKind) {
  // The numbers in the comments are indexes into the answers, so a request inserted in the middle
  // shifts the checks below. Order matters as well: cfg is made at 0 before 1, 2 and 7 use it, a
  // is made at 3 before its members are called, and b is released at 18 so that 19 finds no such
  // name.
  std::vector<json> a = Session({
      /*0*/
      R"({"id":1,"op":"dict","name":"cfg","items":{"globalShowLabel":"1","n":{"type":"Integer","value":2}}})",
      /*1*/ R"({"id":"two","op":"call","object":"cfg","member":"Item","args":["n"]})",
      /*2*/ R"({"op":"get","object":"cfg","member":"Count"})",
      /*3*/
      R"({"op":"create","name":"a","progid":"MERVOX170100.Address","context":{"cookies":{"ADMIN":"True"},"form":[["x","1"],["x","2"]],"admin":true}})",
      /*4*/ R"({"op":"create","name":"b","progid":"mervox170100.address"})",
      /*5*/ R"({"op":"put","object":"a","member":"lastsql","value":42})",
      /*6*/ R"({"op":"get","object":"a","member":"LastSql"})",
      /*7*/ R"({"op":"call","object":"a","member":"appDictWebConfig","args":[{"ref":"cfg"}]})",
      /*8*/
      R"({"op":"call","object":"a","member":"appDictShowText","args":[{"type":"Object","name":null}]})",
      /*9*/ R"({"op":"call","module":"general","member":"SqlQuote","args":["it's"]})",
      /*10*/ R"({"op":"create","name":"x","progid":"mervox170100.NoSuchClass"})",
      /*11*/ R"({"op":"call","object":"a","member":"NoSuchMember"})",
      /*12*/ R"({"op":"call","object":"a","member":"Connection","args":[]})",
      /*13*/ R"({"op":"call","object":"a","member":"TextID","args":["ten"]})",
      /*14*/ R"({"op":"call","object":"a","member":"appDictWebConfig","args":["cfg"]})",
      /*15*/ R"({"op":"call","module":"general","member":"NoSuchFunction"})",
      /*16*/ R"({"op":"clock","at":"2024-05-01 10:00:00"})",
      /*17*/ R"({"op":"clock","at":null})",
      /*18*/ R"({"op":"release","name":"b"})",
      /*19*/ R"({"op":"get","object":"b","member":"LastSql"})",
      /*20*/ R"({"op":"call","object":"a","member":"SysDebug","args":[true]})",
      /*21*/ R"({"op":"create","name":"s","progid":"mervox170100.cSHA1"})",
      /*22*/ R"({"op":"call","object":"s","member":"SHA1","args":["abc"]})",
  });
  ASSERT_EQ(a.size(), 23u);
  EXPECT_EQ(a[0], json::parse(R"({"id":1,"ok":true,
      "result":{"type":"Object","class":"AppDictionary","name":"cfg"}})"));
  // An id may be a number or a text and comes back with the type it was sent with.
  EXPECT_EQ(a[1]["id"], "two");
  // The item went into the dictionary as an Integer and is still one, not widened to the Long that
  // a plain 2 would become.
  EXPECT_EQ(a[1]["result"], json::parse(R"({"type":"Integer","value":2})"));
  EXPECT_EQ(a[2]["result"], json::parse(R"({"type":"Long","value":2})"));
  // The answer gives the class name as registered, "address", although the request wrote it with a
  // capital.
  EXPECT_EQ(a[3]["result"], json::parse(R"({"type":"Object","class":"address","name":"a"})"));
  EXPECT_EQ(a[3]["started"], true);  // OnStartPage ran with the context
  // Object b was created without a context, so there was no OnStartPage call to report.
  EXPECT_EQ(a[4]["started"], false);
  EXPECT_EQ(a[5]["result"], json::parse(R"({"type":"Empty"})"));
  // The request put the number 42, but the property reads back as text, so the assignment
  // converted it. Its name was also written in lower case in the put.
  EXPECT_EQ(a[6]["result"], json::parse(R"({"type":"String","value":"42"})"));
  EXPECT_EQ(a[7]["ok"], true);
  EXPECT_EQ(a[8]["ok"], true);
  EXPECT_EQ(ResultValue(a[9]), "it''s");
  // A call without by-reference parameters still carries the "byref" key, as an empty array.
  EXPECT_EQ(a[9]["byref"], json::array());

  // Automation errors: number, description and source.
  const std::vector<std::pair<int, int>> errors = {{10, 429}, {11, 438}, {12, 450},
                                                   {13, 13},  {14, 13},  {15, 438}};
  for (auto [line, number] : errors) {
    EXPECT_EQ(a[line]["ok"], false) << line;
    EXPECT_EQ(ErrNumber(a[line]), number) << line;
    EXPECT_TRUE(ErrDescription(a[line]).is_string()) << line;
    EXPECT_TRUE(ErrSource(a[line]).is_string()) << line;
  }
  EXPECT_EQ(ErrDescription(a[10]), "ActiveX component can't create object");
  EXPECT_EQ(ErrDescription(a[12]), "Wrong number of arguments or invalid property assignment");

  EXPECT_EQ(a[16]["result"], json::parse(R"({"type":"Date","value":"2024-05-01 10:00:00"})"));
  EXPECT_EQ(a[17]["ok"], true);
  EXPECT_EQ(a[18]["ok"], true);
  // An object name that the session does not hold is a protocol error, not a numbered automation
  // error, because no member is reached.
  EXPECT_TRUE(a[19]["protocol_error"].is_string());  // released
  EXPECT_EQ(a[20]["ok"], true);
  // A by-reference argument comes back as it stands after the call (SHA1 empties it).
  EXPECT_EQ(ResultValue(a[22]), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(a[22]["byref"], json::parse(R"([{"index":0,"name":"inMessage",
      "value":{"type":"String","value":""}}])"));
}

// The clock request must also govern the date function inside SQL, so the test asks a real
// database for the time.
TEST(HostTest, FixedClockReachesTheLibrary) {
  TempDir dir;
  std::string db = dir.File("clock.db");
  // Without the file the queries would fail for another reason, so the test stops if it was not
  // created.
  ASSERT_EQ(RunMervox({"init-db", db, "--no-demo"}).exit_code, 0);
  // Held as a JSON string so that dump() below adds the quotes and escapes any backslash or quote
  // in the path.
  json cs = "Driver=SQLite3;Database=" + db;
  // The raw string needs the delimiter j, because getdate()" contains the characters that would
  // end an undelimited one.
  std::string query =
      R"j({"op":"call","module":"general","member":"GetSqlValue","args":["SELECT getdate()",)j" +
      cs.dump() + "]}";
  // The same query runs twice, so a different result can come only from the clock request between
  // them.
  std::vector<json> a = Session({R"({"op":"clock","at":"2024-05-01 10:00:00"})", query,
                                 R"({"op":"clock","at":null})", query});
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(ResultValue(a[1]), "2024-05-01 10:00:00.000");
  EXPECT_NE(ResultValue(a[3]), "2024-05-01 10:00:00.000");  // the system clock again
}

// Covers the command line form of a call: results go to standard output, errors to standard error,
// and the exit code tells the kinds of failure apart.
TEST(HostTest, CallPrintsTheResultOrTheError) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;  // a prefix
  };
  // Exit code 0 means the call worked, 1 that it was attempted and raised an error, and 2 that the
  // command line could not be used, as with "nodot" or "general.". Arguments arrive as text and
  // are converted to the parameter types: "x" is not a number, so error 13, while "99999" is one
  // but is out of range, so error 6. For SHA1 the second line break is the emptied by-reference
  // argument on a line of its own.
  const std::vector<Case> cases = {
      {{"call", "general.SqlQuote", "it's"}, 0, "it''s\n", ""},
      {{"call", "mervox170100.general.SqlQuote", "a"}, 0, "a\n", ""},
      {{"call", "MERVOX170100.HELPER.returnsqlfriendlystring", "a'b"}, 0, "a''b\n", ""},
      {{"call", "general.DigitsOnly", "abc"}, 0, "\n", ""},  // "" prints an empty line
      {{"call", "general.IsValidEmail", "a@b.com"}, 0, "True\n", ""},
      {{"call", "general.BitTest", "3", "2"}, 0, "True\n", ""},
      // By-reference arguments follow the result, one line each, as they stand after the call.
      {{"call", "mervox170100.cMD5.md5", "abc"}, 0, "900150983cd24fb0d6963f7d28e17f72\nabc\n", ""},
      {{"call", "mervox170100.cSHA1.SHA1", "abc"},
       0,
       "A9993E364706816ABA3E25717850C26C9CD0D89D\n\n",
       ""},
      {{"call", "general.BitTest", "3"},
       1,
       "",
       "error 450: Wrong number of arguments or invalid property assignment\n"},
      {{"call", "general.BitTest", "x", "1"}, 1, "", "error 13: Type mismatch\n"},
      {{"call", "general.BitTest", "99999", "1"}, 1, "", "error 6: Overflow\n"},
      {{"call", "general.NoSuch"}, 1, "", "error 438: "},
      {{"call", "mervox170100.NoSuch.X"},
       1,
       "",
       "error 429: ActiveX component can't create object\n"},
      // A class without the ProgID prefix, as a module is named.
      {{"call", "Helper.returnSQLFriendlyString", "x'"}, 0, "x''\n", ""},
      {{"call", "NoSuch.X"}, 1, "", "error 429: "},
      {{"call"}, 2, "", "usage"},
      {{"call", "nodot"}, 2, "", "usage"},
      {{"call", "general."}, 2, "", "usage"},
      {{"frobnicate"}, 2, "", "mervox: unknown command"},
      {{}, 2, "", "usage"},
  };
  for (const Case& c : cases) {
    // Collects the arguments for the failure message, since the loop has no other label for a
    // case.
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    RunResult run = RunMervox(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << shown << run.err;
    EXPECT_EQ(run.out, c.out) << shown;
    // Compares as many characters as the case gives: "error 438: " checks the first 11 and leaves
    // the description open. An empty prefix accepts any error output. A shorter error text makes
    // substr return less, which fails the comparison without throwing.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << shown;
  }
}

// Running init-db on an existing path must fail and leave the file as it was, whatever options are
// given.
TEST(HostTest, InitDbCreatesAndNeverOverwrites) {
  TempDir dir;
  std::string demo = dir.File("demo.db"), bare = dir.File("bare.db");
  RunResult created = RunMervox({"init-db", demo});
  EXPECT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(RunMervox({"init-db", bare, "--no-demo"}).exit_code, 0);

  std::string before = ReadAll(demo);
  // The second run asks for a database without demo rows, so replacing the file would change its
  // content and show up in the comparison below.
  RunResult again = RunMervox({"init-db", demo, "--no-demo"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(ReadAll(demo), before);

  // Both open; only the first has the demo rows.
  auto count = [](const std::string& path) {
    // Reads the row count through the executable itself, so the new file is also proved to open
    // with a normal connection string. The output is the number and a line break.
    return RunMervox({"call", "general.GetSqlValue", "SELECT count(*) FROM web_config",
                      "Driver=SQLite3;Database=" + path});
  };
  EXPECT_NE(count(demo).out, "0\n");
  EXPECT_EQ(count(bare).out, "0\n");

  EXPECT_EQ(RunMervox({"init-db"}).exit_code, 2);
  // A missing path or an unknown option is a usage error, 2. A well-formed command whose file
  // cannot be created, here because the folder does not exist, gives 1.
  EXPECT_EQ(RunMervox({"init-db", dir.File("x.db"), "--what"}).exit_code, 2);
  EXPECT_EQ(RunMervox({"init-db", dir.File("no/such/folder/x.db")}).exit_code, 1);
}

// Runs the describe command on the real library's registrations, in text and in JSON form.
TEST(HostTest, DescribeListsTheMemberTables) {
  RunResult one = RunMervox({"describe", "general.SQLQUOTE"});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  // The whole output is compared, so naming one member must list that member alone, under its
  // registered spelling and module heading.
  EXPECT_EQ(one.out, "module general\n  Function SqlQuote(text As String) As Variant\n");

  RunResult as_json = RunMervox({"describe", "--json", "mervox170100.Helper"});
  EXPECT_EQ(as_json.exit_code, 0) << as_json.err;
  json helper = json::parse(as_json.out);
  EXPECT_EQ(helper["classes"][0]["progid"], "mervox170100.Helper");
  // This count changes if a member is added to or removed from Helper.
  EXPECT_EQ(helper["classes"][0]["members"].size(), 2u);
  // A target that selects only a class still has the "modules" key, as an empty array, so readers
  // need no check for its presence.
  EXPECT_EQ(helper["modules"], json::array());

  // Everything: every class and module the library registers.
  RunResult all = RunMervox({"describe"});
  EXPECT_EQ(all.exit_code, 0);
  for (const char* line : {"class address (mervox170100.address)\n", "module general\n"}) {
    // The line break is part of the searched text, so the heading must end there and cannot match
    // a longer name.
    EXPECT_NE(all.out.find(line), std::string::npos) << line;
  }

  // An unknown name is a failed lookup and gives 1, while a second target or an unknown option is
  // a usage error and gives 2.
  EXPECT_EQ(RunMervox({"describe", "nosuch"}).exit_code, 1);
  EXPECT_EQ(RunMervox({"describe", "address.nosuch"}).err,
            "mervox describe: address has no member \"nosuch\"\n");
  EXPECT_EQ(RunMervox({"describe", "a", "b"}).exit_code, 2);
  EXPECT_EQ(RunMervox({"describe", "--yaml"}).exit_code, 2);
}

TEST(HostTest, HelpDescribesTheCommands) {
  // Help that was asked for goes to standard output with exit code 0, unlike the usage text for an
  // empty command line, which goes to standard error with 2.
  RunResult help = RunMervox({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // Only the command names are looked for, so the wording around them can change freely.
  for (const char* word : {"mervox host", "mervox call", "mervox describe", "mervox init-db"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace mervox::host_test
