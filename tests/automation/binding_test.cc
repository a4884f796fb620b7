// Binding of typed C++ members through the registry, shown on the test class Gadget.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/collections.h"
#include "mervox/env.h"
#include "mervox/error.h"
#include "mervox/variant.h"
#include "mervox/web/scripting_context.h"
#include "support/automation_error.h"
#include "support/gadget.h"
#include "support/interface_order.h"

namespace mervox::automation_test {
namespace {

using testing::Gadget;
using testing::Order;

using automation::Arg;
using automation::CreateObject;
using automation::Invoke;
using automation::InvokeFunction;
using automation::InvokeKind;

// Gives each test its own Gadget, created by ProgID and reached through Invoke by member name.
class BindingTest : public ::testing::Test {
 protected:
  // The arguments are a copy, so values written back to by-reference parameters are lost here.
  // Tests that check them call Invoke with a vector of their own.
  Variant Call(std::string_view name, std::vector<Variant> args = {}) {
    return Invoke(gadget_, name, InvokeKind::kMethod, args);
  }
  // Gives the number of the error that the call raises. The kind can be changed to test property
  // assignment as well as method calls.
  int CallError(std::string_view name, std::vector<Variant> args = {},
                InvokeKind kind = InvokeKind::kMethod) {
    return testing::AutomationErrorNumber([&] { Invoke(gadget_, name, kind, args); });
  }

