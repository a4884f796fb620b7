// The address start and the settings lookups as a page drives them through the host.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/host_session.h"
#include "mervox/general.h"
#include "support/host_answer.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using host_test::ByRefValue;
using host_test::ResultValue;

class AddressHostTest : public testing::SiteTest {
 protected:
  nlohmann::json Send(const nlohmann::json& request) {
    nlohmann::json answer = nlohmann::json::parse(session_.HandleLine(request.dump()));
    EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  nlohmann::json Label(const std::string& label) {
    return ResultValue(Send({{"op", "call"},
                             {"module", "general"},
                             {"member", "GetWebText"},
                             {"args", {"General", label, "default"}}}));
  }

  host::Session session_;
};

TEST_F(AddressHostTest, PageSetsContextAndDictionaries) {
  general::ExecuteSql(
      "INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) "
      "VALUES ('General', 'Email', 2, 'table text')",
      "");
  nlohmann::json created = Send({{"op", "create"},
                                 {"name", "a"},
                                 {"progid", "mervox170100.address"},
                                 {"context", {{"cookies", {{"ADMIN", "True"}}}}}});
  EXPECT_EQ(created["started"], true);
  EXPECT_FALSE(CurrentPageContext().AdminMode);  // the cookie alone is not enough

  Send({{"op", "dict"}, {"name", "texts"}, {"items", {{"GeneralEmail2", "dictionary text"}}}});
  Send({{"op", "dict"}, {"name", "config"}, {"items", {{"globalShowLabel", "False"}}}});
  Send(
      {{"op", "call"}, {"object", "a"}, {"member", "Connection"}, {"args", {connection_string()}}});
  Send({{"op", "call"}, {"object", "a"}, {"member", "TextID"}, {"args", {2}}});
  Send({{"op", "call"},
        {"object", "a"},
        {"member", "appDictShowText"},
        {"args", {{{"ref", "texts"}}}}});
  Send({{"op", "call"},
        {"object", "a"},
        {"member", "appDictWebConfig"},
        {"args", {{{"ref", "config"}}}}});
  EXPECT_EQ(Label("Email"), "dictionary text");

  // An authenticated administrator's request reads the table instead.
  nlohmann::json admin = Send({{"op", "create"},
                               {"name", "b"},
                               {"progid", "mervox170100.address"},
                               {"context", {{"cookies", {{"ADMIN", "TRUE"}}}, {"admin", true}}}});
  EXPECT_TRUE(CurrentPageContext().AdminMode);
  EXPECT_EQ(Label("Email"), "table text");

  nlohmann::json word =
      Send({{"op", "call"}, {"object", "a"}, {"member", "GetFirstWord"}, {"args", {"x y"}}});
  EXPECT_EQ(ResultValue(word), "x");
  EXPECT_EQ(ByRefValue(word, 0), "x");
}

}  // namespace
}  // namespace mervox
