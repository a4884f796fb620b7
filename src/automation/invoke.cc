// Late-bound creation and calls: ProgID lookup, member resolution, argument
// count and defaults, by-ref write-back.
#include <new>

#include "automation/names.h"
#include "mervox/automation/registry.h"

namespace mervox::automation {
namespace {

// Turns names into objects and calls: a ProgID leads to a registered factory, and a member or
// function name to a Callable whose thunk runs the code. Resolving comes first and Call second, so
// an unknown name raises before arguments are looked at. Nothing is kept here between calls.
[[noreturn]] void RaiseCannotCreate() { Raise(kErrCannotCreate); }

}  // namespace

// The result is a view into the caller's text. A name that is nothing but the prefix comes back
// whole, since no class name would remain.
std::string_view WithoutProgIdPrefix(std::string_view name) {
  if (name.size() > kProgIdPrefix.size() &&
      NamesEqual(name.substr(0, kProgIdPrefix.size()), kProgIdPrefix)) {
    return name.substr(kProgIdPrefix.size());
  }
  return name;
}

ObjectPtr CreateObject(std::string_view progid) {
  const std::string_view class_name = WithoutProgIdPrefix(progid);
  // Equal lengths mean that no prefix was removed, so a bare class name is refused even when that
  // class is registered.
  if (class_name.size() == progid.size()) RaiseCannotCreate();
  const ClassInfo* info = FindClass(class_name);
  if (!info || !info->factory) RaiseCannotCreate();
  ObjectPtr obj;
  try {
    obj = info->factory();
  } catch (const AutomationError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw AutomationError(7, "Out of memory");
  } catch (const std::exception&) {
    RaiseCannotCreate();
  }
  if (!obj) RaiseCannotCreate();
  return obj;
}

// An empty name selects the class's default member. The two read kinds fall back on each other, so
// a property can be read with call syntax, but a put has no fallback.
const Callable& Resolve(const Object* obj, std::string_view name, InvokeKind kind) {
  if (!obj) Raise(kErrObjectNotSet);
  const ClassInfo* info = ClassOf(*obj);
  if (info && name.empty()) name = info->default_member;
  const MemberInfo* member = info && !name.empty() ? info->Find(name) : nullptr;
  if (!member) Raise(kErrNoSuchMember);
  switch (kind) {
    case InvokeKind::kMethod:
      if (member->method) return *member->method;
      if (member->get) return *member->get;
      break;
    case InvokeKind::kGet:
      if (member->get) return *member->get;
      if (member->method) return *member->method;
      break;
    case InvokeKind::kPut:
      if (member->put) return *member->put;
      break;
  }
  Raise(kErrNoSuchMember);
}

const Callable& ResolveFunction(std::string_view module_name, std::string_view function) {
  const ModuleInfo* module = FindModule(module_name);
  const MemberInfo* member = module ? module->Find(function) : nullptr;
  if (!member || !member->method) Raise(kErrNoSuchMember);
  return *member->method;
}

Variant Call(const Callable& c, Object* self, std::vector<Variant>& args) {
  // With three parameters, the last one optional, two or three arguments pass; one or four raise.
  if (args.size() > c.params.size() || args.size() < c.RequiredCount()) Raise(kErrWrongArgCount);
  std::vector<Variant> full(args);
  for (size_t i = args.size(); i < c.params.size(); ++i) full.push_back(c.params[i].default_value);
  // By-ref slots are copied back also when the member raises (see WriteBack).
  auto copy_back = [&] {
    // Runs over the passed arguments only; slots filled from defaults have no caller variable to
    // go back to.
    for (size_t i = 0; i < args.size(); ++i) {
      if (c.params[i].by_ref) args[i] = full[i];
    }
  };
  try {
    Variant result = c.thunk(self, full);
    copy_back();
    return result;
  } catch (const AutomationError&) {
    copy_back();
    throw;
  } catch (const std::bad_alloc&) {
    throw AutomationError(7, "Out of memory");
  } catch (const std::exception& e) {
    copy_back();
    throw AutomationError(51, std::string("Internal error: ") + e.what());
  }
}

Variant Invoke(const ObjectPtr& obj, std::string_view name, InvokeKind kind,
               std::vector<Variant>& args) {
  const Callable& c = Resolve(obj.get(), name, kind);
  return Call(c, obj.get(), args);
}

Variant Invoke(const ObjectPtr& obj, std::string_view name, InvokeKind kind,
               std::vector<Variant>&& args) {
  // The named parameter is an lvalue, so this picks the other overload instead of calling itself;
  // by-ref results end with the temporary vector.
  return Invoke(obj, name, kind, args);
}

Variant InvokeFunction(std::string_view module_name, std::string_view function,
                       std::vector<Variant>& args) {
  return Call(ResolveFunction(module_name, function), nullptr, args);
}

Variant ValueOf(const Variant& v) {
  Variant value = v;
  // A default member may answer another object; a cycle of them ends here.
  for (int depth = 0; value.IsObject(); ++depth) {
    // Sixteen default-member reads are allowed; a value that is still an object after them raises.
    if (depth == 16) Raise(kErrNoSuchMember);
    ObjectPtr obj = value.AsObject();
    value = Invoke(obj, "", InvokeKind::kGet);
  }
  return value;
}

// True for a member of whatever kind, so a later put may still raise.
bool HasMember(const Object& obj, std::string_view name) {
  const ClassInfo* info = ClassOf(obj);
  return info && info->Find(name) != nullptr;
}

}  // namespace mervox::automation
