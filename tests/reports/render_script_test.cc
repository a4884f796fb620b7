// The report example of examples/ run through `mervox host` on a fresh demo
// database: a new page instance is created and saved, a temporary and a
// user-defined parameter are laid over it, and every checksum field of the
// render address is checked with OpenSSL's MD5 of its value and the key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "digests/openssl_reference.h"
#include "support/example_script.h"

namespace mervox {
namespace {

const std::string kKey = "demo-key";  // the key the script passes

// A query value decoded to what the checksum covers: one byte per character,
// the low byte of its UTF-16 unit. The example's characters are all below
// U+0100, where that byte is the Windows-1252 code the address carries.
std::string DecodedLowBytes(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '+') {
      out += ' ';
    } else if (field[i] == '%' && i + 2 < field.size()) {
      int code = std::stoi(field.substr(i + 1, 2), nullptr, 16);
      EXPECT_FALSE(code >= 0x80 && code < 0xA0) << "outside the example's characters: " << field;
      out += static_cast<char>(code);
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

using host_test::ResultValue;

class RenderScript : public host_test::ExampleScriptTest {};

TEST_F(RenderScript, EveryChecksumIsMd5OfItsValueAndTheKey) {
  ASSERT_NO_FATAL_FAILURE(RunScript("report_render.jsonl"));
  host_test::ExpectAllOk(answers_);
  EXPECT_EQ(ResultValue(answers_["page-count"]), 3);
  EXPECT_EQ(ResultValue(answers_["page-number"]), 3);
  EXPECT_EQ(ResultValue(answers_["saved-page"]), "March renewals");

  const std::string url = ResultValue(answers_["render-address"]).get<std::string>();
  ASSERT_EQ(url.rfind("reports/render.asp?", 0), 0u) << url;
  EXPECT_EQ(url.find(kKey), std::string::npos);
  std::vector<std::pair<std::string, std::string>> fields;
  std::istringstream query(url.substr(url.find('?') + 1));
  for (std::string field; std::getline(query, field, '&');) {
    ASSERT_NE(field.find('='), std::string::npos) << "no field: \"" << field << "\" in " << url;
    fields.emplace_back(field.substr(0, field.find('=')), field.substr(field.find('=') + 1));
  }
  // The three parameters: the date from the temporary parameter (keyed by the
  // stored default), the region from the user-defined one, the grade without value.
  std::string values;
  for (const auto& [name, value] : fields) {
    if (name.rfind("PCheckSum", 0) != 0 && name != "ParamCount") values += name + "=" + value + " ";
  }
  EXPECT_EQ(values,
            "fromdate=05%2F03%2F2024 fromdateD=5 fromdateM=3 fromdateY=2024 "
            "region=C%F4te+d%27Azur ");
  EXPECT_EQ(fields.back(), (std::pair<std::string, std::string>{"ParamCount", "3"}));

  // Each checksum field checks the value field just before it; right after
  // another checksum field (or first) it is the block of a parameter without value.
  int checked = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& [name, hex] = fields[i];
    if (name.rfind("PCheckSum", 0) != 0 || name.rfind("PCheckSumDateCheck", 0) == 0) continue;
    bool after_value = i > 0 && fields[i - 1].first.rfind("PCheckSum", 0) != 0;
    std::string value = after_value ? DecodedLowBytes(fields[i - 1].second) : "";
    EXPECT_EQ(hex, digests::reference::RefMd5(value + kKey)) << name << " over \"" << value << '"';
    ++checked;
  }
  EXPECT_EQ(checked, 6);  // the date, its three parts, the region, the grade
  EXPECT_EQ(fields[fields.size() - 2].first, "PCheckSum3");
}

}  // namespace
}  // namespace mervox
