// The library's own file, found through the dynamic linker.
#include "platform/loaded_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace mervox::platform {

std::string LoadedLibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadedLibraryPath), &info) == 0 || !info.dli_fname) {
    return "";
  }
  std::unique_ptr<char, decltype(&free)> real(realpath(info.dli_fname, nullptr), &free);
  return real ? std::string(real.get()) : std::string(info.dli_fname);
}

}  // namespace mervox::platform
