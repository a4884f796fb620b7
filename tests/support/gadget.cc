// The registration of the test class Gadget and the module gadgetmod.
#include "support/gadget.h"

#include "mervox/automation/registry.h"
#include "mervox/error.h"

namespace mervox::testing {

// Defined in the same source as the registrations below, so a program that uses the name also
// links those in. The extern declaration in gadget.h must stay visible here: a const array at
// namespace scope is otherwise local to its file.
const char kGadgetProgId[] = "mervox170100.Gadget";

}  // namespace mervox::testing

MERVOX_REGISTER_CLASS_TYPE(mervox::testing::Gadget, Gadget) {
  using mervox::testing::Gadget;
  using mervox::testing::Order;
  cls.Factory([] { return std::make_shared<Gadget>(); });
  cls.Property("LastSql", &Gadget::LastSql);
  // An omitted n arrives as 5, so Join with a = "x" and flag true gives "x:5:T".
  cls.Method("Join", &Gadget::Join,
             {Arg("a"), Arg("n").Default(Variant(int32_t{5})), Arg("flag").Optional()});
  cls.Method("Twice", &Gadget::Twice, {Arg("n"), Arg("s")});
  cls.Method("Small", &Gadget::Small);
  cls.Method("Half", &Gadget::Half, {Arg("x")});
  cls.Method("NextDay", &Gadget::NextDay, {Arg("d")});
  cls.Method("Echo", &Gadget::Echo, {Arg("v").Optional()});
  cls.Method("Describe", &Gadget::Describe, {Arg("dict")});
  cls.Getter("Level", &Gadget::Level);
  cls.Putter("Level", &Gadget::SetLevel, {Arg("value")});
  cls.Property("Serial", &Gadget::Serial);
  cls.Method("SetThenFail", &Gadget::SetThenFail, {Arg("out")});
  cls.Method("Throws", &Gadget::Throws);
  // Reads the field that OnStartPage fills or a caller puts: with LastSql "a", Shout("b") gives
  // "ab!".
  cls.Method("Shout", [](Gadget& g, const std::string& s) { return g.LastSql + s + "!"; },
             {Arg("s")});
  // A member whose behaviour is not built: two parameters, then the error.
  cls.Method("Later", [](Gadget&, const Variant&, const Variant&) {
    throw mervox::AutomationError(mervox::kErrNotImplemented,
                                  "Gadget.Later is not implemented yet");
  });
  cls.Method("OnStartPage", &Gadget::OnStartPage, {Arg("PassedScriptingContext")});
  // The field unused is left out and keeps its 9: item "x", count 3, rush true and note "none"
  // give "x:3:T:none:9", after which count is 6 and note is "placed".
  cls.Method("Place", &Gadget::Place,
             Fields<Order>(1, {{"item", &Order::item},
                               {"count", &Order::count, ByRef},
                               {"rush", &Order::rush},
                               {"note", &Order::note, ByRef}}));
}

namespace {
// Replaces each character of s by "*" and returns how many there were.
int32_t Mask(std::string& s) {
  // Counts bytes, so a two-byte UTF-8 letter becomes two stars; an empty string gives 0.
  int32_t n = static_cast<int32_t>(s.size());
  s.assign(s.size(), '*');
  return n;
}
}  // namespace

MERVOX_REGISTER_MODULE(gadgetmod) {
  mod.Function("Mask", &Mask, {Arg("s")});
  mod.Function("Add", [](int32_t a, int32_t b) { return a + b; }, {Arg("a"), Arg("b").Optional()});
}
