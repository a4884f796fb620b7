// The keyed containers of the original platform.
//   Dictionary    - the scripting dictionary: case-sensitive text keys, insertion order.
//   Collection    - the keyed collection: positions 1..Count, optional case-insensitive
//                   text keys; a number is always a position, a text always a key.
//   Enumerator    - walks a snapshot of a collection's items in position order.
//   AppDictionary - the site's application dictionary, which the library only reads.
// All three are automation objects (they can travel in a Variant). Not thread-safe:
// one thread uses an instance at a time (even a const Collection tidies itself
// on a lookup by position).
//
// Dictionary and Collection find a key through a hash index (on the case-folded
// key for Collection), so a lookup, an add and a removal by key take constant
// time whatever the count. A removal leaves a hole that the next lookup by
// position, enumeration or a surplus of holes closes in one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class Dictionary : public Object {
 public:
  std::string_view ClassName() const override { return "Dictionary"; }

  // Fails with 457 when the key exists.
  void Add(const std::string& key, Variant item);
  bool Exists(const std::string& key) const;
  // Item of a missing key: Empty (the scripting dictionary adds nothing on read here).
  Variant Item(const std::string& key) const;
  // Sets or adds.
  void SetItem(const std::string& key, Variant item);
  // Fails with 5 when the key is missing.
  void Remove(const std::string& key);
  void RemoveAll();
  int32_t Count() const;
  std::vector<std::string> Keys() const;
  std::vector<Variant> Items() const;

 private:
  // Closes the holes that removals left once they outnumber the entries.
  void CompactIfSparse();

  std::vector<std::pair<std::string, Variant>> entries_;  // in insertion order
  std::vector<bool> live_;                                // false: a removed entry's hole
  std::unordered_map<std::string, size_t> index_;         // key -> slot in entries_
  size_t holes_ = 0;
};

class Enumerator;

class Collection : public Object {
 public:
  std::string_view ClassName() const override { return "Collection"; }

  // Appends item at position Count + 1. key "" means no key. A duplicate key
  // (without regard to case) fails with 457 and adds nothing.
  void Add(Variant item, const std::string& key = "");
  int32_t Count() const;
  // Position 1..Count (9 otherwise).
  const Variant& Item(int32_t position) const;
  // Key without regard to case (5 when missing).
  const Variant& Item(const std::string& key) const;
  const Variant& Item(const char* key) const { return Item(std::string(key)); }
  // A Variant index: a number (Integer, Long, Double, Currency, Decimal) is a
  // position (rounded as CLng), a text a key, even a text of digits ("5" is a
  // key, never position 5); anything else 13.
  const Variant& Item(const Variant& index) const;
  // The object held at index as class T: nullptr when the item is not a T.
  // Lookup errors as Item(index).
  template <typename T>
  std::shared_ptr<T> ItemAs(const Variant& index) const {
    return Item(index).ObjectAs<T>();
  }
  bool Exists(const std::string& key) const;
  // Whether Item(index) would find an item; never raises (a wrong index type,
  // a missing key and a position out of range all answer false).
  bool Contains(const Variant& index) const;
  // Removes the item and closes the gap; errors as Item.
  void Remove(int32_t position);
  void Remove(const std::string& key);
  void Remove(const char* key) { Remove(std::string(key)); }
  void Remove(const Variant& index);
  // Enumeration in position order (valid until the collection changes).
  std::vector<Variant>::const_iterator begin() const {
    Compact();
    return items_.begin();
  }
  std::vector<Variant>::const_iterator end() const {
    Compact();
    return items_.end();
  }
  // An enumerator over the items as they stand now.
  std::shared_ptr<Enumerator> NewEnum() const;

 private:
  // The slot of index in items_, or -1 with *error set to the number Item raises.
  int64_t Slot(const Variant& index, int32_t* error) const;
  // The slot under a key (without regard to case), or -1.
  int64_t KeySlot(const std::string& key) const;
  void RemoveSlot(size_t slot);
  // Closes the holes, so that position p is slot p - 1.
  void Compact() const;

  // The slots in position order; a removed item leaves a hole until Compact.
  // Mutable: a lookup by position compacts first.
  mutable std::vector<Variant> items_;
  mutable std::vector<std::string> folded_keys_;           // parallel to items_; "" when none
  mutable std::vector<bool> live_;                         // parallel to items_; false for a hole
  mutable std::unordered_map<std::string, size_t> index_;  // folded key -> slot
  mutable size_t holes_ = 0;
};

// The enumerator that a collection hands out: the items of the moment it was
// made, in position order, unaffected by later changes to the collection.
class Enumerator : public Object {
 public:
  explicit Enumerator(std::vector<Variant> items) : items_(std::move(items)) {}
  std::string_view ClassName() const override { return "Enumerator"; }

  // The next item, or Empty once every item has been yielded.
  Variant Next();
  // Passes over count items; false when fewer were left (the end is then reached).
  bool Skip(int32_t count);
  // Back to the first item.
  void Reset();
  // A second enumerator at the same place.
  std::shared_ptr<Enumerator> Clone() const;

 private:
  std::vector<Variant> items_;
  size_t next_ = 0;
};

// What the library needs of the site's application dictionary.
class AppDictionary : public Object {
 public:
  std::string_view ClassName() const override { return "AppDictionary"; }
  virtual int32_t Count() const = 0;
  virtual bool Exists(const std::string& key) const = 0;
  // Item of a missing key: Empty.
  virtual Variant Item(const std::string& key) const = 0;
};

// The in-memory application dictionary that the host and tests fill. Keys are
// case-sensitive; lookups and Set take constant time whatever its size.
class MemoryAppDictionary : public AppDictionary {
 public:
  int32_t Count() const override;
  bool Exists(const std::string& key) const override;
  Variant Item(const std::string& key) const override;
  // Adds key with value, or replaces the value of key.
  void Set(const std::string& key, Variant value);

 private:
  std::unordered_map<std::string, Variant> entries_;
};

}  // namespace mervox
