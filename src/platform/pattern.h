// The pattern engine that stands in for the scripting regular expression:
// PCRE2 with ECMAScript-like syntax (\uXXXX escapes, [] and [^] classes, unset
// back references matching empty, "$" only at the very end, "." not matching
// LF), searching anywhere in the subject. Every match runs under limits on
// backtracking, depth and memory, so that no pattern or subject can crash or
// hang the caller: reaching one raises an automation error. A Pattern is
// immutable after Compile and may be used from several threads.
#pragma once

#include <memory>
#include <string_view>

namespace mervox::platform {

// The numbers raised: a pattern PCRE2 rejects (VBScript's "Syntax error in
// regular expression"), and a match that reached a limit ("Out of stack space").
inline constexpr int kErrPatternSyntax = 5017;
inline constexpr int kErrPatternLimit = 28;

class Pattern {
 public:
  // Compiles pattern; raises kErrPatternSyntax with PCRE2's reason and offset.
  static Pattern Compile(std::string_view pattern, bool ignore_case);

  // Whether the pattern matches anywhere in subject (valid UTF-8). Raises
  // kErrPatternLimit when the match reached a limit before it could tell.
  bool Test(std::string_view subject) const;

 private:
  struct Code;
  explicit Pattern(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

}  // namespace mervox::platform
