// The library's version as an ELF note (owner "mervox", type 1), so that the
// version reader finds it in the file on disk as it finds a PE file's resource.
#include <cstdint>

#include "platform/version_reader.h"

#ifndef MERVOX_VERSION
#error "the build defines MERVOX_VERSION"
#endif

namespace mervox::platform {
namespace {

constexpr char kVersion[] = MERVOX_VERSION;

struct VersionNote {
  uint32_t name_size = sizeof kVersionNoteOwner;
  uint32_t desc_size = sizeof kVersion;
  uint32_t type = kVersionNoteType;
  char name[(sizeof kVersionNoteOwner + 3) / 4 * 4] = "mervox";
  char desc[(sizeof kVersion + 3) / 4 * 4] = MERVOX_VERSION;
};

[[gnu::used, gnu::section(".note.mervox.version")]] alignas(4) const VersionNote kNote{};

}  // namespace
}  // namespace mervox::platform
