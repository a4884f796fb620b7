// The library's own settings: the key of the string cipher, the directory of
// initialisation files named without a path, the file of the class registry,
// the wait for a busy database and the constants of the date codes. They are read once, on first
// use, from the settings file named by the environment variable MERVOX_SETTINGS (default
// /etc/mervox/mervox.ini), an initialisation file in UTF-8 whose section
// [mervox] holds the keys below; a missing file or key takes the default. The
// settings in force are shared and immutable, so reading them is thread-safe;
// replacing them is safe too, but callers that already hold the old ones keep
// them until they ask again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace mervox {

inline constexpr char kSettingsPathVariable[] = "MERVOX_SETTINGS";
inline constexpr char kDefaultSettingsPath[] = "/etc/mervox/mervox.ini";
inline constexpr char kSettingsSection[] = "mervox";

// The constants of the class Codes (keys CodesMultiplier, CodesWeekLess,
// CodesSlices, CodesOffset, CodesLimit, CodesWrap). The defaults give a code for
// every week from 2000 to 2099.
struct CodesConstants {
  int32_t multiplier = 127;  // times the year's last two digits
  int32_t week_less = -11;   // GetCodes subtracts it from the week; GetNewCodes does not
  // Start positions (1 = first character) of the four two-character slices of the
  // logarithm's text, in the order they are joined: "5,3,9,7".
  std::array<int32_t, 4> slices = {5, 3, 9, 7};
  int32_t offset = 33;  // modCode adds it,
  int32_t limit = 126;  // and above this
  int32_t wrap = 94;    // subtracts this
};

struct LibrarySettings {
  std::string cipher_key = "KettleHarbours";                   // CipherKey
  std::string profile_directory = "/var/lib/mervox/profiles";  // ProfileDirectory
  std::string registry_file = "/etc/mervox/classes.ini";       // RegistryFile
  // BusyTimeout: how long a writer waits for another's lock before it fails as
  // busy, in milliseconds (1 to 3600000).
  int32_t busy_timeout_ms = 5000;
  CodesConstants codes;
};

// The settings in force (never null): those given to SetLibrarySettings, else
// the settings file, read on first use. A file that exists but cannot be read,
// or a number that is not a whole number, raises AutomationError 5 naming the
// file and key (and is tried again at the next use).
std::shared_ptr<const LibrarySettings> CurrentSettings();

// Reads a settings file: defaults for a missing file or key; errors as above.
LibrarySettings ReadSettingsFile(const std::string& path);

// The path CurrentSettings reads: $MERVOX_SETTINGS when set and not empty, else
// kDefaultSettingsPath.
std::string SettingsFilePath();

// Puts settings in force (tests, programs that embed the library); nullptr
// makes the next use read the settings file again.
void SetLibrarySettings(std::shared_ptr<const LibrarySettings> settings);

}  // namespace mervox
