// The form-security script of examples/ run through `mervox host` on a fresh
// demo database: each kind of form has its own security number, so the
// address page refuses a post that carries the newsletter form's ID.
#include <gtest/gtest.h>

#include "support/example_script.h"

namespace mervox {
namespace {

TEST(FormSecurityScript, RefusesAPostOfOneKindOfFormUnderTheIdOfAnother) {
  host_test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(dir));
  host_test::Answers answers;
  ASSERT_NO_FATAL_FAILURE(host_test::RunExample(dir, "form_security.jsonl", &answers));
  host_test::ExpectAllOk(answers);
  auto passed = [&](const char* id) { return answers[id]["result"]["value"]; };
  auto reason = [&](const char* id) { return answers[id]["byref"][0]["value"]["value"]; };

  EXPECT_EQ(passed("newsletter-post-check"), true);
  EXPECT_EQ(passed("newsletter-tampered-check"), false);
  EXPECT_EQ(reason("newsletter-tampered-check"), "MemberRef 4410 (single)");
  EXPECT_EQ(passed("cross-post-check"), false);
  EXPECT_EQ(reason("cross-post-check"), "FormGuid Not Found");
  EXPECT_EQ(answers.size(), 25u) << "every request answered";
}

}  // namespace
}  // namespace mervox
