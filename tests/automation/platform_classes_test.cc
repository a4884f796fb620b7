// The member tables of the platform's own objects, reached late-bound.
#include <gtest/gtest.h>

#include "mervox/automation/registry.h"
#include "mervox/collections.h"
#include "mervox/web/scripting_context.h"
#include "support/automation_error.h"

namespace mervox::automation_test {
namespace {

using automation::Invoke;
using automation::InvokeKind;

TEST(PlatformClassesTest, DictionaryAndCollection) {
  ObjectPtr dict = std::make_shared<Dictionary>();
  Invoke(dict, "Add", InvokeKind::kMethod, {Variant("a"), Variant(int16_t{1})});
  // An indexed assignment passes the key first and the new value last. The key "b" does not exist
  // yet, so it is added and Count becomes 2.
  Invoke(dict, "Item", InvokeKind::kPut, {Variant("b"), Variant("two")});
  EXPECT_EQ(Invoke(dict, "Count", InvokeKind::kGet), Variant(int32_t{2}));
  EXPECT_EQ(Invoke(dict, "item", InvokeKind::kGet, {Variant("a")}), Variant(int16_t{1}));
  // Unlike assigning through Item, Add refuses a key that is already there.
  EXPECT_AUTOMATION_ERROR(Invoke(dict, "Add", InvokeKind::kMethod, {Variant("a"), Variant()}),
                          kErrDuplicateKey);

  ObjectPtr coll = std::make_shared<Collection>();
  Invoke(coll, "Add", InvokeKind::kMethod, {Variant("first")});
  Invoke(coll, "Add", InvokeKind::kMethod, {Variant("second"), Variant("K")});
  // A number selects by position, counted from 1, and a String by key without regard to case, so
  // "k" finds the item added under "K".
  EXPECT_EQ(Invoke(coll, "Item", InvokeKind::kMethod, {Variant(int32_t{1})}), Variant("first"));
  EXPECT_EQ(Invoke(coll, "Item", InvokeKind::kMethod, {Variant("k")}), Variant("second"));
  // Item is the default member: an empty name reaches it.
  EXPECT_EQ(Invoke(coll, "", InvokeKind::kGet, {Variant("K")}), Variant("second"));
  // The enumerator comes back as an object inside a Variant and has to be unwrapped with AsObject
  // before Next can be called on it.
  Variant walker = Invoke(coll, "NewEnum", InvokeKind::kMethod);
  EXPECT_EQ(Invoke(walker.AsObject(), "Next", InvokeKind::kMethod), Variant("first"));
  // Removing by key first leaves "first" alone at position 1, which the next line removes by
  // number. A 16-bit index works as well as a 32-bit one.
  Invoke(coll, "Remove", InvokeKind::kMethod, {Variant("K")});
  Invoke(coll, "Remove", InvokeKind::kMethod, {Variant(int16_t{1})});
  EXPECT_EQ(Invoke(coll, "Count", InvokeKind::kGet), Variant(int32_t{0}));
  // The collection is now empty, so even position 1 is out of range.
  EXPECT_AUTOMATION_ERROR(Invoke(coll, "Item", InvokeKind::kMethod, {Variant(int32_t{1})}),
                          kErrOutOfRange);
}

TEST(PlatformClassesTest, AppDictionaryAndRequest) {
  auto app = std::make_shared<MemoryAppDictionary>();
  // Filled through C++ and read back late-bound below, so both routes must reach the same store.
  app->Set("globalShowLabel", Variant("1"));
  EXPECT_EQ(Invoke(app, "Item", InvokeKind::kGet, {Variant("globalShowLabel")}), Variant("1"));
  EXPECT_EQ(Invoke(app, "Exists", InvokeKind::kMethod, {Variant("nope")}), Variant(false));

  auto request = std::make_shared<web::Request>();
  request->SetCookie("ADMIN", "True");
  request->AddFormField("x", "1");
  // "x" and "X" are one form field with two values, which Form returns joined as "1, 2".
  request->AddFormField("X", "2");
  ObjectPtr context = std::make_shared<web::ScriptingContext>(request);
  // The request is taken from the context as a property, and the lookups below go through the
  // object it returns. The cookie set as "ADMIN" is found as "admin".
  Variant got = Invoke(context, "Request", InvokeKind::kGet);
  ASSERT_TRUE(got.IsObject());
  EXPECT_EQ(Invoke(got.AsObject(), "Cookies", InvokeKind::kGet, {Variant("admin")}),
            Variant("True"));
  EXPECT_EQ(Invoke(got.AsObject(), "Form", InvokeKind::kGet, {Variant("x")}), Variant("1, 2"));
}

}  // namespace
}  // namespace mervox::automation_test
