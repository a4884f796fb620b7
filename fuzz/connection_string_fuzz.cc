// Feeds arbitrary text to the connection-string parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  mervox::db::ParseConnectionString(text);
  return 0;
}
