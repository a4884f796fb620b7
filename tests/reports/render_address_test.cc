// Report.ReportRenderURL: blocks, separators, value sources, date parts, the
// "[/NULL]" block, URL encoding and checksums, on a report of the test's own
// (report 300, rendering page "page", definitions 301 "a" to 303 "c" and one
// page instance 300 whose parameters each test lays down).
#include "reports/render_address.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "digests/openssl_reference.h"
#include "mervox/digests/cmd5.h"
#include "mervox/reports/report.h"
#include "mervox/text.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

const std::string kKey = "s3cret";

std::string Md5(const std::string& text) {
  std::string message = text + kKey;
  return cMD5().md5(message);
}

class RenderAddressTest : public testing::DemoSiteTest {
 protected:
  void SetUp() override {
    DemoSiteTest::SetUp();
    Exec(
        "INSERT INTO report (report_ref, report_name, report_file_name_old, report_file_name_new, "
        "report_status, asp_file_name_new) VALUES (300, 'Render test', '', '', 1, 'page')");
    Exec(
        "INSERT INTO report_parameter_definition (report_parameter_definition_ref, report_ref, "
        "parameter_pass_name, parameter_name, parameter_default_value, parameter_value_type, "
        "parameter_order, parameter_prompt) VALUES (301, 300, 'a', 'A', '', 3, 1, ''), "
        "(302, 300, 'b', 'B', '', 3, 2, ''), (303, 300, 'from date', 'C', '', 6, 3, '')");
    Exec(
        "INSERT INTO report_page_instance (report_page_instance_ref, report_ref, page_name, "
        "page_report_ref, page_report_status) VALUES (300, 300, 'Only page', 1, 1)");
    report_.SetupReportToRender(300, 300);
    page_ = report_.CurrentPageInstance();
    page_->ParameterSet()->ClearReportParameters();
  }
  // Lays down the parameter of definition (301..303) with its value and data type.
  void Add(int16_t definition, const Variant& value, int32_t type = rpdtText) {
    page_->ParameterSet()->AddParameter(definition, false, "", value, "", type);
  }
  std::string Url() { return report_.ReportRenderURL(kKey); }

  Report report_;
  std::shared_ptr<ReportPageInstance> page_;
};

TEST_F(RenderAddressTest, BlocksAndSeparators) {
  EXPECT_EQ(Url(), "page?&ParamCount=0");
  Add(301, Variant("x y-z"));  // hashed as given, encoded in the field
  EXPECT_EQ(Url(), "page?a=x+y%2Dz&PCheckSum1=" + Md5("x y-z") + "&ParamCount=1");
  Add(302, Variant(" 7 "));  // the stored value reads trimmed
  EXPECT_EQ(Url(), "page?a=x+y%2Dz&PCheckSum1=" + Md5("x y-z") + "&b=7&PCheckSum2=" + Md5("7") +
                       "&ParamCount=2");
  EXPECT_EQ(Url().find(kKey), std::string::npos);
}

// The checksum covers the value as the page receives it: a character that
// Windows-1252 lacks travels as "?" and is hashed as "?"; a value whose
// characters the code page has keeps the checksum of the value itself.
TEST_F(RenderAddressTest, ChecksumOfTheValueThePageReceives) {
  struct Case {
    std::string value, field, received;
  };
  const std::vector<Case> cases = {
      {"Łódź", "%3F%F3d%3F", "?ód?"},
      {"😀x", "%3F%3Fx", "??x"},
      {"Côte €", "C%F4te+%80", "Côte €"},
      {"x y-z", "x+y%2Dz", "x y-z"},
  };
  for (const Case& c : cases) {
    page_->ParameterSet()->ClearReportParameters();
    Add(301, Variant(c.value));
    EXPECT_EQ(Url(), "page?a=" + c.field + "&PCheckSum1=" + Md5(c.received) + "&ParamCount=1")
        << c.value;
  }
  // The page's own digest of the bytes it receives and the key in Windows-1252.
  page_->ParameterSet()->ClearReportParameters();
  Add(301, Variant("Łódź"));
  EXPECT_EQ(Url(), "page?a=%3F%F3d%3F&PCheckSum1=" +
                       digests::reference::RefMd5(text::ToWindows1252("?ód?" + kKey)) +
                       "&ParamCount=1");
}

