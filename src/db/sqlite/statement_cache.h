// Caches of the embedded backend, so that a statement the library sends again
// and again (the label lookups of every form, the writers' fixed statements),
// also with other values in it, costs its run only:
// - ShapeCached: the shape of a T-SQL text (statement_shape.h), per thread, by
//   its text with the literals taken out;
// - AdaptCached (sqlite_dialect/adapt_cache.h) adapts a T-SQL text that has
//   no shape (AdaptBatch is pure, so neither changes a result);
// - PreparedCache: a session's prepared statements by their adapted text (a
//   shape's with its parameters), reset and cleared after each use; the engine
//   prepares them again by itself after a schema change.
// All are bounded (least recently used entries go first) and belong to one
// thread; nothing in them is shared.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/sqlite/statement_shape.h"
#include "db/sqlite_dialect/adapt_cache.h"

namespace mervox::db::sqlite {

// The shape of tsql from this thread's cache, built at the first text of the
// shape; null when tsql has none (adapt it with AdaptCached). scan->literals
// receives the literals of tsql that are the shape's parameters (a text sent
// lately is not scanned again; scan->key is set only when it is).
std::shared_ptr<Shape> ShapeCached(const std::string& tsql, ShapeScan* scan);
// From now on, texts of shape are adapted as they stand (the engine did not
// take a statement of the shape with parameters).
void ForgetShape(const Shape& shape);
constexpr size_t kShapeCacheEntries = 512;
// Texts up to this long are remembered with their literals; longer ones are
// scanned each time (which costs little beside running them).
constexpr size_t kMaxRememberedText = 2048;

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

  // The statement prepared for sql, reset and without bindings (as each use
  // leaves it); null when there is none (prepare it and Put it).
  const Entry* Take(const std::string& sql);
  // Keeps a statement that was prepared from the whole of sql; finalizes the
  // least recently used one when full. Returns the entry kept.
  const Entry* Put(const std::string& sql, Entry entry);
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
