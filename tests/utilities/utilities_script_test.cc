// The utilities script of examples/ run through `mervox host` in a folder of its
// own with the default settings: every request answers as the README says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "mervox/library_settings.h"
#include "support/example_script.h"

namespace mervox {
namespace {

TEST(UtilitiesScript, AnswersEveryRequest) {
  host_test::TempDir dir;
  // Defaults only, whatever the machine's settings file says; the script names
  // its initialisation file relative to the current folder.
  const char* saved = getenv(kSettingsPathVariable);
  const std::string saved_text = saved ? saved : "";
  setenv(kSettingsPathVariable, dir.File("no-settings.ini").c_str(), 1);
  host_test::Answers answers;
  host_test::RunExample(dir, "utilities.jsonl", &answers);
  if (saved) {
    setenv(kSettingsPathVariable, saved_text.c_str(), 1);
  } else {
    unsetenv(kSettingsPathVariable);
  }
  ASSERT_FALSE(HasFatalFailure());

  auto result = [&](const char* id) { return answers[id]["result"]["value"]; };
  auto error = [&](const char* id) { return answers[id]["error"]["number"]; };
  EXPECT_EQ(result("decipher"), "Tr0ub4dor&3");
  EXPECT_EQ(result("decipher-empty"), false);
  EXPECT_EQ(error("encipher-out-of-range"), 5);
  EXPECT_EQ(result("connection-string"),
            "Driver=SQL Server;server=db01;uid=web;pwd=Tr0ub4dor&3;database=site;");
  EXPECT_EQ(answers["connection-string"]["byref"][2]["value"]["value"], "Tr0ub4dor&3");
  EXPECT_EQ(result("encode"), "AD4CC8CD5C4C449F6234CEA7");
  EXPECT_EQ(answers["encode"]["byref"][1]["value"]["value"], "abababababababab");
  EXPECT_EQ(result("decode"),
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e");
  EXPECT_EQ(result("card-valid"), "True");
  EXPECT_EQ(result("card-invalid"), "Wrong checksum;Invalid expiry date");
  EXPECT_EQ(result("prefs-get"), "Harbour blue");
  EXPECT_EQ(result("prefs-get-deleted"), "none");
  EXPECT_EQ(error("prefs-refused"), 5);
  EXPECT_EQ(host_test::ReadAll(dir.File("utilities-demo.ini")), "[Site]\r\n");
  const std::string path = result("dll-path").get<std::string>();
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(std::filesystem::path(path).filename().string().find("libmervox"), std::string::npos);
  EXPECT_EQ(result("dll-version"), MERVOX_EXPECTED_VERSION);
  EXPECT_EQ(result("dll-unregistered"), "");
  const std::string order = result("order-id").get<std::string>();
  EXPECT_EQ(order.size(), 19u);
  EXPECT_EQ(order.find_first_not_of("0123456789ABCDEF"), std::string::npos) << order;
  EXPECT_EQ(order.substr(5), "05032024103000");
  EXPECT_EQ(result("regex-postcode"), "1");
  EXPECT_EQ(result("regex-no-match"), "0");
  EXPECT_EQ(error("regex-bad-pattern"), 5017);
  EXPECT_EQ(result("codes-get"), "fQy#");
  EXPECT_EQ(result("codes-new"), "WQQF");
  EXPECT_EQ(result("codes-mod"), "(");
}

}  // namespace
}  // namespace mervox
