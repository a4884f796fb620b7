// Caches of the embedded backend, so that a statement the library sends again
// and again (the label lookups of every form, the writers' fixed statements)
// costs its run only:
// - AdaptCached: the dialect's adaptation of a T-SQL text, per thread, by the
//   text as sent (AdaptBatch is pure, so this changes no result);
// - PreparedCache: a session's prepared statements by their adapted text, reset
//   after each use; the engine prepares them again by itself after a schema
//   change.
// Both are bounded (least recently used entries go first) and belong to one
// thread; nothing in them is shared.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/sqlite_dialect/dialect.h"

namespace mervox::db::sqlite {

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

class PreparedCache {
 public:
  static constexpr size_t kEntries = 128;

  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    std::string inserts;  // the table the statement inserts into, "" for none
  };

  PreparedCache() = default;
  ~PreparedCache() { Clear(); }
  PreparedCache(const PreparedCache&) = delete;
  PreparedCache& operator=(const PreparedCache&) = delete;

  // The statement prepared for sql, reset and without bindings; null when there
  // is none (prepare it and Put it).
  const Entry* Take(const std::string& sql);
  // Keeps a statement that was prepared from the whole of sql; finalizes the
  // least recently used one when full.
  void Put(const std::string& sql, Entry entry);
  // Finalizes every statement.
  void Clear();

 private:
  using Order = std::list<std::string>;
  struct Slot {
    Entry entry;
    Order::iterator position;
  };
  std::unordered_map<std::string, Slot> slots_;
  Order order_;  // most recently used first
};

}  // namespace mervox::db::sqlite
