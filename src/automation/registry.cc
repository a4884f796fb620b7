// The registry's storage and the registration checks.
#include "mervox/automation/registry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "automation/names.h"
#include "mervox/env.h"

namespace mervox::automation {
namespace {

// A class or module as registered: its name, what fills its table, and the
// table once filled.
template <typename Info>
struct Entry {
  std::string name;
  std::function<Info()> make;
  // A once_flag can be neither copied nor moved, which is why the maps hold their entries through
  // unique_ptr.
  std::once_flag filled;
  Info info;

  const Info* Table() {
    // The table is built at the first lookup, and other threads wait until it is complete. If make
    // throws, the flag stays unset and the next lookup tries again.
    std::call_once(filled, [this] { info = make(); });
    return &info;
  }
};

struct Registry {
  std::mutex mutex;  // guards registration and the problems
  // By folded name; written only while the library (and a program's own
  // registrations) load, read afterwards.
  std::map<std::string, std::unique_ptr<Entry<ClassInfo>>> classes;
  std::map<std::string, std::unique_ptr<Entry<ModuleInfo>>> modules;
  std::vector<std::string> problems;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // never destroyed: used until exit
  return *registry;
}

template <typename Map>
std::vector<std::string> NamesOf(const Map& map) {
  std::vector<std::string> names;
  for (const auto& [key, entry] : map) names.push_back(entry->name);
  // The map is ordered by folded key, the result by the names as registered: alpha and Zeta come
  // out as Zeta, alpha, because capitals sort first.
  std::sort(names.begin(), names.end());
  return names;
}

template <typename Map>
auto TableOf(Map& map, std::string_view name) -> decltype(map.begin()->second->Table()) {
  // Folding must match the folding done in Add, or a registered name would not be found. An
  // unknown name gives nullptr and builds nothing.
  auto it = map.find(FoldName(name));
  return it == map.end() ? nullptr : it->second->Table();
}

template <typename Info>
void Add(std::map<std::string, std::unique_ptr<Entry<Info>>>& map, const char* what,
         std::string name, std::function<Info()> make) {
  Registry& r = TheRegistry();
  // Taken before name is moved into the entry below.
  std::string key = FoldName(name);
  std::unique_lock lock(r.mutex);
  if (map.count(key)) {
    // ReportProblem locks the same mutex, which is not recursive, so it must be released first.
    // The earlier registration stays in force.
    lock.unlock();
    detail::ReportProblem(std::string(what) + " " + name + " registered twice");
    return;
  }
  auto entry = std::make_unique<Entry<Info>>();
  entry->name = std::move(name);
  // Only stored here; running it is left to Table, so registering a class does not build its
  // members.
  entry->make = std::move(make);
  map.emplace(std::move(key), std::move(entry));
}

// The pointer leads into the vector and holds only as long as no member is added to it.
const MemberInfo* FindIn(const std::vector<MemberInfo>& members, std::string_view name) {
  for (const MemberInfo& m : members) {
    if (NamesEqual(m.name, name)) return &m;
  }
  return nullptr;
}

}  // namespace

std::string_view ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::kVoid:
      return "Empty";
    case ParamType::kString:
      return "String";
    case ParamType::kLong:
      return "Long";
    case ParamType::kInteger:
      return "Integer";
    case ParamType::kBoolean:
      return "Boolean";
    case ParamType::kDouble:
      return "Double";
    case ParamType::kCurrency:
      return "Currency";
    case ParamType::kDate:
      return "Date";
    case ParamType::kVariant:
      return "Variant";
    case ParamType::kObject:
      return "Object";
  }
  // Reached only by a value outside the enumeration.
  return "Variant";
}

// Counts the leading parameters up to the first optional one: required, required, optional gives
// 2. ApplyArgs refuses a required parameter after an optional one, so none is missed in a named
// list.
size_t Callable::RequiredCount() const {
  size_t n = 0;
  while (n < params.size() && !params[n].optional) ++n;
  return n;
}

size_t Callable::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i) {
    if (NamesEqual(params[i].name, name)) return i;
  }
  // npos, not an error, tells the caller that no parameter has this name.
  return npos;
}

const MemberInfo* ClassInfo::Find(std::string_view member) const { return FindIn(members, member); }
const MemberInfo* ModuleInfo::Find(std::string_view function) const {
  return FindIn(functions, function);
}

