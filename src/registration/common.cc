// Type library: the module general and the class Helper, members in interface order.
#include <string>

#include "mervox/automation/registry.h"
#include "mervox/general.h"
#include "mervox/helper.h"

namespace general = mervox::general;
using mervox::Helper;

MERVOX_REGISTER_MODULE(general) {
  mod.Function("ExecuteSql", &general::ExecuteSql, {Arg("sql"), Arg("connectionString")});
  mod.Function("GetSqlValue", &general::GetSqlValue, {Arg("sql"), Arg("connectionString")});
  mod.Function("GetSqlText", &general::GetSqlText, {Arg("sql"), Arg("connectionString")});
  mod.Function("ExecuteReturnIdentity", &general::ExecuteReturnIdentity,
               {Arg("sql"), Arg("connectionString")});
  mod.Function("GetConnectionString", &general::GetConnectionString);
  mod.Function("GetWebConfig", &general::GetWebConfig, {Arg("key"), Arg("valueType")});
  mod.Function("GetWebText", &general::GetWebText, {Arg("area"), Arg("label"), Arg("defaultText")});
  // The text helpers answer variant texts.
  mod.Function("HtmlEncode",
               [](const std::string& text) { return Variant(general::HtmlEncode(text)); },
               {Arg("text")});
  mod.Function("SqlQuote", [](const std::string& text) { return Variant(general::SqlQuote(text)); },
               {Arg("text")});
  mod.Function("DigitsOnly",
               [](const std::string& text) { return Variant(general::DigitsOnly(text)); },
               {Arg("text")});
  mod.Function("RepeatKeyToLength",
               [](const std::string& text, const std::string& key) {
                 return Variant(general::RepeatKeyToLength(text, key));
               },
               {Arg("text"), Arg("key")});
  mod.Function("BitTest", &general::BitTest, {Arg("mask"), Arg("bit")});
  mod.Function("IsValidEmail", &general::IsValidEmail, {Arg("email")});
}

MERVOX_REGISTER_CLASS(Helper) {
  cls.Factory([] { return std::make_shared<Helper>(); });
  cls.Method("returnSQLFriendlyString", &Helper::returnSQLFriendlyString, {Arg("theString")});
  cls.Method("returnDisplayFriendlyStringFromSQL", &Helper::returnDisplayFriendlyStringFromSQL,
             {Arg("theString")});
}
