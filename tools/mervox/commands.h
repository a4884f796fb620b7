// The subcommands of the mervox host executable. Each returns the exit code:
// 0 success, 1 failure (an automation error or a refused action), 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace mervox::tool {

int RunHostCommand(const std::vector<std::string>& args);
int RunCallCommand(const std::vector<std::string>& args);
int RunInitDbCommand(const std::vector<std::string>& args);
int RunDescribeCommand(const std::vector<std::string>& args);

}  // namespace mervox::tool
