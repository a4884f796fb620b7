// Binding: turns a typed C++ member (member function, public field, or a callable
// whose first parameter is the object) into a Callable of a member table. The
// parameter types come from the C++ signature:
//   std::string -> String (CStr)   int32_t -> Long (CLng)     int16_t -> Integer (CInt)
//   bool -> Boolean (CBool)        double -> Double (CDbl)    Date -> Date (CDate)
//   Currency -> Currency (CCur)    Variant -> as is           uint8_t -> Byte (CInt, 0..255)
//   std::shared_ptr<T>, T an Object -> an object of class T; Nothing gives nullptr,
//                                      anything else (Empty, another class) error 13
//   an enum -> as its underlying integer type (every value of it is accepted)
// A non-const lvalue reference parameter is by reference: after the call its value
// is written back into the caller's slot as the C++ type's Variant. Results are
// converted the same way (void -> Empty). A member with a long parameter list
// takes one argument struct instead: its parameters are fields of the struct,
// listed with Fields and MERVOX_FIELD (at the end of this file). Used only by
// registry.h; no state.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "mervox/automation/member_table.h"
#include "mervox/error.h"
#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox::automation {

template <typename S>
class Field;

}  // namespace mervox::automation

namespace mervox::automation::detail {

template <typename T>
struct Param {
  static_assert(sizeof(T) == 0,
                "unsupported automation type: use std::string, int32_t, int16_t, bool, double, "
                "Date, Currency, Variant or std::shared_ptr<an Object class>");
};

template <>
struct Param<std::string> {
  static constexpr ParamType kType = ParamType::kString;
  static std::string From(const Variant& v) { return CStr(v); }
  static Variant To(const std::string& s) { return Variant(s); }
};
template <>
struct Param<int32_t> {
  static constexpr ParamType kType = ParamType::kLong;
  static int32_t From(const Variant& v) { return CLng(v); }
  static Variant To(int32_t x) { return Variant(x); }
};
template <>
struct Param<int16_t> {
  static constexpr ParamType kType = ParamType::kInteger;
  static int16_t From(const Variant& v) { return CInt(v); }
  static Variant To(int16_t x) { return Variant(x); }
};
// VB's Byte: coerced as CInt, then 0..255 or error 6; handed back as an Integer.
template <>
struct Param<uint8_t> {
  static constexpr ParamType kType = ParamType::kInteger;
  static uint8_t From(const Variant& v) {
    int16_t x = CInt(v);
    if (x < 0 || x > 255) Raise(kErrOverflow);
    return static_cast<uint8_t>(x);
  }
  static Variant To(uint8_t x) { return Variant(static_cast<int16_t>(x)); }
};
template <>
struct Param<bool> {
  static constexpr ParamType kType = ParamType::kBoolean;
  static bool From(const Variant& v) { return CBool(v); }
  static Variant To(bool x) { return Variant(x); }
};
template <>
struct Param<double> {
  static constexpr ParamType kType = ParamType::kDouble;
  static double From(const Variant& v) { return CDbl(v); }
  static Variant To(double x) { return Variant(x); }
};
template <>
struct Param<Date> {
  static constexpr ParamType kType = ParamType::kDate;
  static Date From(const Variant& v) { return CDate(v); }
  static Variant To(Date x) { return Variant(x); }
};
template <>
struct Param<Currency> {
  static constexpr ParamType kType = ParamType::kCurrency;
  static Currency From(const Variant& v) { return CCur(v); }
  static Variant To(Currency x) { return Variant(x); }
};
template <>
struct Param<Variant> {
  static constexpr ParamType kType = ParamType::kVariant;
  static Variant From(const Variant& v) { return v; }
  static Variant To(const Variant& x) { return x; }
};
template <typename T>
requires std::is_base_of_v<Object, T>
struct Param<std::shared_ptr<T>> {
  static constexpr ParamType kType = ParamType::kObject;
  static std::shared_ptr<T> From(const Variant& v) {
    if (!v.IsObject()) Raise(kErrTypeMismatch);
    const ObjectPtr& o = v.AsObject();
    if (!o) return nullptr;  // Nothing
    auto typed = std::dynamic_pointer_cast<T>(o);
    if (!typed) Raise(kErrTypeMismatch);
    return typed;
  }
  static Variant To(const std::shared_ptr<T>& x) { return Variant(ObjectPtr(x)); }
};

template <typename E>
requires std::is_enum_v<E>
struct Param<E> {
  using Underlying = Param<std::underlying_type_t<E>>;
  static constexpr ParamType kType = Underlying::kType;
  static E From(const Variant& v) { return static_cast<E>(Underlying::From(v)); }
  static Variant To(E x) { return Underlying::To(static_cast<std::underlying_type_t<E>>(x)); }
};

template <typename P>
using Stored = std::remove_cvref_t<P>;

template <typename P>
constexpr bool kByRef =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

template <typename... P>
struct TypeList {};

template <typename R>
constexpr ParamType ResultType() {
  if constexpr (std::is_void_v<R>) {
    return ParamType::kVoid;
  } else {
    return Param<Stored<R>>::kType;
  }
}

// Writes the by-ref values back when the call ends, also when it raises: the
// caller's variable then holds what the member had assigned, as with a reference.
template <typename Tuple, typename... P>
struct WriteBack {
  Tuple& values;
  std::span<Variant> full;
  ~WriteBack() { Run(std::index_sequence_for<P...>{}); }
  template <size_t... I>
  void Run(std::index_sequence<I...>) {
    ((kByRef<P> ? (void)(full[I] = Param<Stored<P>>::To(std::get<I>(values))) : (void)0), ...);
  }
};

// Calls inv(self, p...) with the coerced slots.
template <typename R, typename... P, typename Inv, size_t... I>
Variant CallWith(const Inv& inv, Object* self, [[maybe_unused]] std::span<Variant> full,
                 std::index_sequence<I...>) {
  using Tuple = std::tuple<Stored<P>...>;
  Tuple values{Param<Stored<P>>::From(full[I])...};
  WriteBack<Tuple, P...> write_back{values, full};
  if constexpr (std::is_void_v<R>) {
    inv(self, static_cast<P&&>(std::get<I>(values))...);
    return Variant();
  } else {
    return Param<Stored<R>>::To(inv(self, static_cast<P&&>(std::get<I>(values))...));
  }
}

// A Callable whose thunk runs inv(Object* self, P...) -> R.
template <typename R, typename... P, typename Inv>
Callable MakeCallable(Inv inv, TypeList<P...>) {
  Callable c;
  (c.params.push_back(ParamInfo{"", Param<Stored<P>>::kType, kByRef<P>, false, Variant()}), ...);
  c.result = ResultType<R>();
  c.thunk = [inv](Object* self, std::span<Variant> full) -> Variant {
    return CallWith<R, P...>(inv, self, full, std::index_sequence_for<P...>{});
  };
  return c;
}

// The object as C, or error 438 when it is of another class.
template <typename C>
C& Self(Object* self) {
  C* typed = dynamic_cast<C*>(self);
  if (!typed) Raise(kErrNoSuchMember);
  return *typed;
}

// --- signatures ------------------------------------------------------------

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {};  // lambdas and functors

template <typename R, typename... P>
struct Signature<R (*)(P...)> {
  using Result = R;
  using Params = TypeList<P...>;
};
template <typename R, typename... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};
template <typename R, typename K, typename... P>
struct Signature<R (K::*)(P...)> {
  using Result = R;
  using Params = TypeList<P...>;
  using Class = K;
};
template <typename R, typename K, typename... P>
struct Signature<R (K::*)(P...) const> : Signature<R (K::*)(P...)> {};
template <typename R, typename K, typename... P>
struct Signature<R (K::*)(P...) noexcept> : Signature<R (K::*)(P...)> {};
template <typename R, typename K, typename... P>
struct Signature<R (K::*)(P...) const noexcept> : Signature<R (K::*)(P...)> {};

