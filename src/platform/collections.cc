// Dictionary, Collection and the in-memory application dictionary.
#include "mervox/collections.h"

#include <algorithm>

#include "mervox/text.h"

namespace mervox {

namespace {

template <typename Entries>
auto FindKey(Entries& entries, const std::string& key) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& e) { return e.first == key; });
}

}  // namespace

// --- Dictionary -----------------------------------------------------------

void Dictionary::Add(const std::string& key, Variant item) {
  if (Exists(key)) Raise(kErrDuplicateKey);
  entries_.emplace_back(key, std::move(item));
}

bool Dictionary::Exists(const std::string& key) const {
  return FindKey(entries_, key) != entries_.end();
}

Variant Dictionary::Item(const std::string& key) const {
  auto it = FindKey(entries_, key);
  return it == entries_.end() ? Variant() : it->second;
}

void Dictionary::SetItem(const std::string& key, Variant item) {
  auto it = FindKey(entries_, key);
  if (it == entries_.end()) {
    entries_.emplace_back(key, std::move(item));
  } else {
    it->second = std::move(item);
  }
}

void Dictionary::Remove(const std::string& key) {
  auto it = FindKey(entries_, key);
  if (it == entries_.end()) Raise(kErrInvalidArgument);
  entries_.erase(it);
}

void Dictionary::RemoveAll() { entries_.clear(); }

int32_t Dictionary::Count() const { return static_cast<int32_t>(entries_.size()); }

std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_) keys.push_back(e.first);
  return keys;
}

std::vector<Variant> Dictionary::Items() const {
  std::vector<Variant> items;
  items.reserve(entries_.size());
  for (const auto& e : entries_) items.push_back(e.second);
  return items;
}

// --- Collection -----------------------------------------------------------

namespace {

// Index of a key (without regard to case), or -1.
int64_t KeyIndex(const std::vector<std::string>& keys, const std::string& key) {
  if (key.empty()) return -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i].empty() && text::EqualsNoCase(keys[i], key)) return static_cast<int64_t>(i);
  }
  return -1;
}

}  // namespace

void Collection::Add(Variant item, const std::string& key) {
  if (KeyIndex(keys_, key) >= 0) Raise(kErrDuplicateKey);
  items_.push_back(std::move(item));
  keys_.push_back(key);
}

int32_t Collection::Count() const { return static_cast<int32_t>(items_.size()); }

int64_t Collection::Slot(const Variant& index, int32_t* error) const {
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
      return position - 1;
    }
    case VarType::String: {
      int64_t i = KeyIndex(keys_, index.AsString());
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

bool Collection::Exists(const std::string& key) const { return KeyIndex(keys_, key) >= 0; }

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
  items_.erase(items_.begin() + i);
  keys_.erase(keys_.begin() + i);
}

std::shared_ptr<Enumerator> Collection::NewEnum() const {
  return std::make_shared<Enumerator>(items_);
}

// --- Enumerator -----------------------------------------------------------

Variant Enumerator::Next() {
  if (next_ >= items_.size()) return Variant();
  return items_[next_++];
}

bool Enumerator::Skip(int32_t count) {
  if (count < 0) Raise(kErrInvalidArgument);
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
