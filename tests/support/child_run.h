// Runs a piece of a test in a forked child that is killed after a time limit,
// so a call that would block for ever fails its test instead of hanging the
// suite:
//
//   std::optional<std::string> said = testing::RunInChild([&] { return Call(); });
//   ASSERT_TRUE(said) << "the call blocked";
//
// The body runs in a copy of the test process (what it changes in memory stays
// there); the text it answers comes back, or "raised N: DESCRIPTION" for an
// AutomationError and "threw: WHAT" for another exception. nullopt when the
// child was killed (the time ran out, or it crashed).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mervox::testing {

std::optional<std::string> RunInChild(const std::function<std::string()>& body,
                                      unsigned seconds = 10);

}  // namespace mervox::testing
