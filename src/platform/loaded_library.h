// Where the library's code lives on disk: what dllInfo answers for the library's
// own classes and where the SQLite extension is looked for beside it. Thread-safe.
#pragma once

#include <string>

namespace mervox::platform {

// The path of the file that holds the library's code (the shared library when
// it is one), found at run time; "" when the system cannot tell.
std::string LoadedLibraryPath();

}  // namespace mervox::platform
