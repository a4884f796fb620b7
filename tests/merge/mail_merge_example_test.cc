// The mail-merge script of examples/ run through `mervox host` on a fresh demo
// database: the group's options, the recipients, a merged body handed back by
// reference, a missing value, and a refused key list.
#include <gtest/gtest.h>

#include <string>

#include "support/example_script.h"

namespace mervox {
namespace {

using host_test::ByRefValue;
using host_test::ResultValue;

// Runs the mail-merge script through the host and compares its answers with the texts expected
// from the demo data. RunScript has to come first, since it fills the answers that the checks then
// look up by request name.
class MailMergeScript : public host_test::ExampleScriptTest {};

TEST_F(MailMergeScript, ListsRecipientsAndMergesABody) {
  // A fatal failure inside a helper leaves just the helper; this macro ends the test as well,
  // before empty answers are compared.
  ASSERT_NO_FATAL_FAILURE(RunScript("mail_merge.jsonl"));
  host_test::ExpectAllOk(answers_);

  EXPECT_EQ(ResultValue(answers_["options"]),
            "<option value=\"[Account]\">Account name</option>"
            "<option value=\"[FirstName]\">First name</option>"
            "<option value=\"[Salutation]\">Salutation <i>(title and surname)</i></option>");
  // The ampersand of "Barnes & Hale Ltd" comes back encoded, as the list is HTML.
  EXPECT_EQ(ResultValue(answers_["recipients"]),
            "<option>Ellen Ashby (ellen.ashby@example.org)</option>"
            "<option>Barnes &amp; Hale Ltd (accounts@barnes-hale.example.com)</option>"
            "<option>Tom Carter (tom.carter@example.net)</option>");
  EXPECT_EQ(ResultValue(answers_["fields-after-recipients"]), "");
  EXPECT_EQ(ResultValue(answers_["address"]), "ellen.ashby@example.org");
  const std::string merged =
      "Dear Ms Ashby,\r\n\r\nThank you, Ellen, for renewing the membership of account Ms E "
      "Ashby.\r\n";
  EXPECT_EQ(ResultValue(answers_["body"]), merged);
  // The merged text arrives twice: as the result and in argument 0, which was passed by reference.
  EXPECT_EQ(ByRefValue(answers_["body"], 0), merged);
  EXPECT_EQ(ResultValue(answers_["member-lookup"]),
            "SELECT member_ref FROM member WHERE individual_ref = 2001");
  // A value that is not there empties the result but not the body handed back, where the key is
  // replaced by nothing.
  EXPECT_EQ(ResultValue(answers_["missing-value"]), "");
  EXPECT_EQ(ByRefValue(answers_["missing-value"], 0), " renews: Ms E Ashby");
  EXPECT_EQ(ResultValue(answers_["missing-value-allowed"]), " renews: Ms E Ashby");
  EXPECT_EQ(ResultValue(answers_["bad-refs"]), "");
  EXPECT_EQ(ResultValue(answers_["bad-refs-error"]), "No email refs entered");
  // Ten requests are checked by name above; the count takes in the others too.
  EXPECT_EQ(answers_.size(), 15u) << "every request answered";
}

}  // namespace
}  // namespace mervox
