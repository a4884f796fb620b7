// Zip packages through libzip, read from and written to memory buffers; the
// file itself is read in one go and written through a temporary file.
#include "docs/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "docs/docs_error.h"
#include "platform/files.h"

namespace mervox::docs {
namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The whole file, or the error that reading it gives.
std::string ReadFileBytes(const std::string& path) {
  if (path.empty()) Fail(kDocErrFileNotFound, "No template file was given");
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      Fail(kDocErrFileNotFound, "The template " + Quoted(path) + " does not exist");
    }
    Fail(kDocErrFileAccess, "The template " + Quoted(path) + " cannot be read: " + strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    Fail(kDocErrFileAccess, "The template " + Quoted(path) + " is not a file");
  }
  // Opened without blocking: what the name turns into after the check above
  // (a FIFO, a device) must not hang the process.
  int open_error = 0;
  int fd = platform::OpenRegularFile(path, &open_error);
  if (fd < 0) {
    Fail(kDocErrFileAccess, "The template " + Quoted(path) +
                                (open_error == platform::kNotRegularFile
                                     ? " is not a file"
                                     : " cannot be read: " + platform::FileErrorCause(open_error)));
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      close(fd);
      Fail(kDocErrFileAccess,
           "The template " + Quoted(path) + " cannot be read: " + strerror(error));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void NotAPackage(const std::string& path) {
  Fail(kDocErrBadFormat, "The file " + Quoted(path) + " is not a WordprocessingML document");
}

}  // namespace

Package Package::Read(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) NotAPackage(path);
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source);
    NotAPackage(path);
  }
  Package package;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
      NotAPackage(path);
    }
    std::string name = stat.name;
    if (name.empty() || name.back() == '/') continue;  // a folder entry
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) NotAPackage(path);  // encrypted, or an unknown compression
    std::string data(static_cast<size_t>(stat.size), '\0');
    zip_int64_t got = data.empty() ? 0 : zip_fread(file.get(), data.data(), data.size());
    if (got != static_cast<zip_int64_t>(data.size())) NotAPackage(path);
    package.parts_.emplace_back(std::move(name), std::move(data));
  }
  return package;
}

const std::string* Package::Find(std::string_view name) const {
  for (const auto& [part, bytes] : parts_) {
    if (part == name) return &bytes;
  }
  return nullptr;
}

void Package::Set(std::string_view name, std::string bytes) {
  for (auto& [part, data] : parts_) {
    if (part == name) {
      data = std::move(bytes);
      return;
    }
  }
  parts_.emplace_back(std::string(name), std::move(bytes));
}

void Package::Remove(std::string_view name) {
  std::erase_if(parts_, [&](const auto& part) { return part.first == name; });
}

std::vector<std::string> Package::Names() const {
  std::vector<std::string> names;
  for (const auto& part : parts_) names.push_back(part.first);
  return names;
}

void Package::Write(const std::string& path) const {
  const std::string what = "The document cannot be saved as " + Quoted(path);
  if (path.empty()) Fail(kDocErrFileAccess, "No file name was given to save the document as");
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    Fail(kDocErrFileAccess, what + ": it is a folder");
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (stat(folder.c_str(), &info) != 0 ? errno == ENOENT || errno == ENOTDIR
                                       : !S_ISDIR(info.st_mode)) {
    Fail(kDocErrPathNotFound, what + ": the folder does not exist");
  }

  // The archive is built in memory first; the content types part goes first,
  // as packaging tools expect.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) Fail(kDocErrFileAccess, what + ": out of memory");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  auto drop_buffer = [&] { zip_source_free(buffer); };
  if (!archive) {
    drop_buffer();
    Fail(kDocErrFileAccess, what + ": the archive cannot be made");
  }
  zip_source_keep(buffer);  // the bytes stay readable after zip_close
  std::vector<const std::pair<std::string, std::string>*> order;
  for (const auto& part : parts_) order.push_back(&part);
  std::stable_partition(order.begin(), order.end(),
                        [](const auto* part) { return part->first == "[Content_Types].xml"; });
  for (const auto* part : order) {
    zip_source_t* data = zip_source_buffer(archive, part->second.data(), part->second.size(), 0);
    if (!data || zip_file_add(archive, part->first.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
      if (data) zip_source_free(data);
      zip_discard(archive);
      drop_buffer();
      Fail(kDocErrFileAccess, what + ": the archive cannot be made");
    }
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    drop_buffer();
    Fail(kDocErrFileAccess, what + ": the archive cannot be made");
  }
  std::string bytes;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(static_cast<size_t>(stat.size));
    zip_int64_t got = bytes.empty() ? 0 : zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (got != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
  }
  drop_buffer();
  if (bytes.empty()) Fail(kDocErrFileAccess, what + ": the archive cannot be made");

  // The shared atomic replacement: a new file follows the umask, a replaced
  // one keeps its mode, a link keeps pointing at the file, a read-only file is
  // refused, and a failure says its cause.
  try {
    platform::ReplaceFile(path, bytes);
  } catch (const platform::FileAccessError& error) {
    Fail(kDocErrFileAccess, what + ": " + error.cause());
  }
}

}  // namespace mervox::docs
