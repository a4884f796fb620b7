// Dictionary, Collection and MemoryAppDictionary.
#include "mervox/collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/automation_error.h"

namespace mervox {
namespace {

TEST(DictionaryTest, KeepsInsertionOrderAndCaseSensitiveKeys) {
  Dictionary d;
  d.Add("b", 1);
  d.Add("a", 2);
  d.Add("B", 3);
  d.SetItem("a", 20);  // replaces in place
  d.SetItem("c", 4);   // appends
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b", "a", "B", "c"}));
  EXPECT_EQ(d.Items(), (std::vector<Variant>{1, 20, 3, 4}));
  EXPECT_EQ(d.Item("B"), Variant(3));
  EXPECT_TRUE(d.Item("missing").IsEmpty());
  EXPECT_FALSE(d.Exists("missing"));  // reading added nothing
  d.Remove("b");
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "B", "c"}));
  d.RemoveAll();
  EXPECT_EQ(d.Count(), 0);
}

TEST(DictionaryTest, Errors) {
  Dictionary d;
  d.Add("k", 1);
  EXPECT_AUTOMATION_ERROR(d.Add("k", 2), 457);
  EXPECT_EQ(d.Item("k"), Variant(1));
  EXPECT_AUTOMATION_ERROR(d.Remove("K"), 5);
}

TEST(CollectionTest, PositionsAndKeys) {
  Collection c;
  c.Add("first", "One");
  c.Add("second");
  c.Add("third", "three");
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(2), Variant("second"));
  EXPECT_EQ(c.Item("ONE"), Variant("first"));
  EXPECT_TRUE(c.Exists("Three"));
  EXPECT_FALSE(c.Exists(""));
  // A number is a position, a text always a key.
  EXPECT_EQ(c.Item(Variant(static_cast<int16_t>(3))), Variant("third"));
  EXPECT_EQ(c.Item(Variant(1.6)), Variant("second"));
  EXPECT_EQ(c.Item(Variant(Currency{30000})), Variant("third"));  // 3.0000
  EXPECT_EQ(c.Item(Variant(Decimal{"1.0"})), Variant("first"));
  EXPECT_EQ(c.Item(Variant("one")), Variant("first"));
  c.Remove("one");
  c.Remove(1);
  std::vector<Variant> left(c.begin(), c.end());
  EXPECT_EQ(left, std::vector<Variant>{Variant("third")});
}

TEST(CollectionTest, Errors) {
  Collection c;
  c.Add(1, "Key");
  c.Add(2);
  EXPECT_AUTOMATION_ERROR(c.Add(3, "KEY"), 457);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_AUTOMATION_ERROR(c.Item(0), 9);
  EXPECT_AUTOMATION_ERROR(c.Item(3), 9);
  EXPECT_AUTOMATION_ERROR(c.Item(Variant(2.6)), 9);
  EXPECT_AUTOMATION_ERROR(c.Item(std::string("missing")), 5);
  EXPECT_AUTOMATION_ERROR(c.Item(Variant("2")), 5);  // a text is a key, not a position
  EXPECT_AUTOMATION_ERROR(c.Item(Variant(true)), 13);
  EXPECT_AUTOMATION_ERROR(c.Item(Variant()), 13);
  EXPECT_AUTOMATION_ERROR(c.Remove(5), 9);
  EXPECT_AUTOMATION_ERROR(c.Remove("nope"), 5);
}

// Contains answers what Item would do without raising; Remove takes the same index.
TEST(CollectionTest, VariantIndexForContainsAndRemove) {
  Collection c;
  c.Add("five", "5");
  c.Add("two");
  EXPECT_EQ(c.Item(Variant("5")), Variant("five"));
  EXPECT_EQ(c.Item(Variant(int32_t{2})), Variant("two"));
  EXPECT_TRUE(c.Contains(Variant("5")));
  EXPECT_TRUE(c.Contains(Variant(int16_t{2})));
  EXPECT_FALSE(c.Contains(Variant(int32_t{5})));  // no fifth item: the key "5" is no position
  EXPECT_FALSE(c.Contains(Variant("2")));
  EXPECT_FALSE(c.Contains(Variant(1e12)));  // beyond the Long range
  EXPECT_FALSE(c.Contains(Variant()));
  EXPECT_FALSE(c.Contains(Variant(true)));
  EXPECT_AUTOMATION_ERROR(c.Remove(Variant(1e12)), 6);
  EXPECT_AUTOMATION_ERROR(c.Remove(Variant()), 13);
  c.Remove(Variant("5"));
  EXPECT_EQ(c.Item(Variant(int32_t{1})), Variant("two"));
}

TEST(CollectionTest, EnumeratorWalksASnapshot) {
  Collection c;
  c.Add("a");
  c.Add("b", "B");
  c.Add("c");
  std::shared_ptr<Enumerator> e = c.NewEnum();
  c.Remove(1);  // the enumerator keeps what it was given
  EXPECT_EQ(e->Next(), Variant("a"));
  std::shared_ptr<Enumerator> copy = e->Clone();
  EXPECT_TRUE(e->Skip(1));
  EXPECT_EQ(e->Next(), Variant("c"));
  EXPECT_TRUE(e->Next().IsEmpty());
  EXPECT_EQ(copy->Next(), Variant("b"));
  EXPECT_FALSE(copy->Skip(2));
  EXPECT_TRUE(copy->Next().IsEmpty());
  copy->Reset();
  EXPECT_EQ(copy->Next(), Variant("a"));
}

