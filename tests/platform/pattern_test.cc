// The pattern engine: the scripting syntax as PCRE2 is set up for it, the
// syntax errors, and long or hostile subjects that end in an answer or an
// automation error instead of a crash or a hang; each on the interpreter and on
// the JIT. Then the cache of compiled patterns, also across threads.
#include "platform/pattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/automation_error.h"

namespace mervox::platform {
namespace {

bool JitAvailable() { return Pattern::Compile("a", true, /*jit=*/true).UsesJit(); }

// Runs each test on the interpreter (false) and on the JIT (true).
class PatternTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !JitAvailable()) GTEST_SKIP() << "PCRE2 has no JIT here";
  }
  bool Matches(const std::string& pattern, const std::string& subject, bool ignore_case = true) {
    Pattern compiled = Pattern::Compile(pattern, ignore_case, GetParam());
    EXPECT_EQ(compiled.UsesJit(), GetParam()) << pattern;
    return compiled.Test(subject);
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, PatternTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Jit" : "Interpreter";
                         });

TEST_P(PatternTest, ScriptingSyntax) {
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

TEST_P(PatternTest, RejectedPatternsRaise5017) {
  for (const char* bad : {"(a", "a)", "*", "[a", "a{2,1}", "\\", "(?<n>a)(?<n>b)", "\\C"}) {
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { Pattern::Compile(bad, true, GetParam()); },
                                             &description),
              kErrPatternSyntax)
        << bad;
    EXPECT_EQ(description.rfind("Syntax error in regular expression", 0), 0u) << description;
  }
}

// Catastrophic backtracking and deep nesting on subjects up to 200,000
// characters: each ends with an answer or error 28.
TEST_P(PatternTest, HostileInputEndsWithAnAnswerOrError28) {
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

// A subject that is not UTF-8 is refused alike on both engines.
TEST_P(PatternTest, InvalidUtf8SubjectRaises5) {
  EXPECT_AUTOMATION_ERROR(Matches("a", "a\xFF"), 5);
}

TEST(PatternCacheTest, SecondUseRunsOnTheJitWithTheSameAnswers) {
  const std::string pattern = "^cache-test-(\\d+)-[a-z]+$";
  Pattern first = Pattern::Cached(pattern, true);
  EXPECT_FALSE(first.UsesJit());  // compiled once: the interpreter serves
  Pattern second = Pattern::Cached(pattern, true);
  EXPECT_EQ(second.UsesJit(), JitAvailable());
  for (const Pattern& p : {first, second, Pattern::Cached(pattern, true)}) {
    EXPECT_TRUE(p.Test("CACHE-TEST-42-abc"));
    EXPECT_FALSE(p.Test("cache-test-x-abc"));
  }
  // Case is part of the key.
  EXPECT_FALSE(Pattern::Cached(pattern, false).Test("CACHE-TEST-42-abc"));
  EXPECT_TRUE(Pattern::Cached(pattern, false).Test("cache-test-42-abc"));
  // The patterns the engine rejects are rejected every time.
  for (int i = 0; i < 3; ++i) EXPECT_AUTOMATION_ERROR(Pattern::Cached("(unclosed", true), 5017);
  // So are limits, on the JIT as on the interpreter.
  for (int i = 0; i < 3; ++i) {
    EXPECT_AUTOMATION_ERROR(Pattern::Cached("(x+)+$", true).Test(std::string(30, 'x') + "y"),
                            kErrPatternLimit);
  }
  // Patterns too long to keep still work.
  const std::string longer(Pattern::kCacheableSize + 1, 'q');
  EXPECT_TRUE(Pattern::Cached(longer, true).Test("Q" + longer));
  EXPECT_FALSE(Pattern::Cached(longer, true).UsesJit());
}

// Threads share the cache: with more patterns than it keeps, entries are
// evicted and compiled again while other threads use them.
TEST(PatternCacheTest, ThreadsGetTheRightPatterns) {
  const int kPatterns = static_cast<int>(Pattern::kCacheSize) * 2;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        const int n = (i * 7 + t * 13) % kPatterns;
        const std::string pattern = "^item" + std::to_string(n) + "(-[a-z]+)?$";
        Pattern p = Pattern::Cached(pattern, true);
        if (!p.Test("ITEM" + std::to_string(n) + "-abc") ||
            p.Test("item" + std::to_string(n + 1))) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace mervox::platform
