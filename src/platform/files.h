// The library's own file access: whole-file reads of regular files that never
// block on a FIFO or device, atomic replacement under the platform's rules, and
// the lock that serialises read-modify-write of one file between processes.
// Thread-safe. A read sees the old or the new file, never a part of one; two
// writers of one file serialise themselves with UpdateLock.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mervox/error.h"

namespace mervox::platform {

enum class ReadStatus {
  kRead,
  kMissing,   // the file, or a folder on the way, does not exist
  kNotAFile,  // it exists but is a folder, FIFO, device or socket
  kFailed,    // any other error
};

// Why a file operation failed, as the end of a sentence ("there is no space
// left on the device", "permission is denied", ...), for an errno value or for
// kNotRegularFile / kReadOnlyFile.
std::string FileErrorCause(int error);
inline constexpr int kNotRegularFile = -1;  // a folder, FIFO, device or socket
inline constexpr int kReadOnlyFile = -2;    // a file without any write permission bit

// Opens a regular file for reading without blocking: a FIFO or device is
// refused before it is opened, and what the name turns into between the check
// and the open is checked again on the open file. The descriptor (close it), or
// -1 with *error set to errno or kNotRegularFile.
int OpenRegularFile(const std::string& path, int* error);

// The bytes of the regular file at path. out is empty unless kRead; cause, when
// given, receives FileErrorCause of a failure.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::string* cause = nullptr);

// The error a failed save (or a read that must not go on) raises: 75,
// "Path/File access error: cannot VERB "PATH": CAUSE". cause() is the CAUSE
// alone, for callers with a message of their own; neither holds anything but
// the path and the system's reason.
class FileAccessError : public AutomationError {
 public:
  FileAccessError(const std::string& path, std::string cause, std::string_view verb = "save");
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// The file a save of path writes: path itself, or the file its symbolic links
// name in the end (which need not exist yet). Raises FileAccessError for a loop
// of links or a link that cannot be read.
std::string SaveTarget(const std::string& path);

// Replaces the file that path names (through its symbolic links, which stay)
// with bytes: written to a new file beside it, flushed to disk and renamed over
// it, so a reader sees the old or the new file, never a part. An existing file
// keeps its permission bits and, where the process may set them, its owner and
// group. Refuses a target that is not a regular file, has no write permission
// bit or cannot be written by this process. Works for every name up to the
// system's limit. Raises FileAccessError (75) with the cause; the old file then
// stays as it was and nothing is left beside it.
void ReplaceFile(const std::string& path, const std::string& bytes);

// An advisory lock that serialises read-modify-write of one file between
// processes and threads: an exclusive flock on a lock file beside target (name
// ".lock" added; kept, never removed, since removing it would let two writers
// lock two different files). target is the file that is replaced (SaveTarget),
// so writers through different links share one lock. Readers take no lock:
// the replacement is atomic. Where the lock file cannot be made because the
// folder cannot be written (permission, read-only file system, no folder) the
// lock holds nothing: a save there fails by itself. Blocks until held; released
// on destruction.
class UpdateLock {
 public:
  explicit UpdateLock(const std::string& target);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

  // True when the lock is held (false in the case above).
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The name of the lock file of a file named name (no folder), at most
// name_max bytes: name + ".lock", or for a long name a cut of it and a hash of
// the whole name, so that two long names never share a lock file.
std::string LockFileName(std::string_view name, size_t name_max);

// A read-only view of a whole regular file, mapped rather than read, so that a
// reader that looks at a few places of a large file touches only those.
class MappedFile {
 public:
  // ok() is false when the file cannot be opened or is not a regular file
  // (opened as OpenRegularFile opens it).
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

// For tests: the steps of ReplaceFile where a fault can be injected. A set
// fault answers, per step, the errno with which that step fails (0: the step
// runs). Set it only while no other thread saves; nullptr removes it.
enum class SaveStep { kCreate, kWrite, kSync, kRename };
using SaveFault = int (*)(SaveStep step);
void SetSaveFaultForTesting(SaveFault fault);

}  // namespace mervox::platform