template <typename L>
struct DropFirst;
template <typename S, typename... P>
struct DropFirst<TypeList<S, P...>> {
  using First = S;
  using Rest = TypeList<P...>;
};

// A member function of C (or of a base of C).
template <typename C, typename F, typename R, typename... P>
Callable BindMemberFunction(F f, TypeList<P...> params) {
  return MakeCallable<R>(
      [f](Object* self, P... p) -> R { return (Self<C>(self).*f)(std::forward<P>(p)...); }, params);
}

// A callable whose first parameter is C& or const C& (or a base class of C).
template <typename C, typename F, typename R, typename S, typename... P>
Callable BindSelfCallable(F f, TypeList<P...> params) {
  static_assert(std::is_lvalue_reference_v<S> && std::is_base_of_v<std::remove_cvref_t<S>, C>,
                "the first parameter of a bound callable must be the object (C& or const C&)");
  return MakeCallable<R>(
      [f](Object* self, P... p) -> R { return f(Self<C>(self), std::forward<P>(p)...); }, params);
}

// What a class's Method/Getter/Putter binds: a member function pointer or a callable.
template <typename C, typename F>
Callable BindForClass(F f) {
  using Sig = Signature<F>;
  if constexpr (std::is_member_function_pointer_v<F>) {
    static_assert(std::is_base_of_v<typename Sig::Class, C>, "member function of another class");
    return BindMemberFunction<C, F, typename Sig::Result>(f, typename Sig::Params{});
  } else {
    using Split = DropFirst<typename Sig::Params>;
    return BindSelfCallable<C, F, typename Sig::Result, typename Split::First>(
        f, typename Split::Rest{});
  }
}

