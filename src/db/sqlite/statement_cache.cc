#include "db/sqlite/statement_cache.h"

#include <utility>

namespace mervox::db::sqlite {

const PreparedCache::Entry* PreparedCache::Take(const std::string& sql) {
  auto it = slots_.find(sql);
  if (it == slots_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second.position);
  sqlite3_reset(it->second.entry.stmt);
  sqlite3_clear_bindings(it->second.entry.stmt);
  return &it->second.entry;
}

void PreparedCache::Put(const std::string& sql, Entry entry) {
  if (slots_.size() >= kEntries) {
    auto last = slots_.find(order_.back());
    sqlite3_finalize(last->second.entry.stmt);
    slots_.erase(last);
    order_.pop_back();
  }
  order_.push_front(sql);
  slots_.emplace(sql, Slot{std::move(entry), order_.begin()});
}

void PreparedCache::Clear() {
  for (auto& [sql, slot] : slots_) sqlite3_finalize(slot.entry.stmt);
  slots_.clear();
  order_.clear();
}

}  // namespace mervox::db::sqlite
