// Member tables: what the automation layer knows of a class or module of the type
// library. A class is a name, an optional factory and its members in type-library
// order; a member is a name with up to three callables (method, property get,
// property put), each with its parameters (type, by-ref flag, default). Tables are
// filled once while the library loads and only read afterwards, so reading them
// from several threads is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox::automation {

// How a member is reached, as IDispatch's invoke kinds.
enum class InvokeKind {
  kMethod,  // obj.Member(args)
  kGet,     // x = obj.Member / obj.Member(index)
  kPut,     // obj.Member(index) = value; the value is the last argument
};

// The fixed type a parameter or result is coerced to.
enum class ParamType {
  kVoid,      // results only: none (Empty)
  kString,    // CStr
  kLong,      // CLng
  kInteger,   // CInt
  kBoolean,   // CBool
  kDouble,    // CDbl
  kCurrency,  // CCur
  kDate,      // CDate
  kVariant,   // passed as is
  kObject,    // an object of the C++ parameter's class (or Nothing)
};

// "String", "Long", ... (the VB name of the type).
std::string_view ParamTypeName(ParamType type);

// A parameter as written in a registration: Arg("sMessage"),
// Arg("bFlag").Default(Variant(false)), Arg("sText").Optional().
class Arg {
 public:
  Arg(const char* name) : name_(name) {}
  Arg(std::string name) : name_(std::move(name)) {}
  // Optional with this default (coerced to the parameter's type at each call).
  Arg& Default(Variant value) {
    optional_ = true;
    default_ = std::move(value);
    return *this;
  }
  // Optional; when omitted it arrives as the empty value of its type ("", 0,
  // False, Empty, Nothing).
  Arg& Optional() {
    optional_ = true;
    return *this;
  }

  const std::string& name() const { return name_; }
  bool optional() const { return optional_; }
  const std::optional<Variant>& default_value() const { return default_; }

 private:
  std::string name_;
  bool optional_ = false;
  std::optional<Variant> default_;
};

struct ParamInfo {
  std::string name;
  ParamType type = ParamType::kVariant;
  bool by_ref = false;    // a non-const lvalue reference: written back after the call
  bool optional = false;  // may be left out (only trailing parameters)
  Variant default_value;  // used when left out
};

// One way of reaching a member. The thunk gets every parameter's value (defaults
// already filled in, one slot per parameter), coerces them, calls the C++ member
// and writes by-ref values back into their slots.
struct Callable {
  using Thunk = std::function<Variant(Object* self, std::span<Variant> full)>;
  std::vector<ParamInfo> params;
  ParamType result = ParamType::kVoid;
  Thunk thunk;

  // Number of parameters that must be given (those before the first optional one).
  size_t RequiredCount() const;
  // The position of the parameter named name (any case), or npos.
  size_t ParamIndex(std::string_view name) const;
  static constexpr size_t npos = static_cast<size_t>(-1);
};

struct MemberInfo {
  std::string name;  // as registered; looked up without regard to case
  std::optional<Callable> method;
  std::optional<Callable> get;
  std::optional<Callable> put;
};

struct ClassInfo {
  std::string name;                    // "address"; the ProgID is "mervox170100." + name
  std::function<ObjectPtr()> factory;  // empty: not creatable by ProgID
  std::vector<MemberInfo> members;     // type-library order
  std::string default_member;          // the member an empty name reaches ("" when none)

  // The member of that name (any case), or nullptr.
  const MemberInfo* Find(std::string_view member) const;
};

// A module's functions (e.g. `general`), in type-library order.
struct ModuleInfo {
  std::string name;
  std::vector<MemberInfo> functions;  // each has only `method` set

  const MemberInfo* Find(std::string_view function) const;
};

}  // namespace mervox::automation
