// The describe listing, on the test kit's class Gadget and module gadgetmod.
#include "host/describe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/json_variant.h"
#include "support/gadget.h"

namespace mervox::host_test {
namespace {

using nlohmann::json;

// A target that cannot be resolved throws out of this helper, so the cases using it must name
// something that is registered.
std::string Text(const std::string& target) {
  return host::DescribeText(host::ResolveDescribeTarget(target));
}

TEST(DescribeTest, DeclarationsShowTypesByRefMarksAndDefaults) {
  // The expected headings below spell the ProgID out, so a kit registered under another one stops
  // the test here instead of failing case by case.
  ASSERT_STREQ(testing::kGadgetProgId, "mervox170100.Gadget");
  // Each expected text holds just the member lines; the loop puts the class heading in front. An
  // optional parameter shows "= value" only if it has a stated default: count prints "= 1", rush
  // prints nothing. LastSql is one name but two declarations, Get and Let.
  const std::pair<std::string, std::string> cases[] = {
      {"Gadget.Join",
       "  Function Join(a As String, Optional n As Long = 5, Optional flag As Boolean) As "
       "String\n"},
      {"Gadget.Twice", "  Sub Twice(ByRef n As Long, ByRef s As String)\n"},
      {"Gadget.LastSql",
       "  Property Get LastSql() As String\n  Property Let LastSql(value As String)\n"},
      {"Gadget.Describe", "  Function Describe(dict As Object) As String\n"},
      {"Gadget.Place",
       "  Function Place(item As String, Optional ByRef count As Long = 1, Optional rush As "
       "Boolean, Optional ByRef note As String = \"none\") As String\n"},
      {"Gadget.Later", "  Sub Later(Param1 As Variant, Param2 As Variant)\n"},
  };
  for (const auto& [target, member] : cases) {
    EXPECT_EQ(Text(target), "class Gadget (mervox170100.Gadget)\n" + member) << target;
  }
  // A module heading has no ProgID in parentheses, and the lower-case "mask" is printed as Mask,
  // the registered spelling.
  EXPECT_EQ(Text("gadgetmod.mask"),
            "module gadgetmod\n  Function Mask(ByRef s As String) As Long\n");
}

TEST(DescribeTest, TargetsByProgIdClassOrModuleInAnyCase) {
  for (const char* target :
       {"Gadget", "gadget", "MERVOX170100.GADGET", "mervox170100.Gadget.JOIN"}) {
    host::DescribeScope scope = host::ResolveDescribeTarget(target);
    // This must be an ASSERT, because classes[0] is read next.
    ASSERT_EQ(scope.classes.size(), 1u) << target;
    EXPECT_EQ(scope.classes[0]->name, "Gadget");
    EXPECT_TRUE(scope.modules.empty());
  }
  // An empty target selects the whole registry, whereas an empty half around the dot, as in
  // ".Join" or "Gadget.", is refused below.
  EXPECT_GT(host::ResolveDescribeTarget("").classes.size(), 1u);
  for (const char* unknown : {"nosuch", "Gadget.nosuch", "nosuch.Join", ".Join", "Gadget."}) {
    EXPECT_THROW(host::ResolveDescribeTarget(unknown), host::ProtocolError) << unknown;
  }
}

TEST(DescribeTest, JsonCarriesTheSameTables) {
  json place = host::DescribeJson(host::ResolveDescribeTarget("Gadget.Place"));
  EXPECT_EQ(place["classes"][0]["creatable"], true);
  // The JSON for rush is optional but has no "default" key.
  EXPECT_EQ(place["classes"][0]["members"], json::parse(R"([{"name":"Place","method":{
      "result":"String","params":[
        {"name":"item","type":"String","byref":false,"optional":false},
        {"name":"count","type":"Long","byref":true,"optional":true,
         "default":{"type":"Long","value":1}},
        {"name":"rush","type":"Boolean","byref":false,"optional":true},
        {"name":"note","type":"String","byref":true,"optional":true,
         "default":{"type":"String","value":"none"}}]}}])"));
  json level = host::DescribeJson(host::ResolveDescribeTarget("Gadget.Level"));
  EXPECT_EQ(level["classes"][0]["members"][0]["get"]["result"], "Long");
  // The put half of a property returns nothing, which the listing writes as null.
  EXPECT_EQ(level["classes"][0]["members"][0]["put"]["result"], nullptr);
}

}  // namespace
}  // namespace mervox::host_test
