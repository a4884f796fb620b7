// The pattern engine: the scripting syntax as PCRE2 is set up for it, the
// syntax errors, and long or hostile subjects that end in an answer or an
// automation error instead of a crash or a hang.
#include "platform/pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "support/automation_error.h"

namespace mervox::platform {
namespace {

bool Matches(const std::string& pattern, const std::string& subject, bool ignore_case = true) {
  return Pattern::Compile(pattern, ignore_case).Test(subject);
}

TEST(PatternTest, ScriptingSyntax) {
  struct Case {
    const char* pattern;
    std::string subject;
    bool matches;
  };
  const Case kCases[] = {
      {"abc", "xxABCxx", true},  // anywhere, any case
      {"^abc$", "ABC", true},
      {"^abc$", "xabc", false},
      {"z", "abc", false},
      {"", "", true},
      {"\\d{3}-\\d{4}", "call 555-1234 now", true},
      {"^[\\w.]+@\\w+\\.\\w{2,3}$", "Ann.Lee@example.org", true},
      {"caf\xC3\xA9", "CAF\xC3\x89", true},  // case folding beyond ASCII
      {"^.$", "\xC3\xA9", true},             // one character, not one byte
      {"abc$", "abc\n", false},              // "$" only at the very end
      {".", "\n", false},
      {"a.c", "a\rc", true},
      {"\\u0041", "a", true},  // \uXXXX escapes
      {"\\x41", "A", true},
      {"[]", "x", false},       // an empty class matches nothing
      {"[^]", "\n", true},      // its complement everything
      {"(a)|\\1b", "b", true},  // an unset back reference matches empty
      {"\\bword\\b", "a word here", true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Matches(c.pattern, c.subject), c.matches) << c.pattern << " on " << c.subject;
  }
  EXPECT_FALSE(Matches("abc", "ABC", /*ignore_case=*/false));
}

TEST(PatternTest, RejectedPatternsRaise5017) {
  for (const char* bad : {"(a", "a)", "*", "[a", "a{2,1}", "\\", "(?<n>a)(?<n>b)", "\\C"}) {
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { Pattern::Compile(bad, true); }, &description),
              kErrPatternSyntax)
        << bad;
    EXPECT_EQ(description.rfind("Syntax error in regular expression", 0), 0u) << description;
  }
}

// Catastrophic backtracking and deep nesting on subjects up to 200,000
// characters: each ends with an answer or error 28.
TEST(PatternTest, HostileInputEndsWithAnAnswerOrError28) {
  const std::string many_a(200000, 'a');
  EXPECT_AUTOMATION_ERROR(Matches("(a+)+$", std::string(30, 'a') + "b"), kErrPatternLimit);
  EXPECT_AUTOMATION_ERROR(Matches("(a+)+$", many_a + "b"), kErrPatternLimit);
  EXPECT_AUTOMATION_ERROR(Matches("(a|aa)+$", many_a + "b"), kErrPatternLimit);
  EXPECT_AUTOMATION_ERROR(Matches("^(\\w+\\s?)*$", many_a + "!"), kErrPatternLimit);
  EXPECT_AUTOMATION_ERROR(Matches("^(a|b)*$", std::string(1000000, 'a')), kErrPatternLimit);
  // Long subjects that an ordinary pattern handles.
  EXPECT_TRUE(Matches("needle", std::string(200000, 'x') + "NEEDLE"));
  EXPECT_TRUE(Matches("^(a|b)*$", many_a));
  EXPECT_FALSE(Matches("((((((((((a*)*)*)*)*)*)*)*)*)*)*b", many_a));
  EXPECT_TRUE(Matches("(.*a){12}", many_a));
  // Long patterns: 20,000 characters compile; 200,000 are too large for the
  // engine and are refused like any other pattern it rejects.
  EXPECT_TRUE(Matches(std::string(10000, 'a') + "(b|c)" + std::string(9995, 'd'),
                      many_a.substr(0, 10000) + "c" + std::string(9995, 'D')));
  EXPECT_AUTOMATION_ERROR(
      Matches(std::string(100000, 'a') + "(b|c)" + std::string(99995, 'd'), many_a),
      kErrPatternSyntax);
}

}  // namespace
}  // namespace mervox::platform
