// `mervox call TARGET.MEMBER [ARG...]`: one late-bound call with text arguments.
#include <cstdio>
#include <string>

#include "commands.h"
#include "mervox/automation/registry.h"
#include "mervox/error.h"
#include "mervox/text.h"
#include "mervox/variant.h"

namespace mervox::tool {
namespace {

// The text a line shows: CStr, with Null as "Null" and an object as its TypeName.
std::string LineText(const Variant& v) {
  if (v.IsNull()) return "Null";
  if (v.IsObject()) return TypeName(v);
  return CStr(v);
}

// Stripping returns the text unchanged when there is no prefix, so a difference in length is
// enough to tell.
bool HasProgIdPrefix(const std::string& target) {
  return automation::WithoutProgIdPrefix(target).size() != target.size();
}

// The module a target names ("general" or "mervox170100.general"), or "".
std::string ModuleOf(const std::string& target) {
  // The name as given goes first, then the one without prefix. The result is a copy, as bare only
  // points into target.
  if (automation::FindModule(target)) return target;
  const std::string_view bare = automation::WithoutProgIdPrefix(target);
  if (bare.size() != target.size() && automation::FindModule(bare)) return std::string(bare);
  return "";
}

}  // namespace

int RunCallCommand(std::vector<std::string> args) {
  const bool verbose = TakeVerboseFlag(args);
  const std::string target_member = args.empty() ? "" : text::MakeValidUtf8(args.front());
  // The last dot separates the member, because a ProgID has a dot of its own:
  // "mervox170100.general.X" gives "mervox170100.general" and "X".
  size_t dot = target_member.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target_member.size()) {
    std::fputs(
        "usage: mervox call [--verbose] PROGID.MEMBER [ARG...]  or  CLASS.MEMBER  or  "
        "MODULE.MEMBER\n",
        stderr);
    return 2;
  }
  const std::string target = target_member.substr(0, dot);
  const std::string member = target_member.substr(dot + 1);
  std::vector<Variant> values;
  // Arguments start at 1, after the target, and all go in as text; converting them is left to the
  // call.
  for (size_t i = 1; i < args.size(); ++i) values.emplace_back(text::MakeValidUtf8(args[i]));

  try {
    ObjectPtr object;
    const automation::Callable* callable = nullptr;
    std::string module = ModuleOf(target);
    if (!module.empty()) {
      // For a module function object stays null, and Call below gets a null pointer.
      callable = &automation::ResolveFunction(module, member);
    } else {
      // A class may be named without the ProgID prefix, as a module is.
      const bool bare_class = !automation::FindModule(target) && automation::FindClass(target) &&
                              !HasProgIdPrefix(target);
      // A bare "FormValidator" gets the prefix here, as CreateObject is given a ProgID.
      object = automation::CreateObject(bare_class ? std::string(automation::kProgIdPrefix) + target
                                                   : target);
      callable = &automation::Resolve(object.get(), member, automation::InvokeKind::kMethod);
    }
    Variant result;
    try {
      // By-ref parameters write into values, which is why it is printed from afterwards.
      result = automation::Call(*callable, object.get(), values);
    } catch (...) {
      // Engines may have answered before the call failed, so they are reported on this path too.
      // The rethrow leaves the error text to the outer handler.
      if (verbose) ReportBackendsUsed();
      throw;
    }
    if (verbose) ReportBackendsUsed();
    std::string out = LineText(result) + "\n";
    // Bounded by both lists: a by-ref parameter the user left out has no value to show.
    for (size_t i = 0; i < values.size() && i < callable->params.size(); ++i) {
      if (callable->params[i].by_ref) out += LineText(values[i]) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Buffered output may fail only when flushed, so the exit code waits for it.
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const AutomationError& e) {
    std::fprintf(stderr, "error %d: %s\n", e.number(), e.description().c_str());
    return 1;
  }
}

}  // namespace mervox::tool
