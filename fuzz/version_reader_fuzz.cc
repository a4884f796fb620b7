// Feeds arbitrary bytes to the version reader as a PE file, an ELF file and a
// bare version resource.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/version_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A buffer of its own, so that a read past the input is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto resource = mervox::platform::PeVersionResource(bytes)) {
    mervox::platform::QueryFileVersion(*resource);
  }
  mervox::platform::ElfVersionNote(bytes);
  mervox::platform::QueryFileVersion(bytes);
  return 0;
}
