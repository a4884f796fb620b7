// The automation registry: every class and module of the type library with its
// member table, filled by static registrations in the library's own .cc files,
// and the late-bound entry points (CreateObject by ProgID, Invoke by member name)
// that the host uses. ProgIDs are "mervox170100." + class name; ProgIDs, class,
// module and member names are compared without regard to case. Registration runs
// while the library loads and records each class and module by name with the
// function that fills its member table; a table is filled on the first lookup
// of its class or module (once, whichever thread asks first), so loading the
// library stays cheap. Lookups and calls are safe from any thread (each object
// itself stays on one thread).
//
// Registering a class, in a src/registration/<area>.cc of the library:
//
//   #include "mervox/automation/registry.h"
//   MERVOX_REGISTER_CLASS(cMD5) {                       // mervox::cMD5, "mervox170100.cMD5"
//     cls.Factory([] { return std::make_shared<mervox::cMD5>(); });
//     cls.Method("md5", &mervox::cMD5::md5, {Arg("sMessage")});
//     cls.Property("LastSql", &mervox::cMD5::LastSql);  // public field: get + put
//     cls.Getter("FormGuid", &X::FormGuid);             // accessors, merged by name
//     cls.Putter("Securita", &X::SetSecurita);
//     // The parameters, one Arg each in interface order: the required ones,
//     // then the optional ones (left out: their Default, else their type's
//     // empty value).
//     cls.Method("List", &X::List, {Arg("a"), Arg("b").Optional(),
//                                   Arg("c").Default(Variant(int32_t{0}))});
//     cls.DefaultMember("Item");                        // what obj(1) and obj's value reach
//     // A member taking one argument struct: its parameters are fields of it,
//     // named once when the parameter has the field's name.
//     cls.Method("Insert", &X::Insert, Fields<InsertArgs>(1, {{"ownerRef", &InsertArgs::Owner},
//                                                             MERVOX_FIELD(Town),
//                                                             MERVOX_FIELD(Main, ByRef)}));
//   }
//   MERVOX_REGISTER_MODULE(general) {
//     mod.Function("GetSqlValue", &mervox::general::GetSqlValue, {Arg("sql"), Arg("cs")});
//   }
//
// One line per member, in type-library order. The Arg list names every parameter
// (or is left out: the parameters are then all required, named Param1...). A
// mistake in a registration (a wrong Arg count, a duplicate member) is reported
// on stderr and listed by RegistrationProblems(); the faulty member is left out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "mervox/automation/binding.h"
#include "mervox/automation/member_table.h"
#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox::automation {

inline constexpr std::string_view kProgIdPrefix = "mervox170100.";

// name without kProgIdPrefix (any case) when it starts with it and goes on
// after it; name itself otherwise.
std::string_view WithoutProgIdPrefix(std::string_view name);

// --- lookups and calls -----------------------------------------------------

// A new object of the class named by progid ("mervox170100." + class name, any
// case). Unknown or not creatable: error 429 "ActiveX component can't create object".
ObjectPtr CreateObject(std::string_view progid);

// The member table of a class / module by name (any case), or nullptr.
const ClassInfo* FindClass(std::string_view class_name);
const ModuleInfo* FindModule(std::string_view module_name);
// The class table of an object (by its ClassName()), or nullptr.
const ClassInfo* ClassOf(const Object& object);
// Names of all registered classes / modules, sorted.
std::vector<std::string> ClassNames();
std::vector<std::string> ModuleNames();

// The callable that obj.name reaches with kind. kGet falls back to a method and
// kMethod to a property get (VB reads a function without parentheses and calls a
// property with them); kPut needs a put. An empty name is the class's default
// member. Nothing -> 91; no such member or no such kind -> 438.
const Callable& Resolve(const Object* obj, std::string_view name, InvokeKind kind);
// The module function of that name; unknown module or function -> 438.
const Callable& ResolveFunction(std::string_view module_name, std::string_view function);

// Calls c with positional args: left-out trailing optional parameters take their
// defaults; a missing required one or too many -> 450. After the call each given
// by-ref argument holds its new value. Errors other than AutomationError that the
// member throws become one (std::bad_alloc 7, others 51 with their text).
Variant Call(const Callable& c, Object* self, std::vector<Variant>& args);

