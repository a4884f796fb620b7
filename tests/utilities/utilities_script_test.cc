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

using host_test::ByRefValue;
using host_test::ErrNumber;
using host_test::ResultValue;

// The script opens no database: its folder starts empty.
class UtilitiesScript : public host_test::ExampleScriptTest {
 protected:
  UtilitiesScript() : ExampleScriptTest(/*with_demo_database=*/false) {}
};

TEST_F(UtilitiesScript, AnswersEveryRequest) {
  // Defaults only, whatever the machine's settings file says; the script names
  // its initialisation file relative to the current folder.
  const char* saved = getenv(kSettingsPathVariable);
  const std::string saved_text = saved ? saved : "";
  setenv(kSettingsPathVariable, dir_.File("no-settings.ini").c_str(), 1);
  RunScript("utilities.jsonl");
  if (saved) {
    setenv(kSettingsPathVariable, saved_text.c_str(), 1);
  } else {
    unsetenv(kSettingsPathVariable);
  }
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_EQ(ResultValue(answers_["decipher"]), "Tr0ub4dor&3");
  EXPECT_EQ(ResultValue(answers_["decipher-empty"]), false);
  EXPECT_EQ(ErrNumber(answers_["encipher-out-of-range"]), 5);
  EXPECT_EQ(ResultValue(answers_["connection-string"]),
            "Driver=SQL Server;server=db01;uid=web;pwd=Tr0ub4dor&3;database=site;");
  EXPECT_EQ(ByRefValue(answers_["connection-string"], 2), "Tr0ub4dor&3");
  EXPECT_EQ(ResultValue(answers_["encode"]), "AD4CC8CD5C4C449F6234CEA7");
  EXPECT_EQ(ByRefValue(answers_["encode"], 1), "abababababababab");
  EXPECT_EQ(ResultValue(answers_["decode"]),
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e");
  EXPECT_EQ(ResultValue(answers_["card-valid"]), "True");
  EXPECT_EQ(ResultValue(answers_["card-invalid"]), "Wrong checksum;Invalid expiry date");
  EXPECT_EQ(ResultValue(answers_["prefs-get"]), "Harbour blue");
  EXPECT_EQ(ResultValue(answers_["prefs-get-deleted"]), "none");
  EXPECT_EQ(ErrNumber(answers_["prefs-refused"]), 5);
  EXPECT_EQ(host_test::ReadAll(dir_.File("utilities-demo.ini")), "[Site]\r\n");
  const std::string path = ResultValue(answers_["dll-path"]).get<std::string>();
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(std::filesystem::path(path).filename().string().find("libmervox"), std::string::npos);
  EXPECT_EQ(ResultValue(answers_["dll-version"]), MERVOX_EXPECTED_VERSION);
  EXPECT_EQ(ResultValue(answers_["dll-unregistered"]), "");
  const std::string order = ResultValue(answers_["order-id"]).get<std::string>();
  EXPECT_EQ(order.size(), 19u);
  EXPECT_EQ(order.find_first_not_of("0123456789ABCDEF"), std::string::npos) << order;
  EXPECT_EQ(order.substr(5), "05032024103000");
  EXPECT_EQ(ResultValue(answers_["regex-postcode"]), "1");
  EXPECT_EQ(ResultValue(answers_["regex-no-match"]), "0");
  EXPECT_EQ(ErrNumber(answers_["regex-bad-pattern"]), 5017);
  EXPECT_EQ(ResultValue(answers_["codes-get"]), "fQy#");
  EXPECT_EQ(ResultValue(answers_["codes-new"]), "WQQF");
  EXPECT_EQ(ResultValue(answers_["codes-mod"]), "(");
}

}  // namespace
}  // namespace mervox