const ClassInfo* FindClass(std::string_view class_name) {
  return TableOf(TheRegistry().classes, class_name);
}

const ModuleInfo* FindModule(std::string_view module_name) {
  return TableOf(TheRegistry().modules, module_name);
}

// Works from the name the object reports, so a class that is not registered gives nullptr.
const ClassInfo* ClassOf(const Object& object) { return FindClass(object.ClassName()); }

std::vector<std::string> ClassNames() { return NamesOf(TheRegistry().classes); }
std::vector<std::string> ModuleNames() { return NamesOf(TheRegistry().modules); }

std::vector<std::string> RegistrationProblems() {
  Registry& r = TheRegistry();
  // Fills every table first, since problems inside a table show up only when it is built. This
  // must happen before the lock is taken, because reporting a problem locks the same mutex.
  for (auto& [key, entry] : r.classes) entry->Table();
  for (auto& [key, entry] : r.modules) entry->Table();
  std::lock_guard lock(r.mutex);
  return r.problems;
}

namespace detail {

// The caller must not hold the registry's mutex. Logging comes before the lock and before the text
// is moved away.
void ReportProblem(std::string problem) {
  Log("mervox automation registration", problem);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.problems.push_back(std::move(problem));
}

void AddClass(std::string name, std::function<ClassInfo()> make) {
  Add(TheRegistry().classes, "class", std::move(name), std::move(make));
}

void AddModule(std::string name, std::function<ModuleInfo()> make) {
  Add(TheRegistry().modules, "module", std::move(name), std::move(make));
}

bool ApplyArgs(std::string_view where, Callable& c, const std::vector<Arg>& args) {
  if (args.empty()) {
    // Without names the parameters become Param1, Param2 and so on, and their optional flags and
    // defaults stay as they were.
    for (size_t i = 0; i < c.params.size(); ++i) c.params[i].name = "Param" + std::to_string(i + 1);
    return true;
  }
  // Names are given for all parameters or for none: two names for three parameters are reported
  // and refused.
  if (args.size() != c.params.size()) {
    ReportProblem(std::string(where) + ": " + std::to_string(args.size()) + " Arg names for " +
                  std::to_string(c.params.size()) + " parameters");
    return false;
  }
  bool seen_optional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    ParamInfo& p = c.params[i];
    p.name = args[i].name();
    p.optional = args[i].optional();
    // Arguments are matched by position and missing ones are filled from the end, so a required
    // parameter behind an optional one could not be told apart. On this return the earlier
    // parameters already carry their new names.
    if (seen_optional && !p.optional) {
      ReportProblem(std::string(where) + ": required parameter " + p.name +
                    " follows an optional one");
      return false;
    }
    seen_optional = seen_optional || p.optional;
    // A declared default wins; an object parameter without one gets an empty reference instead of
    // the Variant it already held.
    if (args[i].default_value()) {
      p.default_value = *args[i].default_value();
    } else if (p.type == ParamType::kObject) {
      p.default_value = Variant(ObjectPtr());  // Nothing
    }
  }
  return true;
}

void AddMember(std::string_view owner, std::vector<MemberInfo>& members, std::string_view name,
               InvokeKind kind, Callable c) {
  MemberInfo* member = nullptr;
  for (MemberInfo& m : members) {
    if (NamesEqual(m.name, name)) member = &m;
  }
  if (!member) {
    members.push_back(MemberInfo{std::string(name), {}, {}, {}});
    // Taken after push_back, which may move the vector's elements.
    member = &members.back();
  }
  std::optional<Callable>* slot = kind == InvokeKind::kMethod ? &member->method
                                  : kind == InvokeKind::kGet  ? &member->get
                                                              : &member->put;
  // Get and put may share one name, but a method shares its name with neither. On a clash the
  // first registration stays and the new one is dropped.
  bool clash = slot->has_value() || (kind == InvokeKind::kMethod && (member->get || member->put)) ||
               (kind != InvokeKind::kMethod && member->method);
  if (clash) {
    ReportProblem(std::string(owner) + "." + std::string(name) + " registered twice");
    return;
  }
  *slot = std::move(c);
}

}  // namespace detail
}  // namespace mervox::automation