// Removals in any order, re-adds and lookups by key and by position keep the
// positions exactly as a plain list would have them.
TEST(CollectionTest, RemovalsKeepPositionsAndKeys) {
  Collection c;
  std::vector<std::string> model;  // the keys in position order
  auto check = [&] {
    ASSERT_EQ(c.Count(), static_cast<int32_t>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(c.Item(static_cast<int32_t>(i + 1)), Variant(model[i])) << "position " << i + 1;
      ASSERT_EQ(c.Item(model[i]), Variant(model[i]));
    }
    std::vector<Variant> walked(c.begin(), c.end());
    ASSERT_EQ(walked, std::vector<Variant>(model.begin(), model.end()));
  };
  for (int i = 0; i < 2000; ++i) {
    const std::string key = "k" + std::to_string(i);
    c.Add(Variant(key), key);
    model.push_back(key);
  }
  // Every third key goes by key, then the first and the last positions go.
  for (int i = 0; i < 2000; i += 3) {
    const std::string key = "K" + std::to_string(i);  // another case, the same key
    c.Remove(key);
    model.erase(std::find(model.begin(), model.end(), "k" + std::to_string(i)));
  }
  c.Remove(1);
  model.erase(model.begin());
  c.Remove(c.Count());
  model.pop_back();
  check();
  // A removed key may come back; it goes to the end.
  c.Add(Variant(std::string("k0")), "k0");
  model.push_back("k0");
  EXPECT_AUTOMATION_ERROR(c.Add(Variant(1), "K0"), 457);
  // Removing from the front one by one, interleaved with lookups by key.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(c.Exists(model.back()));
    c.Remove(Variant(int32_t{1}));
    model.erase(model.begin());
  }
  check();
  std::shared_ptr<Enumerator> e = c.NewEnum();
  EXPECT_EQ(e->Next(), Variant(model[0]));
}

// Keys are the same when they fold to the same text: the case table's simple
// folding, beyond ASCII too.
TEST(CollectionTest, KeysCompareUnderCaseFolding) {
  Collection c;
  c.Add(1, "Ärger");
  c.Add(2, "\xE2\x84\xAA");  // KELVIN SIGN, which folds to "k"
  c.Add(3, "\xCE\xA3");      // GREEK CAPITAL SIGMA
  EXPECT_EQ(c.Item("äRGER"), Variant(1));
  EXPECT_EQ(c.Item("K"), Variant(2));
  EXPECT_EQ(c.Item("k"), Variant(2));
  EXPECT_AUTOMATION_ERROR(c.Add(4, "k"), 457);
  EXPECT_EQ(c.Item("\xCF\x83"), Variant(3));  // small sigma
  EXPECT_AUTOMATION_ERROR(c.Item("Arger"), 5);
  c.Remove("\xCF\x83");
  EXPECT_FALSE(c.Exists("\xCE\xA3"));
  EXPECT_EQ(c.Count(), 2);
}

TEST(CollectionTest, ItemsWithoutKeysAndRemovedItemsAreReleased) {
  Collection c;
  auto held = std::make_shared<Dictionary>();
  c.Add(1);
  c.Add(Variant(ObjectPtr(held)), "held");
  c.Add(3);
  EXPECT_EQ(held.use_count(), 2);
  c.Remove("held");
  EXPECT_EQ(held.use_count(), 1);  // the collection let go at the removal
  EXPECT_EQ(c.Item(2), Variant(3));
  EXPECT_FALSE(c.Exists(""));
  EXPECT_AUTOMATION_ERROR(c.Item(std::string("")), 5);
}

TEST(DictionaryTest, ManyRemovalsKeepInsertionOrder) {
  Dictionary d;
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) {
    d.Add("key" + std::to_string(i), i);
    keys.push_back("key" + std::to_string(i));
  }
  for (int i = 999; i >= 0; i -= 2) {  // every other one, from the back
    d.Remove("key" + std::to_string(i));
    keys.erase(std::find(keys.begin(), keys.end(), "key" + std::to_string(i)));
  }
  d.Add("key1", -1);  // removed before, so added again at the end
  keys.push_back("key1");
  d.SetItem("key0", 100);  // replaced in place
  EXPECT_EQ(d.Keys(), keys);
  EXPECT_EQ(d.Count(), 501);
  EXPECT_EQ(d.Item("key0"), Variant(100));
  EXPECT_EQ(d.Item("key1"), Variant(-1));
  EXPECT_EQ(d.Items().back(), Variant(-1));
  EXPECT_FALSE(d.Exists("Key0"));  // case-sensitive
  EXPECT_AUTOMATION_ERROR(d.Add("key2", 0), 457);
  EXPECT_AUTOMATION_ERROR(d.Remove("key3"), 5);
}

TEST(MemoryAppDictionaryTest, SetReplacesOrAppends) {
  MemoryAppDictionary app;
  app.Set("Site", "one");
  app.Set("site", "other");  // case-sensitive: a second key
  app.Set("Site", "two");
  EXPECT_EQ(app.Count(), 2);
  EXPECT_EQ(app.Item("Site"), Variant("two"));
  EXPECT_TRUE(app.Exists("site"));
  EXPECT_FALSE(app.Exists("SITE"));
  EXPECT_TRUE(app.Item("SITE").IsEmpty());
}

}  // namespace
}  // namespace mervox
