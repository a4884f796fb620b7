// The profile functions of the platform over initialisation files on disk: the
// Windows semantics of GetPrivateProfileString / WritePrivateProfileString that
// pages rely on (IniDocument's rules), with files in Windows-1252 and CR LF.
// Section and key names and values cross in the code page, as the narrow
// functions take them: a character it lacks is "?", in a lookup as in the file.
// A file named without a "/" lies in the profile directory of the settings.
// Writes read the file, change it and replace it atomically (platform/files.h);
// they are serialised within the process, not between processes. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mervox::platform {

// The path a file name stands for.
std::string ProfilePath(const std::string& file);

// The value of key in section (default_value when the file, the section or the
// key is missing, or the file cannot be read), cut to size - 1 characters of the
// code page; "" for size 0. Raises 75 when the path names something other than
// a regular file.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view default_value, size_t size, const std::string& file);
// Writes key=value into section, creating the file or section. Characters the
// code page lacks are written as "?". Raises 75 when the file cannot be written.
void WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file);
// Removes the key (every copy of it in that section). A missing file, section or
// key is left alone; raises 75 when the file cannot be rewritten.
void DeleteProfileKey(std::string_view section, std::string_view key, const std::string& file);
// Removes the section with all its lines; as DeleteProfileKey otherwise.
void DeleteProfileSection(std::string_view section, const std::string& file);

}  // namespace mervox::platform
