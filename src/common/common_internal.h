// Helpers shared by the sources of the module general. Thread rule as general.h:
// everything works on the calling thread's PageContext.
#pragma once

#include <memory>
#include <string>

#include "mervox/collections.h"

namespace mervox::general::internal {

// The dictionary in field; an empty one is created and kept there when the
// field holds none (a later setter call replaces it).
AppDictionary& EnsureDictionary(std::shared_ptr<AppDictionary>& field);

// Whether sql returns at least one row, under the connection rule of the
// database helpers (connection string of the context). Failures raise.
bool QueryHasRow(const std::string& sql);

}  // namespace mervox::general::internal
