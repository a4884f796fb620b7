// Dictionary, Collection and the in-memory application dictionary.
#include "mervox/collections.h"

#include <algorithm>

#include "mervox/text.h"

namespace mervox {

namespace {

// Keeps items in insertion order in arrays, while an index maps each key to its slot so that a
// lookup needs no scan. Removal leaves a hole, marked in live_ and counted in holes_; compaction
// later slides the live items down and corrects their index entries. Collection also takes
// positions counted from 1, which match the slots only once the holes are gone. The application
// dictionary at the end is a plain map without slots.
template <typename Entries>
auto FindKey(Entries& entries, const std::string& key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& e) { return e.first == key; });
}

}  // namespace

// --- Dictionary -----------------------------------------------------------

void Dictionary::Add(const std::string& key, Variant item) {
  // One call both tests for the key and records the slot that emplace_back fills next. The slot is
  // the array size, holes included, not Count(). A duplicate raises before the arrays change.
  auto [it, added] = index_.try_emplace(key, entries_.size());
  if (!added) Raise(kErrDuplicateKey);
  entries_.emplace_back(key, std::move(item));
  live_.push_back(true);
}

bool Dictionary::Exists(const std::string& key) const { return index_.count(key) != 0; }

Variant Dictionary::Item(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? Variant() : entries_[it->second].second;
}

void Dictionary::SetItem(const std::string& key, Variant item) {
  // An existing key keeps its slot and so its place in the order; a new key goes to the end.
  auto [it, added] = index_.try_emplace(key, entries_.size());
  if (added) {
    entries_.emplace_back(key, std::move(item));
    live_.push_back(true);
  } else {
    entries_[it->second].second = std::move(item);
  }
}

void Dictionary::Remove(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) Raise(kErrInvalidArgument);
  // Copied first, because the erase invalidates the iterator.
  const size_t slot = it->second;
  index_.erase(it);
  entries_[slot] = {};  // releases the item now
  live_[slot] = false;
  ++holes_;
  CompactIfSparse();
}

void Dictionary::RemoveAll() {
  entries_.clear();
  live_.clear();
  index_.clear();
  holes_ = 0;
}

int32_t Dictionary::Count() const { return static_cast<int32_t>(entries_.size() - holes_); }

std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size() - holes_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (live_[i]) keys.push_back(entries_[i].first);
  }
  return keys;
}

std::vector<Variant> Dictionary::Items() const {
  std::vector<Variant> items;
  items.reserve(entries_.size() - holes_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (live_[i]) items.push_back(entries_[i].second);
  }
  return items;
}

void Dictionary::CompactIfSparse() {
  // With 4 slots, 2 holes are tolerated and the third starts the compaction. Waiting this long
  // spreads the cost of moving entries over many removals.
  if (holes_ <= entries_.size() / 2) return;
  size_t out = 0;
  for (size_t in = 0; in < entries_.size(); ++in) {
    if (!live_[in]) continue;
    if (out != in) {
      entries_[out] = std::move(entries_[in]);
      // The key is read from its new place, since the old entry has just been moved from.
      index_[entries_[out].first] = out;
    }
    ++out;
  }
  entries_.resize(out);
  live_.assign(out, true);
  holes_ = 0;
}

// --- Collection -----------------------------------------------------------

int64_t Collection::KeySlot(const std::string& key) const {
  // An empty key marks an item without a key, so it never matches. Other keys are folded here just
  // as Add folds them, which makes lookups ignore case.
  if (key.empty()) return -1;
  auto it = index_.find(text::FoldCase(key));
  return it == index_.end() ? -1 : static_cast<int64_t>(it->second);
}

void Collection::Add(Variant item, const std::string& key) {
  std::string folded = text::FoldCase(key);
  // Items without a key stay out of the index, so any number of them can be added without a
  // duplicate error.
  if (!folded.empty()) {
    auto [it, added] = index_.try_emplace(folded, items_.size());
    if (!added) Raise(kErrDuplicateKey);
  }
  items_.push_back(std::move(item));
  folded_keys_.push_back(std::move(folded));
  live_.push_back(true);
}

int32_t Collection::Count() const { return static_cast<int32_t>(items_.size() - holes_); }

void Collection::Compact() const {
  // Const lookups by position come here too and may move items, so a reference returned by Item
  // must not be kept across later calls.
  if (holes_ == 0) return;
  size_t out = 0;
  for (size_t in = 0; in < items_.size(); ++in) {
    if (!live_[in]) continue;
    if (out != in) {
      items_[out] = std::move(items_[in]);
      folded_keys_[out] = std::move(folded_keys_[in]);
      if (!folded_keys_[out].empty()) index_[folded_keys_[out]] = out;
    }
    ++out;
  }
  items_.resize(out);
  folded_keys_.resize(out);
  live_.assign(out, true);
  holes_ = 0;
}

