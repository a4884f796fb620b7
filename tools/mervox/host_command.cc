// `mervox host` and `mervox init-db`.
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <istream>
#include <ostream>

#include "commands.h"
#include "host/host_session.h"
#include "mervox/db/connection.h"
#include "mervox/error.h"

namespace mervox::tool {

// Runs the JSON host over stdin and stdout and creates embedded databases, and holds the two
// helpers for --verbose that the call command shares. The flag counts only as the first argument
// and is removed, so callers can treat whatever is left as their own arguments.
bool TakeVerboseFlag(std::vector<std::string>& args) {
  if (args.empty() || args.front() != "--verbose") return false;
  args.erase(args.begin());
  return true;
}

void ReportBackendsUsed() {
  for (const std::string& used : db::TakeBackendsUsed()) {
    std::fprintf(stderr, "mervox: database: %s\n", used.c_str());
  }
  std::fflush(stderr);
}

int RunHostCommand(std::vector<std::string> args) {
  bool verbose = TakeVerboseFlag(args);
  if (!args.empty()) {
    std::fputs("usage: mervox host [--verbose]   (requests on stdin)\n", stderr);
    return 2;
  }
  // Buffered streams of their own over stdin and stdout (what std::cin and
  // std::cout are once unsynchronised), so that no program start pays for
  // setting up the standard streams that only the host uses.
  __gnu_cxx::stdio_filebuf<char> in_buffer(stdin, std::ios::in);
  __gnu_cxx::stdio_filebuf<char> out_buffer(stdout, std::ios::out);
  // Each stream points at its buffer, so the buffers are declared first and destroyed last.
  std::istream in(&in_buffer);
  std::ostream out(&out_buffer);
  // Without --verbose the host gets an empty function, which it can tell from a real callback.
  const int status = host::RunHost(in, out, host::kMaxLineBytes,
                                   verbose ? ReportBackendsUsed : std::function<void()>());
  out.flush();
  return status;
}

int RunInitDbCommand(const std::vector<std::string>& args) {
  std::string path;
  bool with_demo = true;
  for (const std::string& arg : args) {
    if (arg == "--no-demo") {
      with_demo = false;
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      // An empty path doubles as the mark of bad usage, so an unknown option, an empty argument or
      // a second path discards one already accepted.
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::fputs("usage: mervox init-db PATH [--no-demo]\n", stderr);
    return 2;
  }
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing
  // and is refused.
  auto status = std::filesystem::symlink_status(path, ec);
  // A missing file may set ec as well, yet that is the normal case here; only other errors stop
  // the command.
  if (ec && status.type() != std::filesystem::file_type::not_found) {
    std::fprintf(stderr, "mervox init-db: cannot check %s: %s\n", path.c_str(),
                 ec.message().c_str());
    return 1;
  }
  if (std::filesystem::exists(status)) {
    std::fprintf(stderr, "mervox init-db: %s already exists; not overwritten\n", path.c_str());
    return 1;
  }
  try {
    db::CreateEmbeddedDatabase(path, with_demo);
  } catch (const AutomationError& e) {
    std::fprintf(stderr, "mervox init-db: error %d: %s\n", e.number(), e.description().c_str());
    return 1;
  }
  std::printf("created %s%s\n", path.c_str(), with_demo ? "" : " (no demo data)");
  return 0;
}

}  // namespace mervox::tool
