// Loading libzip at the first document use. The build finds the library's
// name for the dynamic loader (its SONAME) and the folder it was found in; the
// name is looked up first (the loader's paths, LD_LIBRARY_PATH), then the file
// in that folder. The library stays loaded for the life of the process.
#include "docs/zip_api.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <vector>

#include "docs/docs_error.h"

namespace mervox::docs {
namespace {

struct Loader {
  explicit Loader(std::vector<std::string> names) : libraries(std::move(names)) {}
  std::vector<std::string> libraries;  // tried in turn
  std::once_flag once;
  ZipApi api;
  std::string error;  // why the load failed; empty once it succeeded
};

std::optional<Loader>& TheLoader() {
  // Never destroyed: a document saved while the process exits still finds it.
  static auto* loader = new std::optional<Loader>(
      std::in_place,
      std::vector<std::string>{MERVOX_LIBZIP_SONAME, MERVOX_LIBZIP_DIR "/" MERVOX_LIBZIP_SONAME});
  return *loader;
}

// Fills api from the shared library named library. False, with why saying
// what is missing, when the library or a function cannot be loaded.
bool LoadZipApi(const std::string& library, ZipApi& api, std::string& why) {
  api = ZipApi();
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    why = error ? error : library + " cannot be opened";
    return false;
  }
  ZipApi loaded;
  const char* missing = nullptr;
#define MERVOX_ZIP_LOOKUP(name)                                                \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, #name)); \
  if (!loaded.name && !missing) missing = #name;
  MERVOX_ZIP_FUNCTIONS(MERVOX_ZIP_LOOKUP)
#undef MERVOX_ZIP_LOOKUP
  if (missing) {
    why = library + " has no function " + missing;
    dlclose(handle);
    return false;
  }
  api = loaded;
  return true;
}

}  // namespace

const ZipApi& Zip() {
  Loader& loader = *TheLoader();
  std::call_once(loader.once, [&loader] {
    std::string first_why;  // the lookup by name says most
    for (const std::string& library : loader.libraries) {
      std::string why;
      if (LoadZipApi(library, loader.api, why)) return;
      if (first_why.empty()) first_why = why;
    }
    loader.error = first_why.empty() ? "no library to load" : first_why;
  });
  if (!loader.error.empty()) {
    Fail(
        kErrCannotCreate,
        "The zip library cannot be loaded, so no document can be opened or saved: " + loader.error);
  }
  return loader.api;
}

void UseZipLibraryForTesting(const std::string& library) {
  TheLoader().emplace(std::vector<std::string>{library});
}

}  // namespace mervox::docs