// Resolve + Call on an object.
Variant Invoke(const ObjectPtr& obj, std::string_view name, InvokeKind kind,
               std::vector<Variant>& args);
Variant Invoke(const ObjectPtr& obj, std::string_view name, InvokeKind kind,
               std::vector<Variant>&& args = {});
// ResolveFunction + Call on a module.
Variant InvokeFunction(std::string_view module_name, std::string_view function,
                       std::vector<Variant>& args);

// The value of v as a value context sees it: v itself unless it is an object,
// else the value of the object's default member read without arguments (again
// when that is an object). Nothing -> 91; a class without default member -> 438.
Variant ValueOf(const Variant& v);

// Whether the object's class has a member of that name (any kind).
bool HasMember(const Object& obj, std::string_view name);

// Registration mistakes (empty when all is well); fills every table first, so
// that each mistake is found.
std::vector<std::string> RegistrationProblems();

// --- registration ----------------------------------------------------------

namespace detail {
// Records a class or module whose table make fills on first use; called by the
// registration macros below. Duplicate names are reported.
void AddClass(std::string name, std::function<ClassInfo()> make);
void AddModule(std::string name, std::function<ModuleInfo()> make);
void ReportProblem(std::string problem);
// Names the parameters from args (or "Param1"... when args is empty), checks the
// count and that optional ones trail; false (and a problem reported) when wrong.
bool ApplyArgs(std::string_view where, Callable& c, const std::vector<Arg>& args);
// Adds c to the member `name` of members as method/get/put; reports duplicates.
void AddMember(std::string_view owner, std::vector<MemberInfo>& members, std::string_view name,
               InvokeKind kind, Callable c);
}  // namespace detail

template <typename C>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string name) { info_.name = std::move(name); }

  // Makes the class creatable by ProgID.
  void Factory(std::function<std::shared_ptr<C>()> make) {
    info_.factory = [make = std::move(make)]() -> ObjectPtr { return make(); };
  }
  // A method: a member function of C or a callable taking C& first.
  template <typename F>
  void Method(std::string_view name, F f, std::vector<Arg> args = {}) {
    Add(name, InvokeKind::kMethod, detail::BindForClass<C>(f), args);
  }
  // A method whose parameters are fields of its one argument struct S (S& or
  // const S&), in interface order; by-ref fields are marked, defaults are the
  // fields' values in a default S.
  template <typename F, typename S>
  void Method(std::string_view name, F f, Fields<S> fields) {
    std::string where = info_.name + "." + std::string(name);
    if (fields.required > fields.list.size()) {
      detail::ReportProblem(where + ": " + std::to_string(fields.required) + " required of " +
                            std::to_string(fields.list.size()) + " fields");
      return;
    }
    constexpr bool kConstArgs = detail::TakesConstStruct<F, S>();
    for (const Field<S>& field : fields.list) {
      if (kConstArgs && field.by_ref()) {
        detail::ReportProblem(where + ": by-reference field " + field.name() +
                              " of a const argument struct");
        return;
      }
    }
    detail::AddMember(info_.name, info_.members, name, InvokeKind::kMethod,
                      detail::BindStructForClass<C, S>(f, std::move(fields.list), fields.required));
  }
  // A property get (its parameters, if any, are the index).
  template <typename F>
  void Getter(std::string_view name, F f, std::vector<Arg> args = {}) {
    Add(name, InvokeKind::kGet, detail::BindForClass<C>(f), args);
  }
  // A property put/let: the last parameter takes the assigned value.
  template <typename F>
  void Putter(std::string_view name, F f, std::vector<Arg> args = {}) {
    Add(name, InvokeKind::kPut, detail::BindForClass<C>(f), args);
  }
  // A public field: get, and put unless the field is const.
  template <typename M, typename K>
  void Property(std::string_view name, M K::*field) {
    static_assert(std::is_base_of_v<K, C>, "field of another class");
    Add(name, InvokeKind::kGet, detail::BindFieldGet<C>(field), {});
    if constexpr (!std::is_const_v<M>) {
      Add(name, InvokeKind::kPut, detail::BindFieldPut<C>(field), {Arg("value")});
    }
  }
  // Names the default member (reached by an empty member name and by ValueOf).
  void DefaultMember(std::string_view name) { info_.default_member = std::string(name); }

  ClassInfo Release() { return std::move(info_); }

 private:
  void Add(std::string_view name, InvokeKind kind, Callable c, const std::vector<Arg>& args) {
    std::string where = info_.name + "." + std::string(name);
    if (!detail::ApplyArgs(where, c, args)) return;
    detail::AddMember(info_.name, info_.members, name, kind, std::move(c));
  }

  ClassInfo info_;
};

