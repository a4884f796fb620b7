// Unicode simple case mapping tables (generated into case_table.cc) and lookup.
// Read-only data; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervox::internal {

struct CaseRun {
  uint32_t first;
  uint32_t last;
  int32_t delta;
  uint32_t stride;
};

extern const CaseRun kUpperRuns[];
extern const size_t kUpperRunsSize;
extern const CaseRun kLowerRuns[];
extern const size_t kLowerRunsSize;

// The simple upper / lower case of a code point (itself when it has none).
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
// Simple case folding, for comparisons without regard to case.
inline char32_t FoldCase(char32_t cp) { return ToLower(ToUpper(cp)); }

}  // namespace mervox::internal
