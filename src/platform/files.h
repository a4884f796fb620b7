// Whole-file reads and atomic replacement, for the library's own small files
// (settings, initialisation files, the class registry). Thread-safe; the
// replacement is atomic for readers, writers of one file must serialise
// themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// A read-only view of a whole regular file, mapped rather than read, so that a
// reader that looks at a few places of a large file touches only those.
class MappedFile {
 public:
  // ok() is false when the file cannot be opened or is not a regular file.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
};

// Raises AutomationError 75 "Path/File access error".
[[noreturn]] void RaiseFileAccessError();

}  // namespace mervox::platform
