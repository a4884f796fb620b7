// Whole-file reads and atomic replacement.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "mervox/env.h"
#include "mervox/error.h"

namespace mervox::platform {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string RandomSuffix() {
  uint8_t bytes[6];
  CurrentRandom().Fill(bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace

MappedFile::MappedFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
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

void RaiseFileAccessError() { throw AutomationError(75, "Path/File access error"); }

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return ReadStatus::kFailed;
    }
    if (n == 0) return ReadStatus::kRead;
    out.append(buffer, static_cast<size_t>(n));
  }
}

void ReplaceFile(const std::string& path, const std::string& bytes) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) RaiseFileAccessError();
  std::string temp;
  int opened = -1;
  for (int attempt = 0; attempt < 10 && opened < 0; ++attempt) {
    temp = path + ".tmp-" + RandomSuffix();
    opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (opened < 0 && errno != EEXIST) RaiseFileAccessError();
  }
  if (opened < 0) RaiseFileAccessError();
  Fd fd(opened);
  bool ok = WriteAll(fd.get(), bytes) &&
            (!exists || ::fchmod(fd.get(), existing.st_mode & 07777) == 0) &&
            ::fsync(fd.get()) == 0;
  ok = ::close(fd.Release()) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    RaiseFileAccessError();
  }
}

}  // namespace mervox::platform