// A module function: a function pointer or a callable without an object.
template <typename F>
Callable BindFunction(F f) {
  using Sig = Signature<std::decay_t<F>>;
  using R = typename Sig::Result;
  return []<typename... P>(F fn, TypeList<P...> params) {
    return MakeCallable<R>([fn](Object*, P... p) -> R { return fn(std::forward<P>(p)...); },
                           params);
  }(f, typename Sig::Params{});
}

// Get and put of a public field of C (or of a base K of C).
template <typename C, typename K, typename M>
Callable BindFieldGet(M K::*field) {
  using Value = std::remove_const_t<M>;
  return MakeCallable<Value>([field](Object* self) -> Value { return Self<C>(self).*field; },
                             TypeList<>{});
}
template <typename C, typename K, typename M>
Callable BindFieldPut(M K::*field) {
  return MakeCallable<void>([field](Object* self, const M& value) { Self<C>(self).*field = value; },
                            TypeList<const M&>{});
}

// --- argument structs ------------------------------------------------------

// The thunk of a member that takes one argument struct S: each slot is coerced
// into its field of a default S, the member runs, then the by-ref fields are
// written back into their slots (also when it raises).
template <typename R, typename S, typename Inv>
Callable MakeStructCallable(Inv inv, std::vector<Field<S>> fields, size_t required) {
  Callable c;
  const S defaults{};
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field<S>& f = fields[i];
    // Like an Arg without Default: a field that starts as its type's empty
    // value has no default of its own (Empty; Nothing for an object).
    Variant default_value = f.Store(defaults);
    if (default_value == f.EmptyValue() && f.type() != ParamType::kObject) {
      default_value = Variant();
    }
    c.params.push_back(
        ParamInfo{f.name(), f.type(), f.by_ref(), i >= required, std::move(default_value)});
  }
  c.result = ResultType<R>();
  c.thunk = [inv, fields = std::move(fields)](Object* self, std::span<Variant> full) -> Variant {
    S args{};
    for (size_t i = 0; i < fields.size(); ++i) fields[i].Load(args, full[i]);
    struct WriteBack {
      const std::vector<Field<S>>& fields;
      const S& args;
      std::span<Variant> full;
      ~WriteBack() {
        for (size_t i = 0; i < fields.size(); ++i) {
          if (fields[i].by_ref()) full[i] = fields[i].Store(args);
        }
      }
    } write_back{fields, args, full};
    if constexpr (std::is_void_v<R>) {
      inv(self, args);
      return Variant();
    } else {
      return Param<Stored<R>>::To(inv(self, args));
    }
  };
  return c;
}

// Whether F's argument struct is const S&.
template <typename F, typename S>
constexpr bool TakesConstStruct() {
  using Params = typename Signature<F>::Params;
  if constexpr (std::is_member_function_pointer_v<F>) {
    return std::is_same_v<Params, TypeList<const S&>>;
  } else {
    return std::is_same_v<typename DropFirst<Params>::Rest, TypeList<const S&>>;
  }
}

// What Method binds with a Fields list: a member function of C taking S& or
// const S&, or a callable taking (C&, S&) or (C&, const S&).
template <typename C, typename S, typename F>
Callable BindStructForClass(F f, std::vector<Field<S>> fields, size_t required) {
  using Sig = Signature<F>;
  using R = typename Sig::Result;
  if constexpr (std::is_member_function_pointer_v<F>) {
    static_assert(std::is_base_of_v<typename Sig::Class, C>, "member function of another class");
    static_assert(std::is_same_v<typename Sig::Params, TypeList<S&>> ||
                      std::is_same_v<typename Sig::Params, TypeList<const S&>>,
                  "a member bound with Fields<S> takes one parameter, S& or const S&");
    return MakeStructCallable<R, S>(
        [f](Object* self, S& args) -> R { return (Self<C>(self).*f)(args); }, std::move(fields),
        required);
  } else {
    using Split = DropFirst<typename Sig::Params>;
    static_assert(std::is_lvalue_reference_v<typename Split::First> &&
                      std::is_base_of_v<std::remove_cvref_t<typename Split::First>, C>,
                  "the first parameter of a bound callable must be the object (C& or const C&)");
    static_assert(std::is_same_v<typename Split::Rest, TypeList<S&>> ||
                      std::is_same_v<typename Split::Rest, TypeList<const S&>>,
                  "a callable bound with Fields<S> takes the object, then S& or const S&");
    return MakeStructCallable<R, S>(
        [f](Object* self, S& args) -> R { return f(Self<C>(self), args); }, std::move(fields),
        required);
  }
}

}  // namespace mervox::automation::detail

