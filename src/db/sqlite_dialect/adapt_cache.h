// AdaptCached: the dialect's adaptation of a T-SQL text, per thread, by the
// text as sent, so that a text the library sends again and again (the label
// lookups of every form, the writers' fixed statements) is adapted once.
// AdaptBatch is pure, so this changes no result. Used by every session that
// runs the dialect on SQLite (the embedded backend, and SQLite reached through
// ODBC). Bounded (least recently used entries go first); each thread has its
// own, nothing in it is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "db/sqlite_dialect/dialect.h"

namespace mervox::db::sqlite {

// What this thread's sessions have done so far, for tests and benchmarks:
// batches adapted by the dialect, statements prepared, and checks of a pooled
// session's file.
struct StatementCounters {
  int64_t adapted = 0;
  int64_t prepared = 0;
  int64_t file_checks = 0;
};
StatementCounters& ThisThreadStatementCounters();

// An adapted batch with its statements joined as the tap shows them.
struct CachedBatch {
  AdaptedBatch batch;
  std::string joined;  // JoinStatements(batch.statements)
};

// The adapted batch of tsql, from this thread's cache when it was adapted
// before. Texts longer than kMaxCachedText are adapted each time.
std::shared_ptr<const CachedBatch> AdaptCached(const std::string& tsql);
constexpr size_t kMaxCachedText = 16 * 1024;
constexpr size_t kAdaptCacheEntries = 512;

}  // namespace mervox::db::sqlite
