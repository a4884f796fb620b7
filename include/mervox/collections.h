// The keyed containers of the original platform.
//   Dictionary    - the scripting dictionary: case-sensitive text keys, insertion order.
//   Collection    - the keyed collection: positions 1..Count, optional case-insensitive
//                   text keys; a number is always a position, a text always a key.
//   AppDictionary - the site's application dictionary, which the library only reads.
// All three are automation objects (they can travel in a Variant). Not thread-safe:
// one thread uses an instance at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
  std::vector<std::pair<std::string, Variant>> entries_;
};

class Collection : public Object {
 public:
  std::string_view ClassName() const override { return "Collection"; }

  // key "" means no key. A duplicate key (without regard to case) fails with 457.
  void Add(Variant item, const std::string& key = "");
  int32_t Count() const;
  // Position 1..Count (9 otherwise).
  const Variant& Item(int32_t position) const;
  // Key without regard to case (5 when missing).
  const Variant& Item(const std::string& key) const;
  const Variant& Item(const char* key) const { return Item(std::string(key)); }
  // A Variant index: a number is a position, a text a key; anything else 13.
  const Variant& Item(const Variant& index) const;
  bool Exists(const std::string& key) const;
  void Remove(int32_t position);
  void Remove(const std::string& key);
  // Enumeration in position order.
  std::vector<Variant>::const_iterator begin() const { return items_.begin(); }
  std::vector<Variant>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<Variant> items_;
  std::vector<std::string> keys_;  // parallel to items_; "" when none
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

// The in-memory application dictionary that the host and tests fill.
class MemoryAppDictionary : public AppDictionary {
 public:
  int32_t Count() const override;
  bool Exists(const std::string& key) const override;
  Variant Item(const std::string& key) const override;
  void Set(const std::string& key, Variant value);

 private:
  std::vector<std::pair<std::string, Variant>> entries_;
};

}  // namespace mervox
