// A test body in a child process with a time limit.
#include "support/child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "mervox/error.h"

namespace mervox::testing {

std::optional<std::string> RunInChild(const std::function<std::string()>& body, unsigned seconds) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::string("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) return std::string("fork failed");
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::alarm(seconds);  // its default action ends the child
    std::string said;
    try {
      said = body();
    } catch (const AutomationError& e) {
      said = "raised " + std::to_string(e.number()) + ": " + e.description();
    } catch (const std::exception& e) {
      said = std::string("threw: ") + e.what();
    }
    for (size_t done = 0; done < said.size();) {
      ssize_t n = ::write(pipe_fds[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);  // no destructors, no test teardown of the parent's state
  }
  ::close(pipe_fds[1]);
  std::string said;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return said;
}

}  // namespace mervox::testing
