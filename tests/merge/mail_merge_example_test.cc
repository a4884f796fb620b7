// The mail-merge script of examples/ run through `mervox host` on a fresh demo
// database: the group's options, the recipients, a merged body handed back by
// reference, a missing value, and a refused key list.
#include <gtest/gtest.h>

#include <string>

#include "support/example_script.h"

namespace mervox {
namespace {

TEST(MailMergeScript, ListsRecipientsAndMergesABody) {
  host_test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(dir));
  host_test::Answers answers;
  ASSERT_NO_FATAL_FAILURE(host_test::RunExample(dir, "mail_merge.jsonl", &answers));
  host_test::ExpectAllOk(answers);
  auto value = [&](const char* id) { return answers[id]["result"]["value"]; };
  auto body = [&](const char* id) { return answers[id]["byref"][0]["value"]["value"]; };

  EXPECT_EQ(value("options"),
            "<option value=\"[Account]\">Account name</option>"
            "<option value=\"[FirstName]\">First name</option>"
            "<option value=\"[Salutation]\">Salutation <i>(title and surname)</i></option>");
  EXPECT_EQ(value("recipients"),
            "<option>Ellen Ashby (ellen.ashby@example.org)</option>"
            "<option>Barnes &amp; Hale Ltd (accounts@barnes-hale.example.com)</option>"
            "<option>Tom Carter (tom.carter@example.net)</option>");
  EXPECT_EQ(value("fields-after-recipients"), "");
  EXPECT_EQ(value("address"), "ellen.ashby@example.org");
  const std::string merged =
      "Dear Ms Ashby,\r\n\r\nThank you, Ellen, for renewing the membership of account Ms E "
      "Ashby.\r\n";
  EXPECT_EQ(value("body"), merged);
  EXPECT_EQ(body("body"), merged);
  EXPECT_EQ(value("member-lookup"), "SELECT member_ref FROM member WHERE individual_ref = 2001");
  EXPECT_EQ(value("missing-value"), "");
  EXPECT_EQ(body("missing-value"), " renews: Ms E Ashby");
  EXPECT_EQ(value("missing-value-allowed"), " renews: Ms E Ashby");
  EXPECT_EQ(value("bad-refs"), "");
  EXPECT_EQ(value("bad-refs-error"), "No email refs entered");
  EXPECT_EQ(answers.size(), 15u) << "every request answered";
}

}  // namespace
}  // namespace mervox