namespace mervox::automation {

// Marks a field of a Fields list as by reference.
struct ByRefMark {};
inline constexpr ByRefMark ByRef{};

namespace detail {
// What MERVOX_FIELD writes: a parameter named as its field, which access(args)
// reaches in whichever argument struct the Fields list is for.
template <typename Access>
struct SameNameField {
  SameNameField(const char* name, Access access) : name(name), access(access) {}
  SameNameField(const char* name, Access access, ByRefMark)
      : name(name), access(access), by_ref(true) {}
  const char* name;
  Access access;
  bool by_ref = false;
};
}  // namespace detail

// One parameter of a member that takes an argument struct S: the parameter's
// name in the type library and the field of S that carries it. ByRef fields
// hand their value after the call back to the caller. Any field type of the
// table above; the field's value in a default S is the parameter's default
// (a field that starts empty, "", 0 or False, arrives as that when omitted).
template <typename S>
class Field {
 public:
  template <typename M>
  Field(const char* name, M S::*member) : Field(FromAccess{}, name, AccessOf(member), false) {}
  template <typename M>
  Field(const char* name, M S::*member, ByRefMark)
      : Field(FromAccess{}, name, AccessOf(member), true) {}
  // A parameter named as its field: MERVOX_FIELD(name) or MERVOX_FIELD(name, ByRef).
  template <typename Access>
  Field(detail::SameNameField<Access> field)
      : Field(FromAccess{}, field.name, field.access, field.by_ref) {}

  const std::string& name() const { return name_; }
  ParamType type() const { return type_; }
  bool by_ref() const { return by_ref_; }
  // Coerces value to the field's type (raising as the conversion does) and stores it.
  void Load(S& args, const Variant& value) const { load_(args, value); }
  // The field's value as a Variant of its type.
  Variant Store(const S& args) const { return store_(args); }
  // A value-initialised field's type as a Variant ("", 0, False, Nothing, ...).
  const Variant& EmptyValue() const { return empty_; }

 private:
  struct FromAccess {};
  template <typename M>
  static auto AccessOf(M S::*member) {
    return [member](auto& args) -> auto& { return args.*member; };
  }
  // access(args) is the field of args (an S& or a const S&).
  template <typename Access, typename M = std::remove_cvref_t<std::invoke_result_t<Access&, S&>>>
  Field(FromAccess, const char* name, Access access, bool by_ref)
      : name_(name),
        type_(detail::Param<M>::kType),
        by_ref_(by_ref),
        empty_(detail::Param<M>::To(M{})),
        load_([access](S& args, const Variant& value) {
          access(args) = detail::Param<M>::From(value);
        }),
        store_([access](const S& args) { return detail::Param<M>::To(access(args)); }) {}

  std::string name_;
  ParamType type_;
  bool by_ref_;
  Variant empty_;
  std::function<void(S&, const Variant&)> load_;
  std::function<Variant(const S&)> store_;
};

// The parameters of a member that takes an argument struct S, in interface
// order: the first `required` must be given, the rest are optional. A field
// named as its parameter is written once, with MERVOX_FIELD; another is given
// with its parameter's name.
//   Fields<LocationArgs>(1, {{"individualRef", &LocationArgs::OwnerRef},
//                            MERVOX_FIELD(Display, ByRef), MERVOX_FIELD(Town), ...})
template <typename S>
struct Fields {
  Fields(size_t required, std::initializer_list<Field<S>> list) : required(required), list(list) {}
  Fields(size_t required, std::vector<Field<S>> list) : required(required), list(std::move(list)) {}
  size_t required;
  std::vector<Field<S>> list;
};

}  // namespace mervox::automation

// The field `field` of a Fields list's argument struct as the parameter of the
// same name: MERVOX_FIELD(sfTown) is {"sfTown", &S::sfTown}, and
// MERVOX_FIELD(sfMain, ByRef) is {"sfMain", &S::sfMain, ByRef}.
#define MERVOX_FIELD(field, ...)               \
  ::mervox::automation::detail::SameNameField( \
      #field, [](auto& args) -> auto& { return args.field; } __VA_OPT__(, ) __VA_ARGS__)
