/*
 * Looks each text up in a per-thread map and runs the dialect only on a miss or for an overlong
 * text. A list of the same texts keeps the order of use, and a counter records the adaptations
 * that really ran.
 */
#include "db/sqlite_dialect/adapt_cache.h"

#include <list>
#include <unordered_map>
#include <utility>

namespace mervox::db::sqlite {
namespace {

std::shared_ptr<const CachedBatch> Adapt(const std::string& tsql) {
  ++ThisThreadStatementCounters().adapted;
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
      // Splicing relinks the node without copying it, so the iterator kept in the slot stays
      // valid.
      order_.splice(order_.begin(), order_, it->second.position);
      return it->second.batch;
    }
    std::shared_ptr<const CachedBatch> batch = Adapt(tsql);
    if (slots_.size() >= kAdaptCacheEntries) {
      // The map entry goes first, because its key is read from the list node that pop_back
      // destroys.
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

StatementCounters& ThisThreadStatementCounters() {
  thread_local StatementCounters counters;
  return counters;
}

std::shared_ptr<const CachedBatch> AdaptCached(const std::string& tsql) {
  if (tsql.size() > kMaxCachedText) return Adapt(tsql);
  thread_local AdaptCache cache;
  return cache.Get(tsql);
}

}  // namespace mervox::db::sqlite
