// The version reader: the FileVersion text that the version resource of a file
// gives for its first translation, as GetFileVersionInfo and VerQueryValue
// ("\VarFileInfo\Translation", then "\StringFileInfo\LLLLCCCC\FileVersion") give
// it. It reads the RT_VERSION resource of a PE file (PE32 or PE32+), and for an
// ELF file the version note that the library carries (owner "mervox"). Files
// are read only, never loaded or run; a malformed file gives "". Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervox::platform {

// The owner and type of the ELF note that holds the library's version text.
inline constexpr char kVersionNoteOwner[] = "mervox";
inline constexpr unsigned kVersionNoteType = 1;

// The file version of the file at path (at most 255 characters), or "" when it
// cannot be read or has no version resource, translation or FileVersion text.
std::string FileVersion(const std::string& path);

// The pieces, over a file's bytes, for tests:
// the version resource (VS_VERSIONINFO) of a PE file, or nullopt;
std::optional<std::string_view> PeVersionResource(std::string_view file);
// the FileVersion of the first translation of a version resource, or "";
std::string QueryFileVersion(std::string_view resource);
// the descriptor of the version note of an ELF file, up to its first NUL, or nullopt.
std::optional<std::string> ElfVersionNote(std::string_view file);

}  // namespace mervox::platform
