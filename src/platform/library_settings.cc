// The library settings file and the settings in force.
#include "mervox/library_settings.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "mervox/error.h"
#include "mervox/text.h"
#include "platform/files.h"
#include "platform/ini_document.h"
#include "platform/platform_internal.h"

namespace mervox {
namespace {

[[noreturn]] void SettingsError(const std::string& path, const std::string& what) {
  throw AutomationError(kErrInvalidArgument, "Settings file " + path + ": " + what);
}

int32_t WholeNumber(const std::string& path, const char* key, const std::string& text) {
  double value = 0;
  if (internal::ParseNumber(text, value) != internal::ParseStatus::kOk || value < INT32_MIN ||
      value > INT32_MAX || value != static_cast<int32_t>(value)) {
    SettingsError(path, std::string(key) + " is not a whole number");
  }
  return static_cast<int32_t>(value);
}

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const LibrarySettings>& SettingsSlot() {
  static std::shared_ptr<const LibrarySettings> slot;
  return slot;
}

}  // namespace

std::string SettingsFilePath() {
  const char* path = std::getenv(kSettingsPathVariable);
  return path && *path ? std::string(path) : std::string(kDefaultSettingsPath);
}

LibrarySettings ReadSettingsFile(const std::string& path) {
  LibrarySettings settings;
  std::string bytes, cause;
  switch (platform::ReadWholeFile(path, bytes, &cause)) {
    case platform::ReadStatus::kMissing:
      return settings;
    case platform::ReadStatus::kNotAFile:
    case platform::ReadStatus::kFailed:
      SettingsError(path, "cannot be read: " + cause);
    case platform::ReadStatus::kRead:
      break;
  }
  const platform::IniDocument doc = platform::IniDocument::Parse(text::MakeValidUtf8(bytes));
  auto get = [&](const char* key) { return doc.Get(kSettingsSection, key); };

  if (auto v = get("CipherKey")) settings.cipher_key = *v;
  if (auto v = get("ProfileDirectory")) settings.profile_directory = *v;
  if (auto v = get("RegistryFile")) settings.registry_file = *v;
  if (auto v = get("BusyTimeout")) {
    settings.busy_timeout_ms = WholeNumber(path, "BusyTimeout", *v);
    if (settings.busy_timeout_ms < 1 || settings.busy_timeout_ms > 3600000) {
      SettingsError(path, "BusyTimeout is milliseconds from 1 to 3600000");
    }
  }
  CodesConstants& codes = settings.codes;
  const struct {
    const char* key;
    int32_t* field;
  } kNumbers[] = {{"CodesMultiplier", &codes.multiplier},
                  {"CodesWeekLess", &codes.week_less},
                  {"CodesOffset", &codes.offset},
                  {"CodesLimit", &codes.limit},
                  {"CodesWrap", &codes.wrap}};
  for (const auto& n : kNumbers) {
    if (auto v = get(n.key)) *n.field = WholeNumber(path, n.key, *v);
  }
  if (auto v = get("CodesSlices")) {
    std::string_view rest = *v;
    for (size_t i = 0; i < codes.slices.size(); ++i) {
      size_t comma = rest.find(',');
      if ((comma == std::string_view::npos) != (i + 1 == codes.slices.size())) {
        SettingsError(path, "CodesSlices needs four positions separated by commas");
      }
      codes.slices[i] = WholeNumber(path, "CodesSlices", std::string(rest.substr(0, comma)));
      if (codes.slices[i] < 1) SettingsError(path, "CodesSlices positions start at 1");
      rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    }
  }
  return settings;
}

std::shared_ptr<const LibrarySettings> CurrentSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  std::shared_ptr<const LibrarySettings>& slot = SettingsSlot();
  if (!slot) slot = std::make_shared<const LibrarySettings>(ReadSettingsFile(SettingsFilePath()));
  return slot;
}

void SetLibrarySettings(std::shared_ptr<const LibrarySettings> settings) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  SettingsSlot() = std::move(settings);
}

}  // namespace mervox