// "[/NULL]" (exactly so) has no value field: its block is the checksum of "" alone.
TEST_F(RenderAddressTest, NoValueBlock) {
  Add(301, Variant("[/NULL]"));
  Add(302, Variant("[/NULL]"));
  Add(303, Variant("[/null]"), rpdtText);  // another spelling is an ordinary value
  EXPECT_EQ(Url(), "page?PCheckSum1=" + Md5("") + "&PCheckSum2=" + Md5("") +
                       "&from+date=%5B%2Fnull%5D&PCheckSum3=" + Md5("[/null]") + "&ParamCount=3");
}

TEST_F(RenderAddressTest, DatePartsForDateTypesOnly) {
  struct Case {
    const char* value;
    int32_t type;
    std::string parts;
  };
  auto parts = [](int d, int m, int y) {
    std::string p;
    for (auto [letter, n] : {std::pair{"D", d}, std::pair{"M", m}, std::pair{"Y", y}}) {
      p += std::string("&from+date") + letter + "=" + std::to_string(n) + "&PCheckSum1" + letter +
           "=" + Md5(std::to_string(n));
    }
    return p + "&PCheckSumDateCheck1=Y";
  };
  const Case kCases[] = {
      {"05/03/2024", rpdtDate, parts(5, 3, 2024)},
      {"2024-12-31 23:59", rpdtDateTime, parts(31, 12, 2024)},
      {"7 Feb 1999", rpdtDate, parts(7, 2, 1999)},
      {"soon", rpdtDate, ""},
      {"05/03/24", rpdtDate, ""},
      {"05/03/2024", rpdtText, ""},
      {"05/03/2024", rpdtNumber, ""},
  };
  for (const Case& c : kCases) {
    page_->ParameterSet()->ClearReportParameters();
    Add(303, Variant(c.value), c.type);
    std::string value = c.value;
    EXPECT_EQ(Url(), "page?from+date=" + reports::UrlEncode(value) + "&PCheckSum1=" + Md5(value) +
                         c.parts + "&ParamCount=1")
        << c.value << " type " << c.type;
  }
}

TEST_F(RenderAddressTest, TemporaryThenUserDefinedThenStored) {
  Add(301, Variant("1"));
  Add(302, Variant("x"));
  page_->AddTempParameter("first", "by position");
  EXPECT_EQ(Url().substr(0, 8), "page?a=1");  // "1" is a key, not position 1
  page_->AddTempParameter("1", "one");
  page_->AddUserDefinedParameter("B", "user");  // keyed by the definition's name
  EXPECT_EQ(Url(), "page?a=one&PCheckSum1=" + Md5("one") + "&b=user&PCheckSum2=" + Md5("user") +
                       "&ParamCount=2");
  page_->AddTempParameter("X", "temp");  // the stored value in another case
  EXPECT_EQ(Url(), "page?a=one&PCheckSum1=" + Md5("one") + "&b=temp&PCheckSum2=" + Md5("temp") +
                       "&ParamCount=2");
  // A replacement of "[/NULL]" is an ordinary value.
  page_->ParameterSet()->ClearReportParameters();
  Add(302, Variant("[/NULL]"));
  EXPECT_EQ(Url(), "page?b=user&PCheckSum1=" + Md5("user") + "&ParamCount=1");
}

TEST_F(RenderAddressTest, Failures) {
  Add(301, Variant::Null());
  page_->AddUserDefinedParameter("A", "x");
  EXPECT_AUTOMATION_ERROR(Url(), kErrInvalidNull);  // also with a replacement at hand
  EXPECT_AUTOMATION_ERROR(report_.ReportRenderURL(kKey, 1), kErrInvalidArgument);  // not its page
  Report unloaded;
  EXPECT_AUTOMATION_ERROR(unloaded.ReportRenderURL(kKey), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(reports::UrlEncode(std::string(32768, 'a')), kErrOverflow);
}

TEST(UrlEncodeTest, Characters) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case kCases[] = {
      {"azAZ09", "azAZ09"},
      {"a b", "a+b"},
      {"-", "%2D"},
      {"\t", "%09"},
      {"\n", "%0A"},
      {"é", "%E9"},
      {"\xe2\x82\xac", "%80"},  // euro sign
      {"Ω", "%3F"},
      {"😀", "%3F%3F"},  // one per UTF-16 unit
      {"'&=?%+", "%27%26%3D%3F%25%2B"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(reports::UrlEncode(c.text), c.encoded) << c.text;
}

}  // namespace
}  // namespace mervox
