// The pattern engine that stands in for the scripting regular expression:
// PCRE2 with ECMAScript-like syntax (\uXXXX escapes, [] and [^] classes, unset
// back references matching empty, "$" only at the very end, "." not matching
// LF), searching anywhere in the subject. Every match runs under limits on
// backtracking, depth and memory, so that no pattern or subject can crash or
// hang the caller: reaching one raises an automation error. A Pattern is
// immutable after Compile and may be used from several threads.
//
// Cached keeps the patterns used last compiled, and compiles a pattern for
// PCRE2's JIT (where the library has one) once it is used a second time. The
// JIT gives the answer when it finds one within its own stack and match limit;
// whenever it does not (a limit it counts its own way, a stack it outgrew), the
// interpreter decides under the limits above, so the answers and errors are
// those of the interpreter alone.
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
  // Compiles pattern, for the JIT too when jit is true and the JIT is there;
  // raises kErrPatternSyntax with PCRE2's reason and offset.
  static Pattern Compile(std::string_view pattern, bool ignore_case, bool jit = false);
  // The same pattern from the process's cache of the kCacheSize patterns used
  // last (thread-safe), compiled on a miss. A pattern longer than
  // kCacheableSize bytes is compiled afresh each time, without the JIT.
  static Pattern Cached(std::string_view pattern, bool ignore_case);
  static constexpr size_t kCacheSize = 128;
  static constexpr size_t kCacheableSize = 4096;

  // Whether the pattern matches anywhere in subject (valid UTF-8). Raises
  // kErrPatternLimit when the match reached a limit before it could tell.
  bool Test(std::string_view subject) const;

  // Whether this pattern runs on the JIT (for tests).
  bool UsesJit() const;

 private:
  struct Code;
  explicit Pattern(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  // A copy compiled for the JIT; this pattern itself where there is no JIT.
  Pattern WithJit() const;
  std::shared_ptr<const Code> code_;
};

}  // namespace mervox::platform
