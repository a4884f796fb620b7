#include "db/sqlite/statement_cache.h"

#include <utility>

namespace mervox::db::sqlite {
namespace {

std::shared_ptr<const CachedBatch> Adapt(const std::string& tsql) {
  AdaptedBatch batch = AdaptBatch(tsql);
  std::string joined = JoinStatements(batch.statements);
  return std::make_shared<const CachedBatch>(CachedBatch{std::move(batch), std::move(joined)});
}

// This thread's adapted batches, most recently used first.
class AdaptCache {
 public:
  std::shared_ptr<const CachedBatch> Get(const std::string& tsql) {
    auto it = slots_.find(tsql);
    if (it != slots_.end()) {
      order_.splice(order_.begin(), order_, it->second.position);
      return it->second.batch;
    }
    std::shared_ptr<const CachedBatch> batch = Adapt(tsql);
    if (slots_.size() >= kAdaptCacheEntries) {
      slots_.erase(order_.back());
      order_.pop_back();
    }
    order_.push_front(tsql);
    slots_.emplace(tsql, Slot{batch, order_.begin()});
    return batch;
  }

 private:
  struct Slot {
    std::shared_ptr<const CachedBatch> batch;
    std::list<std::string>::iterator position;
  };
  std::unordered_map<std::string, Slot> slots_;
  std::list<std::string> order_;
};

}  // namespace

std::shared_ptr<const CachedBatch> AdaptCached(const std::string& tsql) {
  if (tsql.size() > kMaxCachedText) return Adapt(tsql);
  thread_local AdaptCache cache;
  return cache.Get(tsql);
}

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
