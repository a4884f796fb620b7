// Feeds arbitrary request lines to a host session. Every line must get exactly
// one answer line of JSON. Inputs that name a database are skipped, and the
// session runs in an empty temporary directory, so no database file is touched.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "host/host_session.h"
#include "mervox/text.h"

namespace {

std::string sandbox;  // the temporary working directory of the session
int home_fd = -1;     // the directory to go back to after each input

// Whether s spells "Database" in any case; the library's own case mapping is
// used, so that letters such as U+017F (long s) are caught too.
bool NamesDatabase(std::string_view s) {
  std::string valid = mervox::text::MakeValidUtf8(s);
  return mervox::text::UCase(valid).find("DATABASE") != std::string::npos ||
         mervox::text::LCase(valid).find("database") != std::string::npos;
}

// Also looks inside each line's JSON texts, where \u escapes could spell it.
bool InputNamesDatabase(std::string_view input) {
  if (NamesDatabase(input)) return true;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded() &&
        NamesDatabase(parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

void RemoveSandbox() { rmdir(sandbox.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/mervox-fuzz-host-XXXXXX";
  if (!mkdtemp(dir)) {
    std::perror("mkdtemp");
    std::abort();
  }
  sandbox = dir;
  home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home_fd < 0) std::abort();
  std::atexit(RemoveSandbox);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (InputNamesDatabase(input)) return -1;  // kept out of the corpus

  if (chdir(sandbox.c_str()) != 0) std::abort();
  std::istringstream in(input);
  std::ostringstream out;
  int rc = mervox::host::RunHost(in, out);
  if (fchdir(home_fd) != 0) std::abort();
  if (rc != 0) std::abort();

  // One answer per line (a last line without its break counts), each a JSON object.
  size_t lines = 0;
  for (size_t i = 0; i < input.size(); ++i) lines += input[i] == '\n';
  if (!input.empty() && input.back() != '\n') ++lines;
  std::string answer;
  size_t answers = 0;
  std::istringstream answers_in(out.str());
  while (std::getline(answers_in, answer)) {
    ++answers;
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) {
      std::fprintf(stderr, "bad answer: %s\n", answer.c_str());
      std::abort();
    }
  }
  if (answers != lines) {
    std::fprintf(stderr, "%zu lines, %zu answers\n", lines, answers);
    std::abort();
  }
  return 0;
}
