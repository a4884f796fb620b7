// mervox: the command-line automation host of the library.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace {

// Picks the subcommand by the first argument and hands it the rest, with its return value as the
// exit code. Help goes to stdout with code 0, while a missing or unknown command prints the same
// text to stderr with code 2.
constexpr const char* kUsage =
    "usage: mervox COMMAND [ARG...]\n"
    "\n"
    "  mervox host [--verbose]            JSON requests on stdin, one per line; one JSON\n"
    "                                     answer per line on stdout (see README.md,\n"
    "                                     \"Host protocol\")\n"
    "  mervox call [--verbose] TARGET.MEMBER [ARG...]\n"
    "                                     one call; TARGET is a ProgID\n"
    "                                     (mervox170100.CLASS, the prefix may be left\n"
    "                                     out) or a module (general);\n"
    "                                     prints the result, then each by-ref argument,\n"
    "                                     one per line; an error goes to stderr as\n"
    "                                     \"error NUMBER: DESCRIPTION\" (exit code 1)\n"
    "                                     --verbose: each database engine that answered\n"
    "                                     goes to stderr as \"mervox: database: ...\"\n"
    "  mervox describe [--json] [TARGET]  lists classes and modules with their members,\n"
    "                                     parameters, types, by-ref marks and defaults;\n"
    "                                     TARGET is a ProgID, class or module, optionally\n"
    "                                     .MEMBER (all of them when left out)\n"
    "  mervox init-db PATH [--no-demo]    creates an embedded database at PATH (never\n"
    "                                     over an existing file)\n"
    "  mervox --help                      this text\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a closed reader shows as a write error instead
  // Skips the program name. An argc of 0 gives an empty range and not one that starts past its
  // end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string command = args.front();
  // The commands expect only their own arguments, with --verbose in front if it is there.
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The commands turn the errors they expect into messages of their own. What still arrives here,
  // such as a failed allocation or a library exception, becomes one line on stderr and code 1 and
  // does not end the process through std::terminate.
  try {
    if (command == "host") return mervox::tool::RunHostCommand(args);
    if (command == "call") return mervox::tool::RunCallCommand(args);
    if (command == "init-db") return mervox::tool::RunInitDbCommand(args);
    if (command == "describe") return mervox::tool::RunDescribeCommand(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mervox: %s\n", e.what());
    return 1;
  }
  // Reached only when no name matched, since each branch above returns.
  std::fprintf(stderr, "mervox: unknown command \"%s\"\n\n%s", command.c_str(), kUsage);
  return 2;
}
