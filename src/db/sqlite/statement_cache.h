// The cache of an embedded session's prepared statements, so that a statement
// the library sends again and again (the label lookups of every form, the
// writers' fixed statements) costs its run only; the dialect's adaptation of
// its text is cached apart (AdaptCached, sqlite_dialect/adapt_cache.h).
// PreparedCache keeps a session's prepared statements by their adapted text,
// reset after each use; the engine prepares them again by itself after a
// schema change. It is bounded (least recently used entries go first) and
// belongs to one thread; nothing in it is shared.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mervox::db::sqlite {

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
