// Reads of regular files, and the causes that file errors give.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"

namespace mervox::platform {

std::string FileErrorCause(int error) {
  switch (error) {
    case kNotRegularFile:
      return "it is not a regular file";
    case kReadOnlyFile:
      return "the file is read-only";
    case ENOSPC:
      return "there is no space left on the device";
    case EDQUOT:
      return "the disk quota is used up";
    case EACCES:
    case EPERM:
      return "permission is denied";
    case ENAMETOOLONG:
      return "the name is too long";
    case EROFS:
      return "the file system is read-only";
    case ENOENT:
    case ENOTDIR:
      return "the folder does not exist";
    case EISDIR:
      return "it is a folder";
    case ELOOP:
      return "its symbolic links form a loop or are too many";
    case EIO:
      return "the device reports an input/output error";
    case ETXTBSY:
      return "the file is in use";
    default: {
      char buffer[256];
      // The GNU form answers a pointer to the text (maybe a static one).
      return strerror_r(error, buffer, sizeof buffer);
    }
  }
}

FileAccessError::FileAccessError(const std::string& path, std::string cause, std::string_view verb)
    : AutomationError(75, "Path/File access error: cannot " + std::string(verb) + " \"" + path +
                              "\": " + cause),
      cause_(std::move(cause)) {}

int OpenRegularFile(const std::string& path, int* error) {
  // A FIFO or device is not even opened: opening some devices acts on them.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    *error = errno;
    return -1;
  }
  if (!S_ISREG(before.st_mode)) {
    *error = kNotRegularFile;
    return -1;
  }
  // What the name turns into after the check must not block the open either.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    *error = errno;
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) {
    *error = errno;
    return -1;
  }
  if (!S_ISREG(opened.st_mode)) {
    *error = kNotRegularFile;
    return -1;
  }
  return fd.Release();
}

MappedFile::MappedFile(const std::string& path) {
  int error = 0;
  FileDescriptor fd(OpenRegularFile(path, &error));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return;
  size_ = static_cast<size_t>(st.st_size);
  if (size_ > 0) {
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) {
      size_ = 0;
      return;
    }
    data_ = data;
  }
  ok_ = true;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::string* cause) {
  out.clear();
  int error = 0;
  FileDescriptor fd(OpenRegularFile(path, &error));
  auto failed = [&](ReadStatus status) {
    out.clear();
    if (cause) *cause = FileErrorCause(error);
    return status;
  };
  if (fd.get() < 0) {
    if (error == ENOENT || error == ENOTDIR) return failed(ReadStatus::kMissing);
    return failed(error == kNotRegularFile ? ReadStatus::kNotAFile : ReadStatus::kFailed);
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return failed(ReadStatus::kFailed);
    }
    if (n == 0) return ReadStatus::kRead;
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace mervox::platform
