// The subcommands of the mervox host executable. Each returns the exit code:
// 0 success, 1 failure (an automation error or a refused action), 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace mervox::tool {

int RunHostCommand(std::vector<std::string> args);
// Removes a leading "--verbose" from args; true when it was there.
bool TakeVerboseFlag(std::vector<std::string>& args);
// Writes "mervox: database: DESCRIPTION" to stderr for each engine that the
// connections of this thread were opened on since the last call.
void ReportBackendsUsed();
int RunCallCommand(std::vector<std::string> args);
int RunInitDbCommand(const std::vector<std::string>& args);
int RunDescribeCommand(const std::vector<std::string>& args);

}  // namespace mervox::tool
