// The describe listing of the member tables.
#include "host/describe.h"

#include "host/json_variant.h"
#include "mervox/automation/registry.h"
#include "mervox/text.h"

namespace mervox::host {
namespace {

using automation::Callable;
using automation::ClassInfo;
using automation::MemberInfo;
using automation::ModuleInfo;
using automation::ParamInfo;
using automation::ParamType;
using nlohmann::ordered_json;

// Whether name is a class or module; fills scope with it.
bool Named(std::string_view name, DescribeScope& scope) {
  // The prefix is taken off first, so a full ProgID and the bare name find the same entry. A name
  // that is both a class and a module fills both lists.
  std::string bare(automation::WithoutProgIdPrefix(name));
  if (const ClassInfo* info = automation::FindClass(bare)) scope.classes.push_back(info);
  if (const ModuleInfo* info = automation::FindModule(bare)) scope.modules.push_back(info);
  return !scope.classes.empty() || !scope.modules.empty();
}

// One holder is enough. When a class and a module share the name, the other is still listed, with
// its header and no members.
bool HasMember(const DescribeScope& scope, std::string_view member) {
  for (const ClassInfo* info : scope.classes) {
    if (info->Find(member)) return true;
  }
  for (const ModuleInfo* info : scope.modules) {
    if (info->Find(member)) return true;
  }
  return false;
}

// Whether a parameter has a default to show: a value other than Empty. An
// object default (Nothing, or a marker the member tells omission by) is no
// literal and stays unshown, as an omitted Variant is in VB.
bool ShowsDefault(const ParamInfo& p) {
  return p.optional && !p.default_value.IsEmpty() && !p.default_value.IsObject();
}

// A default as VB writes a literal.
std::string Literal(const Variant& v) {
  // Inner quotes are doubled, so a"b is written "a""b". Null needs its own branch because CStr
  // fails on it.
  if (v.IsString()) return "\"" + text::Replace(v.AsString(), "\"", "\"\"") + "\"";
  if (v.IsNull()) return "Null";
  return CStr(v);
}

// Writes the modifiers in VB order: Optional, ByRef, name, type, default. A parameter passed by
// value gets no word for it.
std::string Params(const Callable& c) {
  std::string out;
  for (const ParamInfo& p : c.params) {
    if (!out.empty()) out += ", ";
    if (p.optional) out += "Optional ";
    if (p.by_ref) out += "ByRef ";
    out += p.name + " As " + std::string(automation::ParamTypeName(p.type));
    if (ShowsDefault(p)) out += " = " + Literal(p.default_value);
  }
  return out;
}

std::string Declaration(const char* kind, const std::string& name, const Callable& c) {
  std::string line = std::string("  ") + kind + " " + name + "(" + Params(c) + ")";
  // A void result has no As clause, which suits Sub, Property Let and Property Set.
  if (c.result != ParamType::kVoid) {
    line += " As " + std::string(automation::ParamTypeName(c.result));
  }
  return line + "\n";
}

// A member can yield several lines: a property that can be read and written gives its Get line
// first, then its Let or Set line.
std::string MemberText(const MemberInfo& m) {
  std::string out;
  if (m.method)
    out +=
        Declaration(m.method->result == ParamType::kVoid ? "Sub" : "Function", m.name, *m.method);
  if (m.get) out += Declaration("Property Get", m.name, *m.get);
  if (m.put) {
    // The assigned value is the last parameter, after any index parameters, and its type decides
    // between Set and Let. The empty test must come first, since back() on an empty vector is
    // undefined.
    bool object = !m.put->params.empty() && m.put->params.back().type == ParamType::kObject;
    out += Declaration(object ? "Property Set" : "Property Let", m.name, *m.put);
  }
  return out;
}

ordered_json CallableJson(const Callable& c) {
  ordered_json out = ordered_json::object();
  // A void result is an explicit null, so the key is present for every callable.
  out["result"] = c.result == ParamType::kVoid
                      ? ordered_json(nullptr)
                      : ordered_json(std::string(automation::ParamTypeName(c.result)));
  ordered_json params = ordered_json::array();
  for (const ParamInfo& p : c.params) {
    ordered_json param = ordered_json::object();
    param["name"] = p.name;
    param["type"] = std::string(automation::ParamTypeName(p.type));
    param["byref"] = p.by_ref;
    param["optional"] = p.optional;
    // The key is left out when there is no default to show. Objects are refused by this test, so
    // the callback's empty text does not stand in for an object default.
    if (ShowsDefault(p)) {
      param["default"] = VariantToJson(p.default_value, [](const ObjectPtr&) { return ""; });
    }
    params.push_back(std::move(param));
  }
  out["params"] = std::move(params);
  return out;
}

// The keys method, get and put appear only for what the member has, so a read-only property has no
// put.
ordered_json MemberJson(const MemberInfo& m) {
  ordered_json out = ordered_json::object();
  out["name"] = m.name;
  if (m.method) out["method"] = CallableJson(*m.method);
  if (m.get) out["get"] = CallableJson(*m.get);
  if (m.put) out["put"] = CallableJson(*m.put);
  return out;
}

// An empty member name selects everything. Otherwise case is ignored, as the name is kept the way
// the user typed it.
bool Selected(const DescribeScope& scope, const MemberInfo& m) {
  return scope.member.empty() || text::EqualsNoCase(m.name, scope.member);
}

}  // namespace

// Turns the target into the entries to list. An empty target means every class and module;
// otherwise the whole text is tried as a name before it is split into owner and member. Throws
// ProtocolError when nothing matches.
DescribeScope ResolveDescribeTarget(std::string_view target) {
  DescribeScope scope;
  if (target.empty()) {
    for (const std::string& name : automation::ClassNames()) {
      scope.classes.push_back(automation::FindClass(name));
    }
    for (const std::string& name : automation::ModuleNames()) {
      scope.modules.push_back(automation::FindModule(name));
    }
    return scope;
  }
  if (Named(target, scope)) return scope;
  // Splitting at the last dot keeps a prefix with its owner: prefix.class.member becomes
  // prefix.class and member. A failed Named adds nothing, so scope is still empty for this second
  // try.
  size_t dot = target.rfind('.');
  // A dot at either end leaves no owner or no member, so ".x" and "x." go to the error at the end.
  if (dot != std::string_view::npos && dot > 0 && dot + 1 < target.size() &&
      Named(target.substr(0, dot), scope)) {
    scope.member = std::string(target.substr(dot + 1));
    // Checked here because the listings filter silently and would print a bare header for an
    // unknown member.
    if (!HasMember(scope, scope.member)) {
      throw ProtocolError(std::string(target.substr(0, dot)) + " has no member \"" + scope.member +
                          "\"");
    }
    return scope;
  }
  throw ProtocolError("no class or module named \"" + std::string(target) + "\"");
}

std::string DescribeText(const DescribeScope& scope) {
  std::string out;
  for (const ClassInfo* info : scope.classes) {
    // The header gives the bare name and the full ProgID, and marks a class that has no factory.
    out += "class " + info->name + " (" + std::string(automation::kProgIdPrefix) + info->name +
           (info->factory ? "" : ", not creatable") + ")\n";
    for (const MemberInfo& m : info->members) {
      if (Selected(scope, m)) out += MemberText(m);
    }
  }
  for (const ModuleInfo* info : scope.modules) {
    out += "module " + info->name + "\n";
    for (const MemberInfo& m : info->functions) {
      if (Selected(scope, m)) out += MemberText(m);
    }
  }
  return out;
}

// Applies the same selection as DescribeText. Both arrays are present even when empty, so a target
// that is only a class still yields an empty modules list.
ordered_json DescribeJson(const DescribeScope& scope) {
  ordered_json classes = ordered_json::array();
  for (const ClassInfo* info : scope.classes) {
    ordered_json entry = ordered_json::object();
    entry["name"] = info->name;
    entry["progid"] = std::string(automation::kProgIdPrefix) + info->name;
    // The factory itself cannot go into JSON, so only whether there is one is written.
    entry["creatable"] = static_cast<bool>(info->factory);
    ordered_json members = ordered_json::array();
    for (const MemberInfo& m : info->members) {
      if (Selected(scope, m)) members.push_back(MemberJson(m));
    }
    entry["members"] = std::move(members);
    classes.push_back(std::move(entry));
  }
  ordered_json modules = ordered_json::array();
  for (const ModuleInfo* info : scope.modules) {
    ordered_json entry = ordered_json::object();
    entry["name"] = info->name;
    ordered_json functions = ordered_json::array();
    for (const MemberInfo& m : info->functions) {
      if (Selected(scope, m)) functions.push_back(MemberJson(m));
    }
    entry["functions"] = std::move(functions);
    modules.push_back(std::move(entry));
  }
  ordered_json out = ordered_json::object();
  out["classes"] = std::move(classes);
  out["modules"] = std::move(modules);
  return out;
}

}  // namespace mervox::host