int64_t Collection::Slot(const Variant& index, int32_t* error) const {
  // Gives an array slot, or -1 with the error number in *error. Reporting instead of raising lets
  // Contains answer false where Item and Remove raise.
  switch (index.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Decimal: {
      int32_t position = 0;
      try {
        position = CLng(index);
      } catch (const AutomationError& e) {
        *error = e.number();  // a Double beyond the Long range
        return -1;
      }
      if (position < 1 || position > Count()) {
        *error = kErrOutOfRange;
        return -1;
      }
      // With slots A, hole, C, position 2 means C, which sits in slot 1 only after compaction.
      Compact();
      return position - 1;
    }
    // A string is taken as a key even when it holds digits.
    case VarType::String: {
      int64_t i = KeySlot(index.AsString());
      if (i < 0) *error = kErrInvalidArgument;
      return i;
    }
    default:
      *error = kErrTypeMismatch;
      return -1;
  }
}

const Variant& Collection::Item(int32_t position) const { return Item(Variant(position)); }

const Variant& Collection::Item(const std::string& key) const { return Item(Variant(key)); }

const Variant& Collection::Item(const Variant& index) const {
  int32_t error = 0;
  int64_t i = Slot(index, &error);
  if (i < 0) Raise(error);
  return items_[static_cast<size_t>(i)];
}

bool Collection::Exists(const std::string& key) const { return KeySlot(key) >= 0; }

bool Collection::Contains(const Variant& index) const {
  int32_t error = 0;
  return Slot(index, &error) >= 0;
}

void Collection::Remove(int32_t position) { Remove(Variant(position)); }

void Collection::Remove(const std::string& key) { Remove(Variant(key)); }

void Collection::Remove(const Variant& index) {
  int32_t error = 0;
  int64_t i = Slot(index, &error);
  if (i < 0) Raise(error);
  RemoveSlot(static_cast<size_t>(i));
}

void Collection::RemoveSlot(size_t slot) {
  // Must come before the folded key is cleared below, as that key finds the index entry.
  if (!folded_keys_[slot].empty()) index_.erase(folded_keys_[slot]);
  items_[slot] = Variant();  // releases the item now
  folded_keys_[slot].clear();
  live_[slot] = false;
  ++holes_;
  // Holes at the end close at once; the others once they outnumber the items.
  while (!items_.empty() && !live_.back()) {
    // With slots A, hole, C, removing C drops both C and the hole before it, leaving one slot and
    // no compaction to do.
    items_.pop_back();
    folded_keys_.pop_back();
    live_.pop_back();
    --holes_;
  }
  if (holes_ > items_.size() / 2) Compact();
}

std::shared_ptr<Enumerator> Collection::NewEnum() const {
  // The enumerator is given the items without live_, so it could not tell a hole from an item.
  Compact();
  return std::make_shared<Enumerator>(items_);
}

// --- Enumerator -----------------------------------------------------------

Variant Enumerator::Next() {
  // At the end this gives a default Variant and next_ stays where it is.
  if (next_ >= items_.size()) return Variant();
  return items_[next_++];
}

bool Enumerator::Skip(int32_t count) {
  if (count < 0) Raise(kErrInvalidArgument);
  // next_ never passes the size, so this cannot wrap. With 3 items and next_ at 1, Skip(2) reaches
  // the end and returns true; Skip(3) stops there too but returns false.
  size_t left = items_.size() - next_;
  if (static_cast<size_t>(count) > left) {
    next_ = items_.size();
    return false;
  }
  next_ += static_cast<size_t>(count);
  return true;
}

void Enumerator::Reset() { next_ = 0; }

std::shared_ptr<Enumerator> Enumerator::Clone() const {
  // The copy takes next_ along, so the clone goes on from the current position and then advances
  // separately.
  return std::make_shared<Enumerator>(*this);
}

// --- MemoryAppDictionary --------------------------------------------------

int32_t MemoryAppDictionary::Count() const { return static_cast<int32_t>(entries_.size()); }

bool MemoryAppDictionary::Exists(const std::string& key) const { return entries_.count(key) != 0; }

Variant MemoryAppDictionary::Item(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? Variant() : it->second;
}

void MemoryAppDictionary::Set(const std::string& key, Variant value) {
  entries_.insert_or_assign(key, std::move(value));
}

}  // namespace mervox
