#include "db/sqlite/statement_cache.h"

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

// This thread's shapes by their keys, most recently used first; a key whose
// texts have no shape maps to null.
class ShapeCache {
 public:
  std::shared_ptr<Shape> Get(const ShapeScan& scan, std::string_view tsql) {
    auto it = slots_.find(scan.key);
    if (it != slots_.end()) {
      order_.splice(order_.begin(), order_, it->second.position);
      return it->second.shape;
    }
    int adaptations = 0;
    std::shared_ptr<Shape> shape = BuildShape(tsql, scan, &adaptations);
    ThisThreadStatementCounters().adapted += adaptations;
    if (slots_.size() >= kShapeCacheEntries) {
      slots_.erase(order_.back());
      order_.pop_back();
    }
    order_.push_front(scan.key);
    slots_.emplace(scan.key, Slot{shape, order_.begin()});
    return shape;
  }
  void Forget(const std::string& key) {
    auto it = slots_.find(key);
    if (it != slots_.end()) it->second.shape = nullptr;
  }

 private:
  struct Slot {
    std::shared_ptr<Shape> shape;
    std::list<std::string>::iterator position;
  };
  std::unordered_map<std::string, Slot> slots_;
  std::list<std::string> order_;
};

ShapeCache& ThisThreadShapes() {
  thread_local ShapeCache cache;
  return cache;
}

}  // namespace

StatementCounters& ThisThreadStatementCounters() {
  thread_local StatementCounters counters;
  return counters;
}

std::shared_ptr<Shape> ShapeCached(const std::string& tsql, ShapeScan* scan) {
  if (tsql.size() > kMaxCachedText) {
    scan->usable = false;
    scan->literals.clear();
    return nullptr;
  }
  ScanShape(tsql, scan);
  if (!scan->usable || scan->literals.empty()) return nullptr;
  return ThisThreadShapes().Get(*scan, tsql);
}

void ForgetShape(const ShapeScan& scan) { ThisThreadShapes().Forget(scan.key); }

std::shared_ptr<const CachedBatch> AdaptCached(const std::string& tsql) {
  if (tsql.size() > kMaxCachedText) return Adapt(tsql);
  thread_local AdaptCache cache;
  return cache.Get(tsql);
}

const PreparedCache::Entry* PreparedCache::Take(const std::string& sql) {
  auto it = slots_.find(sql);
  if (it == slots_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second.position);
  return &it->second.entry;
}

const PreparedCache::Entry* PreparedCache::Put(const std::string& sql, Entry entry) {
  if (slots_.size() >= kEntries) {
    auto last = slots_.find(order_.back());
    sqlite3_finalize(last->second.entry.stmt);
    slots_.erase(last);
    order_.pop_back();
  }
  order_.push_front(sql);
  return &slots_.emplace(sql, Slot{std::move(entry), order_.begin()}).first->second.entry;
}

void PreparedCache::Clear() {
  for (auto& [sql, slot] : slots_) sqlite3_finalize(slot.entry.stmt);
  slots_.clear();
  order_.clear();
}

}  // namespace mervox::db::sqlite
