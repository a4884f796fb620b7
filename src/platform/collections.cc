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

const Variant& Collection::Item(int32_t position) const {
  if (position < 1 || position > Count()) Raise(kErrOutOfRange);
  return items_[static_cast<size_t>(position - 1)];
}

const Variant& Collection::Item(const std::string& key) const {
  int64_t i = KeyIndex(keys_, key);
  if (i < 0) Raise(kErrInvalidArgument);
  return items_[static_cast<size_t>(i)];
}

const Variant& Collection::Item(const Variant& index) const {
  switch (index.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
      return Item(CLng(index));
    case VarType::String:
      return Item(index.AsString());
    default:
      Raise(kErrTypeMismatch);
  }
}

bool Collection::Exists(const std::string& key) const { return KeyIndex(keys_, key) >= 0; }

void Collection::Remove(int32_t position) {
  if (position < 1 || position > Count()) Raise(kErrOutOfRange);
  items_.erase(items_.begin() + (position - 1));
  keys_.erase(keys_.begin() + (position - 1));
}

void Collection::Remove(const std::string& key) {
  int64_t i = KeyIndex(keys_, key);
  if (i < 0) Raise(kErrInvalidArgument);
  items_.erase(items_.begin() + i);
  keys_.erase(keys_.begin() + i);
}

// --- MemoryAppDictionary --------------------------------------------------

int32_t MemoryAppDictionary::Count() const { return static_cast<int32_t>(entries_.size()); }

bool MemoryAppDictionary::Exists(const std::string& key) const {
  return FindKey(entries_, key) != entries_.end();
}

Variant MemoryAppDictionary::Item(const std::string& key) const {
  auto it = FindKey(entries_, key);
  return it == entries_.end() ? Variant() : it->second;
}

void MemoryAppDictionary::Set(const std::string& key, Variant value) {
  auto it = FindKey(entries_, key);
  if (it == entries_.end()) {
    entries_.emplace_back(key, std::move(value));
  } else {
    it->second = std::move(value);
  }
}

}  // namespace mervox
