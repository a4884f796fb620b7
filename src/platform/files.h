// Whole-file reads and atomic replacement, for the library's own small files
// (settings, initialisation files, the class registry). Thread-safe; the
// replacement is atomic for readers, writers of one file must serialise
// themselves.
#pragma once

#include <string>

namespace mervox::platform {

enum class ReadStatus { kRead, kMissing, kFailed };

// The bytes of the file at path. kMissing when it (or a folder on the way) does
// not exist; kFailed for any other error (out is then empty).
ReadStatus ReadWholeFile(const std::string& path, std::string& out);

// Replaces the file at path with bytes: written to a new file beside it, flushed
// to disk and renamed over it, so a reader sees the old or the new file, never
// a part. An existing file keeps its permission bits. Raises AutomationError 75
// ("Path/File access error") when it cannot; the old file then stays as it was.
void ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace mervox::platform
