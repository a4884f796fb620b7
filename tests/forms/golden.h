// Golden outputs of the form builders: tests/forms/golden/NAME holds the exact
// bytes a builder must emit (CR LF kept). With MERVOX_UPDATE_GOLDEN=1 in the
// environment the expectation writes the file instead; review the diff before
// committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace mervox::forms_test {

inline std::string GoldenPath(const std::string& name) {
  return std::string(MERVOX_SOURCE_DIR) + "/tests/forms/golden/" + name;
}

inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = GoldenPath(name);
  if (const char* update = std::getenv("MERVOX_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (MERVOX_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "differs from " << path;
}

}  // namespace mervox::forms_test
