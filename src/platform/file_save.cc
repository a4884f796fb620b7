// Atomic replacement of files under the platform's rules, and the lock that
// serialises the writers of one file.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "mervox/env.h"
#include "platform/file_descriptor.h"
#include "platform/files.h"

namespace mervox::platform {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in a path
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kRandomDigits = 12;
constexpr std::string_view kLockEnd = ".lock";

std::atomic<SaveFault>& Fault() {
  static std::atomic<SaveFault> fault{nullptr};
  return fault;
}

// The errno a test makes the step fail with, or 0.
int Injected(SaveStep step) {
  SaveFault fault = Fault().load();
  return fault ? fault(step) : 0;
}

// The folder of a path (with its "/", or "" for the current folder) and the
// last part.
struct PathParts {
  std::string folder;
  std::string name;
};

PathParts Split(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The longest name the file system of folder takes.
size_t NameMax(const std::string& folder) {
  long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : NAME_MAX;
}

// At most size bytes of s, not cut inside a UTF-8 sequence.
std::string_view Cut(std::string_view s, size_t size) {
  if (s.size() <= size) return s;
  while (size > 0 && (static_cast<unsigned char>(s[size]) & 0xC0) == 0x80) --size;
  return s.substr(0, size);
}

std::string RandomSuffix() {
  uint8_t bytes[kRandomDigits / 2];
  CurrentRandom().Fill(bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// A fresh name beside name that fits the name limit too.
std::string TempName(std::string_view name, size_t name_max) {
  const size_t fixed = kTempMark.size() + kRandomDigits;
  std::string out(Cut(name, name_max > fixed ? name_max - fixed : 0));
  out += kTempMark;
  out += RandomSuffix();
  return out;
}

// 0, or the errno of the first write that failed.
int WriteAll(int fd, const std::string& bytes) {
  if (int injected = Injected(SaveStep::kWrite)) return injected;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The replaced file's owner and group on the new one, where the process may set
// them (root may; others at most a group of their own). A refusal leaves the
// process's own: the mode bits still say who may read.
void KeepOwner(int fd, const struct stat& existing) {
  if (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) return;
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    [[maybe_unused]] int group_only = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
}

}  // namespace

std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    if (links == kMaxLinks) throw FileAccessError(path, FileErrorCause(ELOOP));
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) throw FileAccessError(path, FileErrorCause(errno));
    if (static_cast<size_t>(n) == link.size()) {  // grew since the lstat
      throw FileAccessError(path, FileErrorCause(ENAMETOOLONG));
    }
    link.resize(static_cast<size_t>(n));
    target = link.front() == '/' ? link : Split(target).folder + link;
  }
}

void ReplaceFile(const std::string& path, const std::string& bytes) {
  auto fail = [&](int error) { throw FileAccessError(path, FileErrorCause(error)); };
  const std::string target = SaveTarget(path);
  const PathParts parts = Split(target);
  const size_t name_max = NameMax(parts.folder);
  if (parts.name.size() > name_max) fail(ENAMETOOLONG);

  // The rename would replace what the folder lets it replace; the file's own
  // permission decides, as a write into the file would.
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) fail(errno);
  if (exists) {
    if (S_ISDIR(existing.st_mode)) fail(EISDIR);
    if (!S_ISREG(existing.st_mode)) fail(kNotRegularFile);
    if ((existing.st_mode & 0222) == 0) fail(kReadOnlyFile);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
  }

  std::string temp;
  int opened = -1;
  for (int attempt = 0; attempt < 10 && opened < 0; ++attempt) {
    temp = parts.folder + TempName(parts.name, name_max);
    if (int injected = Injected(SaveStep::kCreate)) fail(injected);
    opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (opened < 0 && errno != EEXIST) fail(errno);
  }
  if (opened < 0) fail(EEXIST);
  FileDescriptor fd(opened);
  int error = WriteAll(fd.get(), bytes);
  if (!error && exists) {
    KeepOwner(fd.get(), existing);
    if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) error = errno;
  }
  if (!error) error = Injected(SaveStep::kSync);
  if (!error && ::fsync(fd.get()) != 0) error = errno;
  if (::close(fd.Release()) != 0 && !error) error = errno;
  if (!error) error = Injected(SaveStep::kRename);
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    fail(error);
  }
}

std::string LockFileName(std::string_view name, size_t name_max) {
  if (name.size() + kLockEnd.size() <= name_max) return std::string(name) + std::string(kLockEnd);
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  const size_t fixed = 1 + 16 + kLockEnd.size();
  return std::string(Cut(name, name_max > fixed ? name_max - fixed : 0)) + "~" + digits +
         std::string(kLockEnd);
}

UpdateLock::UpdateLock(const std::string& target) {
  const PathParts parts = Split(target);
  const std::string lock = parts.folder + LockFileName(parts.name, NameMax(parts.folder));
  // Never blocks on what the name holds, never follows a link planted there.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && errno == EACCES)
    fd = ::open(lock.c_str(), O_RDONLY | kFlags);  // made by another user
  if (fd < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
      case EROFS:
      case ENOENT:
      case ENOTDIR:
      case ENAMETOOLONG:
      case ENOSPC:
      case EDQUOT:
        return;  // the folder takes no new file: the save cannot replace the target either
      case ELOOP:
        throw FileAccessError(target, "its lock file " + lock + " is a symbolic link", "lock");
      default:
        throw FileAccessError(target, FileErrorCause(errno), "lock");
    }
  }
  FileDescriptor held(fd);
  while (::flock(held.get(), LOCK_EX) != 0) {
    if (errno != EINTR) throw FileAccessError(target, FileErrorCause(errno), "lock");
  }
  fd_ = held.Release();
}

UpdateLock::~UpdateLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

void SetSaveFaultForTesting(SaveFault fault) { Fault().store(fault); }

}  // namespace mervox::platform