  ObjectPtr gadget_ = CreateObject(testing::kGadgetProgId);
};

TEST(RegistryTest, EveryRegistrationIsWellFormed) {
  for (const std::string& problem : automation::RegistrationProblems()) {
    // Tests in this process add problems to the shared list on purpose, and they may run before
    // this one. rfind with position 0 is a prefix test, so only names that start this way are
    // passed over.
    if (problem.rfind("MistakeProbe", 0) == 0) continue;  // made on purpose below
    if (problem.rfind("StructProbe", 0) == 0) continue;
    if (problem.rfind("LazyProblemProbe", 0) == 0) continue;  // registry_test.cc
    ADD_FAILURE() << problem;
  }
}

// Invoke finds a class's table through ClassName(), so a creatable class must
// answer the name it is registered under.
TEST(RegistryTest, CreatableClassesAnswerTheirRegisteredName) {
  for (const std::string& name : automation::ClassNames()) {
    const automation::ClassInfo* info = automation::FindClass(name);
    // Without a factory CreateObject cannot build the class, so there is no object to ask for its
    // name.
    if (!info->factory) continue;
    ObjectPtr object = CreateObject(std::string(automation::kProgIdPrefix) + name);
    // Compares pointers: the object's own name must lead back to this very table entry, not merely
    // to one that looks alike.
    EXPECT_EQ(automation::ClassOf(*object), info) << name << " says " << object->ClassName();
  }
}

TEST(RegistryTest, MistakesAreReportedAndTheMemberLeftOut) {
  // The problems go to the log sink, not to the test's output.
  auto log = std::make_shared<MemoryLogSink>();
  // The sink has to be in place before the builder runs, since problems are logged during
  // registration.
  CurrentEnv().SetLog(log);
  automation::ClassBuilder<Gadget> builder("MistakeProbe");
  builder.Method("Join", &Gadget::Join, {Arg("a")});  // 1 name, 3 params
  builder.Method("Twice", &Gadget::Twice,
                 {Arg("n").Optional(), Arg("s")});  // required after optional
  // This first "Half" is sound and stays. The getter that follows clashes with it and is the one
  // refused, which is why the released member has a method but no get.
  builder.Method("Half", &Gadget::Half);
  builder.Getter("Half", &Gadget::Level);  // a method and a property of one name
  automation::ClassInfo info = builder.Release();
  CurrentEnv().SetLog(nullptr);
  // One entry for each of the three refused registrations: Join, Twice and the second Half.
  ASSERT_EQ(log->Entries().size(), 3u);
  EXPECT_EQ(log->Entries()[0].title, "mervox automation registration");
  EXPECT_EQ(log->Entries()[0].text.rfind("MistakeProbe", 0), 0u);
  ASSERT_EQ(info.members.size(), 1u);
  EXPECT_EQ(info.members[0].name, "Half");
  EXPECT_FALSE(info.members[0].get.has_value());
  int probes = 0;
  for (const std::string& problem : automation::RegistrationProblems()) {
    // The comparison adds 1 for each problem that starts with the probe's name, so problems of
    // other classes do not count.
    probes += problem.rfind("MistakeProbe", 0) == 0;
  }
  EXPECT_EQ(probes, 3);
}

TEST(RegistryTest, CreateObjectByProgIdWithoutRegardToCase) {
  EXPECT_EQ(CreateObject("MERVOX170100.gadget")->ClassName(), "Gadget");
  // In turn: no prefix, a prefix with no class, an unknown class, a foreign prefix, and a class
  // that cannot be created. All five give the same error.
  for (const char* progid : {"Gadget", "mervox170100.", "mervox170100.Nope", "other.Gadget",
                             "mervox170100.Dictionary" /* not creatable */}) {
    EXPECT_AUTOMATION_ERROR(CreateObject(progid), kErrCannotCreate) << progid;
  }
}

TEST(RegistryTest, MembersKeepTheRegistrationOrder) {
  const automation::ClassInfo* info = automation::FindClass("gadget");
  ASSERT_NE(info, nullptr);
  // The whole list is compared in order, so adding, renaming or moving a member in Gadget's
  // registration means changing it here too.
  EXPECT_EQ(testing::MemberNames(*info),
            (std::vector<std::string>{"LastSql", "Join", "Twice", "Small", "Half", "NextDay",
                                      "Echo", "Describe", "Level", "Serial", "SetThenFail",
                                      "Throws", "Shout", "Later", "OnStartPage", "Place"}));
  const auto& join = *info->Find("JOIN")->method;
  ASSERT_EQ(join.params.size(), 3u);
  EXPECT_EQ(join.params[1].name, "n");
  EXPECT_EQ(join.params[1].type, automation::ParamType::kLong);
  // Only the first parameter is required; the other two may be left out.
  EXPECT_EQ(join.RequiredCount(), 1u);
  // The by_ref flag follows from the C++ signature: a non-const reference sets it, a const
  // reference does not.
  EXPECT_TRUE(info->Find("twice")->method->params[0].by_ref);
  EXPECT_FALSE(join.params[0].by_ref);  // const std::string&
}

// One call and its expected outcome. With an error other than 0, result is not looked at.
struct CoercionCase {
  const char* member;
  std::vector<Variant> args;
  Variant result;  // when error is 0
  int error;
};

TEST_F(BindingTest, CoercesArgumentsToTheParameterTypes) {
  // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. True counts as -1, so Half
  // gives -0.5. 3e9 is beyond 32 bits and 40000 beyond 16 bits, and both overflow. Null fails for
  // a String parameter but passes through a Variant one.
  const std::vector<CoercionCase> cases = {
      {"Join", {Variant("x"), Variant("12"), Variant(1.0)}, Variant("x:12:T"), 0},
      {"Join", {Variant(int16_t{3}), Variant(2.5), Variant("false")}, Variant("3:2:F"), 0},
      {"Join", {Variant(true), Variant(3.5), Variant("TRUE")}, Variant("True:4:T"), 0},
      {"Join", {Variant("x"), Variant("abc")}, Variant(), kErrTypeMismatch},
      {"Join", {Variant("x"), Variant(3e9)}, Variant(), kErrOverflow},
      {"Join", {Variant::Null()}, Variant(), kErrInvalidNull},
      {"Join", {Variant("x"), Variant(1), Variant("maybe")}, Variant(), kErrTypeMismatch},
      {"Small", {Variant("-32768")}, Variant(int16_t{-32768}), 0},
      {"Small", {Variant(int32_t{40000})}, Variant(), kErrOverflow},
      {"Half", {Variant("2.5")}, Variant(1.25), 0},
      {"Half", {Variant(true)}, Variant(-0.5), 0},
      {"NextDay", {Variant("2024-01-31")}, Variant(MakeDate(2024, 2, 1)), 0},
      {"NextDay", {Variant("soon")}, Variant(), kErrTypeMismatch},
      {"Echo", {Variant(int16_t{5})}, Variant(int16_t{5}), 0},  // Variant: as is
      {"Echo", {Variant::Null()}, Variant::Null(), 0},
  };
  for (const auto& c : cases) {
    // The index is the distance from c to the start of the vector, so the loop variable must stay
    // a reference; a copy would have an unrelated address.
    SCOPED_TRACE(std::string(c.member) + " case " + std::to_string(&c - cases.data()));
    if (c.error) {
      EXPECT_EQ(CallError(c.member, c.args), c.error);
    } else {
      EXPECT_EQ(Call(c.member, c.args), c.result);
    }
  }
}

TEST_F(BindingTest, OmittedOptionalParametersTakeTheirDefaults) {
  EXPECT_EQ(Call("Join", {Variant("x")}), Variant("x:5:F"));  // Default(5), Optional() -> False
  // Defaults are filled in per parameter: the number given is kept, and only the flag falls back
  // to False.
  EXPECT_EQ(Call("Join", {Variant("x"), Variant(1)}), Variant("x:1:F"));
  EXPECT_EQ(Call("Echo"), Variant());  // an optional Variant arrives Empty
}

TEST_F(BindingTest, WrongArgumentCountRaises450) {
  // Join takes one to three arguments, so none and four both fail. Twice and Later need two, so
  // one is too few.
  EXPECT_EQ(CallError("Join"), kErrWrongArgCount);
  EXPECT_EQ(CallError("Join", {Variant("a"), Variant(1), Variant(true), Variant(1)}),
            kErrWrongArgCount);
  EXPECT_EQ(CallError("Twice", {Variant(1)}), kErrWrongArgCount);
  EXPECT_EQ(CallError("Later", {Variant(1)}), kErrWrongArgCount);
}

TEST_F(BindingTest, ByRefArgumentsAreWrittenBackAsTheParameterType) {
  std::vector<Variant> args = {Variant("21"), Variant("ab")};
  // "21" is converted to 21 and doubled to 42, and "ab" is put in capitals. Twice returns nothing,
  // which arrives as an Empty Variant.
  EXPECT_EQ(Invoke(gadget_, "Twice", InvokeKind::kMethod, args), Variant());
  EXPECT_EQ(args[0], Variant(int32_t{42}));  // the String "21" comes back as a Long
  EXPECT_EQ(args[1], Variant("AB"));

  std::vector<Variant> by_value = {Variant(int32_t{7})};
  // Join gets the text "7" made from this number, but the conversion stays inside the call and the
  // caller's Long is kept.
  Invoke(gadget_, "Join", InvokeKind::kMethod, by_value);
  EXPECT_EQ(by_value[0], Variant(int32_t{7}));  // const std::string&: untouched
}

TEST_F(BindingTest, ByRefArgumentsAreWrittenBackWhenTheMemberRaises) {
  std::vector<Variant> args = {Variant("before")};
  // The member assigns its parameter and then raises, so the new value must reach the caller on
  // the error path too.
  EXPECT_AUTOMATION_ERROR(Invoke(gadget_, "SetThenFail", InvokeKind::kMethod, args), 5);
  EXPECT_EQ(args[0], Variant("assigned"));
}

TEST_F(BindingTest, PropertiesOfFieldsAndAccessors) {
  // Writing a field converts to the field's type, so the Long 5 is stored as the String "5". The
  // cast below reads the C++ member directly to show that the value really landed there.
  Invoke(gadget_, "lastsql", InvokeKind::kPut, {Variant(int32_t{5})});
  EXPECT_EQ(Invoke(gadget_, "LASTSQL", InvokeKind::kGet), Variant("5"));
  EXPECT_EQ(std::dynamic_pointer_cast<Gadget>(gadget_)->LastSql, "5");

  Invoke(gadget_, "Level", InvokeKind::kPut, {Variant("3")});
  EXPECT_EQ(Invoke(gadget_, "Level", InvokeKind::kGet), Variant(int32_t{3}));
  EXPECT_EQ(Call("Level"), Variant(int32_t{3}));  // a property read with call syntax

  EXPECT_EQ(Invoke(gadget_, "Serial", InvokeKind::kGet), Variant(int32_t{7}));
  EXPECT_EQ(CallError("Serial", {Variant(1)}, InvokeKind::kPut), kErrNoSuchMember);  // const
  // Join exists, but as a method. Assigning to it gives the same error as a name that does not
  // exist.
  EXPECT_EQ(CallError("Join", {Variant("a")}, InvokeKind::kPut), kErrNoSuchMember);
  // The reverse of reading Level with call syntax: a method can be reached with a property get,
  // arguments included.
  EXPECT_EQ(Invoke(gadget_, "Small", InvokeKind::kGet, {Variant(2)}), Variant(int16_t{2}));
}

TEST_F(BindingTest, UnknownMembersAndMissingObjects) {
  EXPECT_EQ(CallError("NoSuchThing"), kErrNoSuchMember);
  // A null object has an error of its own, distinct from the one for an unknown member.
  EXPECT_AUTOMATION_ERROR(Invoke(nullptr, "Join", InvokeKind::kMethod), kErrObjectNotSet);
  // A real object whose class has no Join fails just like a misspelt name.
  EXPECT_AUTOMATION_ERROR(
      Invoke(std::make_shared<MemoryAppDictionary>(), "Join", InvokeKind::kMethod),
      kErrNoSuchMember);
}

TEST_F(BindingTest, ObjectParameters) {
  auto dict = std::make_shared<Dictionary>();
  dict->Add("k", Variant(1));
  EXPECT_EQ(Call("Describe", {Variant(dict)}), Variant("dict:1"));
  // A Variant holding a null object is a valid argument for an object parameter. An Empty Variant,
  // a String or an object of another class is a type mismatch.
  EXPECT_EQ(Call("Describe", {Variant(ObjectPtr())}), Variant("nothing"));
  EXPECT_EQ(CallError("Describe", {Variant()}), kErrTypeMismatch);
  EXPECT_EQ(CallError("Describe", {Variant("dict")}), kErrTypeMismatch);
  EXPECT_EQ(CallError("Describe", {Variant(std::make_shared<Collection>())}), kErrTypeMismatch);
}

TEST_F(BindingTest, OtherFailuresBecomeAutomationErrors) {
  EXPECT_EQ(CallError("Throws"), 51);
  // With two arguments the count is right, so the call gets past the check that stopped Later with
  // one argument and fails for its own reason.
  EXPECT_EQ(CallError("Later", {Variant(1), Variant(2)}), kErrNotImplemented);
  EXPECT_EQ(Call("Shout", {Variant("hey")}), Variant("hey!"));  // a bound lambda
}

// --- members taking an argument struct --------------------------------------

TEST(StructBindingTest, ParametersComeFromTheListedFields) {
  // Place takes one struct, yet its table lists a parameter for each bound field, so callers pass
  // four separate arguments.
  const auto& place = *automation::FindClass("Gadget")->Find("Place")->method;
  ASSERT_EQ(place.params.size(), 4u);
  // Each tuple holds name, type, by_ref, optional and default, in the order of the std::tie below.
  // The defaults of count and note come from the struct's initial values.
  const std::vector<std::tuple<std::string, automation::ParamType, bool, bool, Variant>> expected =
      {{"item", automation::ParamType::kString, false, false, Variant()},
       {"count", automation::ParamType::kLong, true, true, Variant(int32_t{1})},
       {"rush", automation::ParamType::kBoolean, false, true, Variant()},  // starts empty
       {"note", automation::ParamType::kString, true, true, Variant("none")}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const automation::ParamInfo& p = place.params[i];
    EXPECT_EQ(std::tie(p.name, p.type, p.by_ref, p.optional, p.default_value), expected[i]) << i;
  }
  EXPECT_EQ(place.result, automation::ParamType::kString);
}

// MERVOX_FIELD(count, ByRef) is {"count", &Order::count, ByRef}: the same
// parameter as Gadget.Place spells out, bound to the same field.
TEST_F(BindingTest, FieldMacroNamesTheParameterAfterItsField) {
  automation::ClassBuilder<Gadget> builder("FieldMacro");
  // The leading 1 is the number of required fields, counted from the front: item must be given,
  // the other three may be left out.
  builder.Method("Place", &Gadget::Place,
                 automation::Fields<Order>(1, {MERVOX_FIELD(item),
                                               MERVOX_FIELD(count, automation::ByRef),
                                               {"hurry", &Order::rush},
                                               MERVOX_FIELD(note, automation::ByRef)}));
  automation::ClassInfo info = builder.Release();
  ASSERT_EQ(info.members.size(), 1u);
  const automation::Callable& by_macro = *info.members[0].method;
  const automation::Callable& spelt_out = *automation::FindClass("Gadget")->Find("Place")->method;
  ASSERT_EQ(by_macro.params.size(), spelt_out.params.size());
  for (size_t i = 0; i < by_macro.params.size(); ++i) {
    const automation::ParamInfo& m = by_macro.params[i];
    const automation::ParamInfo& s = spelt_out.params[i];
    // The third entry is spelt out as "hurry" though its field is rush, showing that the public
    // name need not be the field's name.
    EXPECT_EQ(m.name, i == 2 ? "hurry" : s.name) << i;
    EXPECT_EQ(std::tie(m.type, m.by_ref, m.optional, m.default_value),
              std::tie(s.type, s.by_ref, s.optional, s.default_value))
        << i;
  }

  std::vector<Variant> args = {Variant(int16_t{7}), Variant("3"), Variant("true"), Variant("n")};
  // Runs the Callable directly on the object, because Invoke would look in Gadget's registered
  // table and not in this local one.
  EXPECT_EQ(automation::Call(by_macro, gadget_.get(), args), Variant("7:3:T:n:9"));
  // The result shows count as 3, while the argument comes back doubled as 6 and note as "placed".
  // The other two are not by reference, so they keep their own types: a 16-bit 7 and the String
  // "true".
  EXPECT_EQ(args, (std::vector<Variant>{Variant(int16_t{7}), Variant(int32_t{6}), Variant("true"),
                                        Variant("placed")}));
}

TEST_F(BindingTest, StructFieldsAreCoercedAndByRefFieldsWrittenBack) {
  std::vector<Variant> args = {Variant(int16_t{7}), Variant("3"), Variant("true"), Variant("n")};
  EXPECT_EQ(Invoke(gadget_, "Place", InvokeKind::kMethod, args), Variant("7:3:T:n:9"));
  EXPECT_EQ(args, (std::vector<Variant>{Variant(int16_t{7}), Variant(int32_t{6}), Variant("true"),
                                        Variant("placed")}));

  // Left-out fields take the struct's defaults and are not handed back.
  std::vector<Variant> short_args = {Variant("pen")};
  EXPECT_EQ(Invoke(gadget_, "Place", InvokeKind::kMethod, short_args), Variant("pen:1:F:none:9"));
  // The vector keeps its single element: by-reference fields that were not passed do not make it
  // grow.
  EXPECT_EQ(short_args, std::vector<Variant>{Variant("pen")});

  EXPECT_EQ(CallError("Place"), kErrWrongArgCount);
  EXPECT_EQ(CallError("Place", {Variant("a"), Variant(1), Variant(true), Variant("n"), Variant(1)}),
            kErrWrongArgCount);
}

TEST_F(BindingTest, StructByRefFieldsAreWrittenBackWhenTheMemberRaises) {
  std::vector<Variant> args = {Variant("fail"), Variant(int32_t{4}), Variant(false), Variant("n")};
  // The item "fail" makes the member raise after it has changed its struct. count still comes back
  // doubled, from 4 to 8, and note as "placed".
  EXPECT_AUTOMATION_ERROR(Invoke(gadget_, "Place", InvokeKind::kMethod, args), 5);
  EXPECT_EQ(args[1], Variant(int32_t{8}));
  EXPECT_EQ(args[3], Variant("placed"));

  // A value that does not convert raises before the member runs: nothing changes.
  std::vector<Variant> bad = {Variant("pen"), Variant("many"), Variant(false), Variant("n")};
  EXPECT_AUTOMATION_ERROR(Invoke(gadget_, "Place", InvokeKind::kMethod, bad), kErrTypeMismatch);
  EXPECT_EQ(bad[1], Variant("many"));
  EXPECT_EQ(bad[3], Variant("n"));
}

TEST(StructBindingTest, MistakesAreReportedAndTheMemberLeftOut) {
  auto log = std::make_shared<MemoryLogSink>();
  CurrentEnv().SetLog(log);
  automation::ClassBuilder<Gadget> builder("StructProbe");
  // Claims two required fields but lists only one.
  builder.Method("Place", &Gadget::Place, automation::Fields<Order>(2, {{"item", &Order::item}}));
  // Peek refuses by-reference fields, both for a required field here and for an optional one in
  // PeekNote, while Place accepts note by reference.
  builder.Method("Peek", &Gadget::Peek,
                 automation::Fields<Order>(1, {{"item", &Order::item, automation::ByRef}}));
  builder.Method("PeekNote", &Gadget::Peek,
                 automation::Fields<Order>(0, {MERVOX_FIELD(note, automation::ByRef)}));
  // The sink is taken away before Release, so the three entries must have been logged while the
  // members were being added.
  CurrentEnv().SetLog(nullptr);
  EXPECT_TRUE(builder.Release().members.empty());
  EXPECT_EQ(log->Entries().size(), 3u);
  int probes = 0;
  for (const std::string& problem : automation::RegistrationProblems()) {
    probes += problem.rfind("StructProbe", 0) == 0;
  }
  EXPECT_EQ(probes, 3);
}

TEST(ModuleTest, FunctionsBindLikeMethods) {
  std::vector<Variant> args = {Variant("abc")};
  // Module and function names are found without regard to case, and by-reference arguments are
  // written back as for methods: "abc" gives 3 and becomes "***".
  EXPECT_EQ(InvokeFunction("GADGETMOD", "mask", args), Variant(int32_t{3}));
  EXPECT_EQ(args[0], Variant("***"));
  std::vector<Variant> sum = {Variant("2")};
  // One argument is enough for Add, and the String "2" is converted to a Long.
  EXPECT_EQ(InvokeFunction("gadgetmod", "Add", sum), Variant(int32_t{2}));
  std::vector<Variant> none;
  EXPECT_AUTOMATION_ERROR(InvokeFunction("gadgetmod", "Nope", none), kErrNoSuchMember);
  // An unknown module gives the same error as an unknown function in a known one.
  EXPECT_AUTOMATION_ERROR(InvokeFunction("nomodule", "Mask", none), kErrNoSuchMember);
}

}  // namespace
}  // namespace mervox::automation_test
