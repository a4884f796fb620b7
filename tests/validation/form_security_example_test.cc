// The form-security script of examples/ run through `mervox host` on a fresh
// demo database: each kind of form has its own security number, so the
// address page refuses a post that carries the newsletter form's ID.
#include <gtest/gtest.h>

#include "support/example_script.h"

namespace mervox {
namespace {

using host_test::ByRefValue;
using host_test::ResultValue;

class FormSecurityScript : public host_test::ExampleScriptTest {};

TEST_F(FormSecurityScript, RefusesAPostOfOneKindOfFormUnderTheIdOfAnother) {
  ASSERT_NO_FATAL_FAILURE(RunScript("form_security.jsonl"));
  host_test::ExpectAllOk(answers_);

  // IsValid: whether the post passed, and why not in its first parameter.
  EXPECT_EQ(ResultValue(answers_["newsletter-post-check"]), true);
  EXPECT_EQ(ResultValue(answers_["newsletter-tampered-check"]), false);
  EXPECT_EQ(ByRefValue(answers_["newsletter-tampered-check"], 0), "MemberRef 4410 (single)");
  EXPECT_EQ(ResultValue(answers_["cross-post-check"]), false);
  EXPECT_EQ(ByRefValue(answers_["cross-post-check"], 0), "FormGuid Not Found");
  EXPECT_EQ(answers_.size(), 25u) << "every request answered";
}

}  // namespace
}  // namespace mervox
