/*
 * Looks up work already done for a SQL text, in two independent stages. The first works per
 * thread: a text is looked up as it stands, then by its key with the literals taken out, and a
 * shape is built only when both miss. The second belongs to a PreparedCache object and owns SQLite
 * statement handles, so eviction there also finalizes. Both pair a hash map with a recency list
 * whose iterators sit in the map's slots, and the two must change together.
 */
#include "db/sqlite/statement_cache.h"

#include <utility>

namespace mervox::db::sqlite {
namespace {

// A bounded map by text: the least recently used entry goes first.
template <typename Value>
class Lru {
 public:
  explicit Lru(size_t capacity) : capacity_(capacity) {}

  // The entry of key, now the most recently used; null when there is none.
  Value* Find(const std::string& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator kept in the slot stays valid.
    order_.splice(order_.begin(), order_, it->second.position);
    return &it->second.value;
  }
  // Only for a key that Find has just missed: emplace would keep an old value while order_ gained
  // a second node for the key.
  Value& Put(const std::string& key, Value value) {
    if (slots_.size() >= capacity_) {
      slots_.erase(order_.back());
      order_.pop_back();
    }
    order_.push_front(key);
    return slots_.emplace(key, Slot{std::move(value), order_.begin()}).first->second.value;
  }
  template <typename F>
  void ForEach(const F& f) {
    for (auto& [key, slot] : slots_) f(slot.value);
  }

 private:
  struct Slot {
    Value value;
    std::list<std::string>::iterator position;
  };
  size_t capacity_;
  std::unordered_map<std::string, Slot> slots_;
  std::list<std::string> order_;  // most recently used first
};

// This thread's shapes by their keys (null for a key whose texts have none),
// and the texts it has scanned lately with their literals, so that a text
// sent again is not scanned again.
class ShapeCache {
 public:
  std::shared_ptr<Shape> Get(const std::string& tsql, ShapeScan* scan) {
    if (Text* seen = texts_.Find(tsql)) {
      scan->usable = seen->usable;
      scan->key.clear();
      scan->literals = seen->literals;
      return seen->shape;
    }
    ScanShape(tsql, scan);
    std::shared_ptr<Shape> shape;
    if (scan->usable && !scan->literals.empty()) {
      // "WHERE a = 5" and "WHERE a = 7" share a key ending in "a = ?#", so the second reuses the
      // first's shape. A null found here is a hit too: a failed build is not tried again.
      if (std::shared_ptr<Shape>* known = shapes_.Find(scan->key)) {
        shape = *known;
      } else {
        int adaptations = 0;
        shape = BuildShape(tsql, *scan, &adaptations);
        ThisThreadStatementCounters().adapted += adaptations;
        shapes_.Put(scan->key, shape);
      }
    }
    if (tsql.size() <= kMaxRememberedText)
      texts_.Put(tsql, Text{scan->usable, scan->literals, shape});
    return shape;
  }
  // Nulls the entries instead of erasing them, so the key stays known and is not built again. This
  // may drop the last reference, so a caller still using the shape must hold its own.
  void Forget(const Shape* shape) {
    auto drop = [&](std::shared_ptr<Shape>& held) {
      if (held.get() == shape) held = nullptr;
    };
    shapes_.ForEach(drop);
    texts_.ForEach([&](Text& text) { drop(text.shape); });
  }

 private:
  struct Text {
    bool usable = false;
    std::vector<ShapeLiteral> literals;
    std::shared_ptr<Shape> shape;
  };
  Lru<std::shared_ptr<Shape>> shapes_{kShapeCacheEntries};
  Lru<Text> texts_{kShapeCacheEntries};
};

ShapeCache& ThisThreadShapes() {
  thread_local ShapeCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<Shape> ShapeCached(const std::string& tsql, ShapeScan* scan) {
  if (tsql.size() > kMaxCachedText) {
    scan->usable = false;
    scan->literals.clear();
    return nullptr;
  }
  return ThisThreadShapes().Get(tsql, scan);
}

void ForgetShape(const Shape& shape) { ThisThreadShapes().Forget(&shape); }

const PreparedCache::Entry* PreparedCache::Take(const std::string& sql) {
  auto it = slots_.find(sql);
  if (it == slots_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second.position);
  return &it->second.entry;
}

// Takes ownership of entry.stmt. The pointer returned holds until a later Put evicts the entry
// (the 129th text evicts one) or Clear runs.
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

// Must run before sqlite3_close, which refuses with SQLITE_BUSY while statements are unfinalized.
void PreparedCache::Clear() {
  for (auto& [sql, slot] : slots_) sqlite3_finalize(slot.entry.stmt);
  slots_.clear();
  order_.clear();
}

}  // namespace mervox::db::sqlite
