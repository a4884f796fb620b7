// The pattern engine over PCRE2, with match limits, a cache and the JIT.
#include "platform/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <list>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>

#include "mervox/error.h"

namespace mervox::platform {
namespace {

// Enough for any reasonable test; a runaway backtracking pattern stops within
// a fraction of a second.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
constexpr PCRE2_SIZE kHeapLimitKib = 64 * 1024;
// The JIT's own stack when the 32 KiB it takes from the machine stack are not
// enough (the JIT ignores the depth and heap limits; this bounds it instead).
// A match that needs more goes to the interpreter and its limits.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 8 * 1024 * 1024;

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY |
                                     PCRE2_NEVER_BACKSLASH_C;

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer));
}

PCRE2_SPTR Subject(std::string_view subject) {
  return reinterpret_cast<PCRE2_SPTR>(subject.data());
}

// This thread's match data for the JIT, which needs no more than the offsets
// of the whole match (and, unlike the interpreter, keeps no frames in it).
class JitMatchData {
 public:
  JitMatchData() : data_(pcre2_match_data_create(1, nullptr)) {
    if (!data_) throw std::bad_alloc();
  }
  ~JitMatchData() { pcre2_match_data_free(data_); }
  JitMatchData(const JitMatchData&) = delete;
  JitMatchData& operator=(const JitMatchData&) = delete;
  pcre2_match_data* get() const { return data_; }

 private:
  pcre2_match_data* data_;
};

}  // namespace

struct Pattern::Code {
  pcre2_code* code = nullptr;
  pcre2_match_context* match = nullptr;
  bool jit = false;
  ~Code() {
    pcre2_match_context_free(match);
    pcre2_code_free(code);
  }

  // Takes code over, with the match limits and, when asked, the JIT.
  static std::shared_ptr<Code> Make(pcre2_code* code, bool jit) {
    std::shared_ptr<Code> owned;
    try {
      owned = std::make_shared<Code>();
    } catch (...) {
      pcre2_code_free(code);
      throw;
    }
    owned->code = code;
    owned->match = pcre2_match_context_create(nullptr);
    if (!owned->match) throw std::bad_alloc();
    pcre2_set_match_limit(owned->match, kMatchLimit);
    pcre2_set_depth_limit(owned->match, kDepthLimit);
    pcre2_set_heap_limit(owned->match, kHeapLimitKib);
    // Without a JIT in the library this fails and the interpreter serves alone.
    owned->jit = jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    return owned;
  }

  // The JIT's answer (a match count, PCRE2_ERROR_NOMATCH or why it gave none):
  // first on the 32 KiB of the machine stack, then on a stack of its own.
  int MatchJit(std::string_view subject) const {
    thread_local JitMatchData data;
    int rc = pcre2_match(code, Subject(subject), subject.size(), 0, 0, data.get(), match);
    if (rc != PCRE2_ERROR_JIT_STACKLIMIT) return rc;
    pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    pcre2_match_context* context = pcre2_match_context_copy(match);
    if (stack && context) {
      pcre2_jit_stack_assign(context, nullptr, stack);
      rc = pcre2_match(code, Subject(subject), subject.size(), 0, 0, data.get(), context);
    }
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(stack);
    return rc;
  }
};

Pattern Pattern::Compile(std::string_view pattern, bool ignore_case, bool jit) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (!context) throw std::bad_alloc();
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    kCompileOptions | (ignore_case ? PCRE2_CASELESS : 0), &error, &offset, context);
  pcre2_compile_context_free(context);
  if (!code) {
    throw AutomationError(kErrPatternSyntax,
                          "Syntax error in regular expression: " + ErrorText(error) +
                              " at offset " + std::to_string(offset));
  }
  return Pattern(Code::Make(code, jit));
}

Pattern Pattern::WithJit() const {
  if (code_->jit) return *this;
  pcre2_code* copy = pcre2_code_copy(code_->code);
  if (!copy) throw std::bad_alloc();
  std::shared_ptr<Code> owned = Code::Make(copy, /*jit=*/true);
  return owned->jit ? Pattern(std::move(owned)) : *this;
}

Pattern Pattern::Cached(std::string_view pattern, bool ignore_case) {
  if (pattern.size() > kCacheableSize) return Compile(pattern, ignore_case);
  struct Entry {
    Pattern pattern;
    bool used_again;
    std::list<const std::string*>::iterator position;
  };
  struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<const std::string*> order;  // keys of entries, most recently used first
  };
  static Cache* const cache = new Cache;  // never destroyed: threads may outlive statics
  std::string key;
  key.reserve(pattern.size() + 1);
  key += ignore_case ? 'i' : 'c';
  key.append(pattern);

  std::optional<Pattern> again;  // a pattern used the second time, to compile for the JIT
  {
    std::lock_guard<std::mutex> lock(cache->mutex);
    auto it = cache->entries.find(key);
    if (it != cache->entries.end()) {
      Entry& entry = it->second;
      cache->order.splice(cache->order.begin(), cache->order, entry.position);
      if (entry.used_again) return entry.pattern;
      entry.used_again = true;
      again = entry.pattern;
    }
  }
  if (again) {
    // Compiled outside the lock; the entry then serves the JIT's copy.
    Pattern jitted = again->WithJit();
    std::lock_guard<std::mutex> lock(cache->mutex);
    auto it = cache->entries.find(key);
    if (it != cache->entries.end()) it->second.pattern = jitted;
    return jitted;
  }

  Pattern compiled = Compile(pattern, ignore_case);  // a rejected pattern is not kept
  std::lock_guard<std::mutex> lock(cache->mutex);
  auto [it, added] = cache->entries.try_emplace(std::move(key), Entry{compiled, false, {}});
  if (!added) return it->second.pattern;  // another thread compiled it meanwhile
  cache->order.push_front(&it->first);
  it->second.position = cache->order.begin();
  if (cache->entries.size() > kCacheSize) {
    const std::string oldest = *cache->order.back();  // a copy: the entry goes with its key
    cache->order.pop_back();
    cache->entries.erase(oldest);
  }
  return compiled;
}

bool Pattern::UsesJit() const { return code_->jit; }

bool Pattern::Test(std::string_view subject) const {
  if (code_->jit) {
    int rc = code_->MatchJit(subject);
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    // No answer from the JIT (its match limit, counted its own way, or its
    // stack reached; a subject that is not UTF-8): the interpreter decides.
  }
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
  if (!data) throw std::bad_alloc();
  int rc = pcre2_match(code_->code, Subject(subject), subject.size(), 0, PCRE2_NO_JIT, data,
                       code_->match);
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
