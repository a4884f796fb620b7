// The pattern engine over PCRE2, with match limits.
#include "platform/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "mervox/error.h"

namespace mervox::platform {
namespace {

// Enough for any reasonable test; a runaway backtracking pattern stops within
// a fraction of a second.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr PCRE2_SIZE kHeapLimitKib = 64 * 1024;

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY |
                                     PCRE2_NEVER_BACKSLASH_C;

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer));
}

}  // namespace

struct Pattern::Code {
  pcre2_code* code = nullptr;
  pcre2_match_context* match = nullptr;
  ~Code() {
    pcre2_match_context_free(match);
    pcre2_code_free(code);
  }
};

Pattern Pattern::Compile(std::string_view pattern, bool ignore_case) {
  auto owned = std::make_shared<Code>();
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (!context) throw std::bad_alloc();
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  owned->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    kCompileOptions | (ignore_case ? PCRE2_CASELESS : 0), &error, &offset, context);
  pcre2_compile_context_free(context);
  if (!owned->code) {
    throw AutomationError(kErrPatternSyntax,
                          "Syntax error in regular expression: " + ErrorText(error) +
                              " at offset " + std::to_string(offset));
  }
  owned->match = pcre2_match_context_create(nullptr);
  if (!owned->match) throw std::bad_alloc();
  pcre2_set_match_limit(owned->match, kMatchLimit);
  pcre2_set_depth_limit(owned->match, kDepthLimit);
  pcre2_set_heap_limit(owned->match, kHeapLimitKib);
  return Pattern(std::move(owned));
}

bool Pattern::Test(std::string_view subject) const {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
  if (!data) throw std::bad_alloc();
  int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                       0, data, code_->match);
  pcre2_match_data_free(data);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_NOMEMORY) {
    throw AutomationError(
        kErrPatternLimit,
        "Out of stack space: the pattern test gave up on this text (" + ErrorText(rc) + ")");
  }
  throw AutomationError(kErrInvalidArgument,
                        "Invalid procedure call or argument: " + ErrorText(rc));
}

}  // namespace mervox::platform
