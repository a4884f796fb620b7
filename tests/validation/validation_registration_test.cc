// FormValidator and GUIDGenerator as automation clients see them: the member
// table, late-bound calls, and a full form round trip through `mervox host`.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "support/automation_error.h"
#include "support/db_fixture.h"
#include "support/host_answer.h"
#include "support/interface_order.h"

namespace mervox {
namespace {

using automation::InvokeKind;
using host_test::ByRefValue;
using host_test::ResultValue;

// Checks FormValidator through the automation registry and then through a separate host process,
// where the C++ tests call it directly. The first test pins the member table, the second makes
// late-bound calls in this process, and the last writes JSON requests to a file, has RunHost pass
// them to the executable and reads the answers by position. Requests and answers pair up by index,
// so a request added in the middle moves the expectations after it.
TEST(ValidationRegistrationTest, MembersInInterfaceOrder) {
  const automation::ClassInfo* info = automation::FindClass("FormValidator");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(
      testing::MemberNames(*info),
      (std::vector<std::string>{"sFormGuid", "bAcceptNoSecurita", "OnStartPage", "Class_Initialize",
                                "Connection", "Securita", "FormGuid", "Readonly", "Writeable",
                                "Remove", "Hidden", "Control", "ReadOnlyForHidden", "Commit",
                                "IsValid", "ClearData", "sGetElement", "sGetElementDoubleQuote"}));
  // A by-ref mark is what lets a caller see an argument change, for instance the message that
  // IsValid hands back.
  EXPECT_TRUE(info->Find("OnStartPage")->method->params[0].by_ref);
  EXPECT_TRUE(info->Find("ReadOnlyForHidden")->method->params[1].by_ref);
  EXPECT_TRUE(info->Find("IsValid")->method->params[0].by_ref);
  EXPECT_TRUE(automation::RegistrationProblems().empty());
}

TEST(ValidationRegistrationTest, LateBoundCallsUseTheInterfaceDefaults) {
  // Prefix and class name are written in a different case than elsewhere, as a ProgID is looked up
  // regardless of case.
  ObjectPtr v = automation::CreateObject("MERVOX170100.formvalidator");
  ASSERT_NE(v, nullptr);
  // Stops after the locked argument, so checked and the extra attributes come from the member
  // table's defaults: no tick and no hidden twin.
  const Variant html = automation::Invoke(
      v, "Control", InvokeKind::kMethod,
      {Variant("checkbox"), Variant("n"), Variant("n"), Variant(""), Variant("A"), Variant(true)});
  EXPECT_EQ(CStr(html), "<input type=\"checkbox\" name=\"n\" id=\"n\"  disabled  value=\"A\"  />");
  automation::Invoke(v, "Readonly", InvokeKind::kMethod, {Variant("r"), Variant("1")});
  // One entry comes from the locked checkbox, the other from Readonly, whose omitted third
  // argument defaults to true. The cast holds because the object was created under FormValidator's
  // own ProgID.
  EXPECT_EQ(std::static_pointer_cast<FormValidator>(v)->FieldCount(), 2);

  // Without a request IsValid raises 91.
  std::vector<Variant> args{Variant("before")};
  automation::Invoke(v, "Securita", InvokeKind::kMethod, {Variant(int32_t{5})});
  EXPECT_AUTOMATION_ERROR(automation::Invoke(v, "IsValid", InvokeKind::kMethod, args),
                          kErrObjectNotSet);

  std::vector<Variant> strip{Variant("{}-")};
  // A braced GUID has 38 characters; without two braces and four hyphens 32 are left.
  EXPECT_EQ(CStr(automation::InvokeFunction("GUIDGenerator", "NewGuidString", strip)).size(), 32u);
}

// Runs `mervox host` on the request lines and returns its answers.
std::vector<nlohmann::json> RunHost(const std::string& dir, const std::vector<std::string>& lines) {
  const std::string in_path = dir + "/requests.jsonl";
  const std::string out_path = dir + "/answers.jsonl";
  {
    // The inner scope closes the stream, which writes out its buffer before the host opens the
    // file.
    std::ofstream in(in_path);
    for (const auto& line : lines) in << line << "\n";
  }
  // Single quotes protect blanks in the paths from the shell, but a path that itself holds a
  // single quote would break the command.
  const std::string command =
      std::string("'") + MERVOX_HOST_EXE + "' host < '" + in_path + "' > '" + out_path + "'";
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that returns one.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<nlohmann::json> answers;
  std::ifstream out(out_path);
  // parse throws on a line that is not JSON, so stray output on stdout fails the calling test.
  for (std::string line; std::getline(out, line);) answers.push_back(nlohmann::json::parse(line));
  return answers;
}

TEST(ValidationRegistrationTest, HostPostsAFormBackThroughARequestContext) {
  testing::TempDatabase db(/*with_demo_data=*/false);
  const std::string cs = db.connection_string();
  // A fixed GUID, put into sFormGuid below, lets the later posts name the committed form. A
  // validator's own GUID is random and could not be written into the requests beforehand.
  const std::string guid = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
  auto validator = [&](const std::string& name, const nlohmann::json& form) {
    return nlohmann::json{{"op", "create"},
                          {"name", name},
                          {"progid", "mervox170100.FormValidator"},
                          {"context", {{"form", form}}}}
        .dump();
  };
  // A call without arguments passes json::array(), since empty braces would make a JSON null and
  // not an empty list.
  auto call = [](const std::string& object, const std::string& member, nlohmann::json args) {
    return nlohmann::json{{"op", "call"}, {"object", object}, {"member", member}, {"args", args}}
        .dump();
  };
  // Three validators share one host process: "page" registers and commits the form, "good" posts
  // the same value back, "bad" a changed one. Only "page" sets the connection. The apostrophe in
  // O'Neil also has to survive the trip through the database.
  const std::vector<std::string> lines = {
      validator("page", nlohmann::json::array()),
      call("page", "Connection", {cs}),
      call("page", "Securita", {5}),
      nlohmann::json{{"op", "put"}, {"object", "page"}, {"member", "sFormGuid"}, {"value", guid}}
          .dump(),
      call("page", "Hidden", {"Surname", "Surname", "O'Neil"}),
      call("page", "Commit", nlohmann::json::array()),
      validator("good", {{"FormGuid", guid}, {"Surname", "O'Neil"}}),
      call("good", "Securita", {5}),
      call("good", "IsValid", {""}),
      validator("bad", {{"FormGuid", guid}, {"Surname", "Smith"}}),
      call("bad", "Securita", {5}),
      call("bad", "IsValid", {""}),
  };
  const std::vector<nlohmann::json> answers = RunHost(db.dir(), lines);
  ASSERT_EQ(answers.size(), lines.size());
  // A form that is refused is still a successful call: ok is true for "bad" as well, and the
  // verdict is in its result.
  for (const auto& a : answers) EXPECT_TRUE(a.value("ok", false)) << a.dump();
  EXPECT_EQ(answers[0]["started"], true);
  EXPECT_EQ(ResultValue(answers[4]),
            "<input type=\"hidden\" name=\"Surname\" id=\"Surname\" value=\"O'Neil\"/>");
  EXPECT_EQ(ResultValue(answers[8]), true);
  EXPECT_EQ(ByRefValue(answers[8], 0), "");
  EXPECT_EQ(ResultValue(answers[11]), false);
  // The by-ref argument went in empty and comes back naming the field and the posted value that
  // did not match.
  EXPECT_EQ(ByRefValue(answers[11], 0), "Surname Smith (single)");
}

}  // namespace
}  // namespace mervox
