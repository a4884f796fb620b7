// SettingsScope: puts library settings in force while it lives (the defaults, or
// the settings given), so that no test reads the machine's settings file; after
// it the next use reads the settings file again.
#pragma once

#include <memory>

#include "mervox/library_settings.h"

namespace mervox::testing {

class SettingsScope {
 public:
  explicit SettingsScope(LibrarySettings settings = LibrarySettings()) { Set(std::move(settings)); }
  ~SettingsScope() { SetLibrarySettings(nullptr); }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

  void Set(LibrarySettings settings) {
    SetLibrarySettings(std::make_shared<const LibrarySettings>(std::move(settings)));
  }
};

}  // namespace mervox::testing
