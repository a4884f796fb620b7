// `mervox describe [--json] [TARGET]`: the member tables of the type library.
#include <cstdio>
#include <string>

#include "commands.h"
#include "host/describe.h"
#include "host/json_variant.h"
#include "mervox/text.h"

namespace mervox::tool {

// Prints the member tables for one target, as text or as indented JSON. An empty target goes to
// ResolveDescribeTarget when none is given, and a target it refuses ends in exit code 1.
int RunDescribeCommand(const std::vector<std::string>& args) {
  bool as_json = false;
  std::string target;
  bool have_target = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      as_json = true;
    } else if (!have_target && !(arg.size() > 1 && arg[0] == '-')) {
      // One target at most; a second one or an unknown option falls through to the usage text,
      // while a lone "-" still counts as a target.
      target = text::MakeValidUtf8(arg);
      have_target = true;
    } else {
      std::fputs("usage: mervox describe [--json] [PROGID|CLASS|MODULE][.MEMBER]\n", stderr);
      return 2;
    }
  }
  std::string out;
  try {
    host::DescribeScope scope = host::ResolveDescribeTarget(target);
    out = as_json ? host::DescribeJson(scope).dump(2) + "\n" : host::DescribeText(scope);
  } catch (const host::ProtocolError& e) {
    std::fprintf(stderr, "mervox describe: %s\n", e.what());
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace mervox::tool