class ModuleBuilder {
 public:
  explicit ModuleBuilder(std::string name) { info_.name = std::move(name); }

  // A function: a function pointer or a callable.
  template <typename F>
  void Function(std::string_view name, F f, std::vector<Arg> args = {}) {
    Callable c = detail::BindFunction(f);
    std::string where = info_.name + "." + std::string(name);
    if (!detail::ApplyArgs(where, c, args)) return;
    detail::AddMember(info_.name, info_.functions, name, InvokeKind::kMethod, std::move(c));
  }

  ModuleInfo Release() { return std::move(info_); }

 private:
  ModuleInfo info_;
};

namespace detail {
template <typename C>
bool RegisterClass(const char* name, void (*build)(ClassBuilder<C>&)) {
  AddClass(name, [name, build] {
    ClassBuilder<C> builder(name);
    build(builder);
    return builder.Release();
  });
  return true;
}
inline bool RegisterModule(const char* name, void (*build)(ModuleBuilder&)) {
  AddModule(name, [name, build] {
    ModuleBuilder builder(name);
    build(builder);
    return builder.Release();
  });
  return true;
}
// Gives registration bodies the short names Arg and Variant.
struct RegistrationScope {
  using Arg = ::mervox::automation::Arg;
  using Variant = ::mervox::Variant;
  template <typename S>
  using Field = ::mervox::automation::Field<S>;
  template <typename S>
  using Fields = ::mervox::automation::Fields<S>;
  static constexpr const ::mervox::automation::ByRefMark& ByRef = ::mervox::automation::ByRef;
};
}  // namespace detail

}  // namespace mervox::automation

// Registers the C++ class Type under the type-library class name Name. Write it at
// namespace scope and follow it with the body, which fills `cls`.
#define MERVOX_REGISTER_CLASS_TYPE(Type, Name)                                                   \
  namespace {                                                                                    \
  struct MervoxClassRegistration_##Name : ::mervox::automation::detail::RegistrationScope {      \
    static void Build(::mervox::automation::ClassBuilder<Type>& cls);                            \
  };                                                                                             \
  [[maybe_unused]] const bool kMervoxClassRegistered_##Name =                                    \
      ::mervox::automation::detail::RegisterClass<Type>(#Name,                                   \
                                                        &MervoxClassRegistration_##Name::Build); \
  }                                                                                              \
  void MervoxClassRegistration_##Name::Build(                                                    \
      [[maybe_unused]] ::mervox::automation::ClassBuilder<Type>& cls)

// Registers mervox::Name as the class Name ("mervox170100.Name").
#define MERVOX_REGISTER_CLASS(Name) MERVOX_REGISTER_CLASS_TYPE(::mervox::Name, Name)

// Registers the module Name; the body fills `mod`.
#define MERVOX_REGISTER_MODULE(Name)                                                         \
  namespace {                                                                                \
  struct MervoxModuleRegistration_##Name : ::mervox::automation::detail::RegistrationScope { \
    static void Build(::mervox::automation::ModuleBuilder& mod);                             \
  };                                                                                         \
  [[maybe_unused]] const bool kMervoxModuleRegistered_##Name =                               \
      ::mervox::automation::detail::RegisterModule(#Name,                                    \
                                                   &MervoxModuleRegistration_##Name::Build); \
  }                                                                                          \
  void MervoxModuleRegistration_##Name::Build(                                               \
      [[maybe_unused]] ::mervox::automation::ModuleBuilder& mod)
