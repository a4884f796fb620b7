// Zip packages through libzip: read from the file in chunks, each part
// counted as it inflates; written to a memory buffer and then through a
// temporary file.
#include "docs/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "docs/docs_error.h"
#include "mervox/text.h"
#include "platform/files.h"

namespace mervox::docs {
namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Opens the template for reading and returns the descriptor, or raises the
// error that opening it gives.
int OpenTemplate(const std::string& path) {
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
  return fd;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void NotAPackage(const std::string& path, const std::string& why = "") {
  Fail(kDocErrBadFormat, "The file " + Quoted(path) + " is not a WordprocessingML document" +
                             (why.empty() ? "" : " (" + why + ")"));
}

[[noreturn]] void TooLarge(const std::string& path, const std::string& what) {
  Fail(kDocErrBadFormat, "The template " + Quoted(path) + " is too large: " + what);
}

std::string MiB(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Why an entry name cannot name a part, or "" when it can: a part name is a
// relative path inside the package.
std::string BadEntryName(const std::string& name) {
  if (name[0] == '/' || name[0] == '\\') return "it starts with a slash";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return "it starts with a drive letter";
  }
  for (size_t begin = 0; begin <= name.size();) {
    size_t end = name.find_first_of("/\\", begin);
    if (end == std::string::npos) end = name.size();
    if (name.compare(begin, end - begin, "..") == 0) return "it climbs out with \"..\"";
    begin = end + 1;
  }
  return "";
}

enum class EntryRead { kRead, kDamaged, kTooLarge };

// Reads the open entry to its end in chunks, counting what it inflates to:
// no more than limit bytes are ever held.
EntryRead ReadEntry(zip_file_t* file, uint64_t limit, std::string& data) {
  char chunk[65536];
  for (;;) {
    zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
    if (got < 0) return EntryRead::kDamaged;  // also a wrong checksum
    if (got == 0) return EntryRead::kRead;
    if (data.size() + static_cast<uint64_t>(got) > limit) return EntryRead::kTooLarge;
    data.append(chunk, static_cast<size_t>(got));
  }
}

// Part names compare without regard to ASCII case, as the packaging format
// compares them.
std::string FoldedName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

Package Package::Read(const std::string& path) {
  int fd = OpenTemplate(path);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    Fail(kDocErrFileAccess, "The template " + Quoted(path) + " cannot be read: " + strerror(error));
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
    close(fd);
    TooLarge(path, "the file is larger than " + MiB(kMaxFileBytes));
  }
  // libzip reads the file through the stream as it needs it, and closes it.
  FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    Fail(kDocErrFileAccess, "The template " + Quoted(path) + " cannot be read: out of memory");
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
  if (!source) {
    zip_error_fini(&error);
    fclose(stream);
    NotAPackage(path);
  }
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source);
    NotAPackage(path);
  }
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count > kMaxEntries) {
    TooLarge(path, "it holds more than " + std::to_string(kMaxEntries) + " entries");
  }

  Package package;
  std::set<std::string> seen;  // part names without regard to case
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
      NotAPackage(path);
    }
    std::string name = stat.name;
    if (name.empty() || name.back() == '/') continue;  // a folder entry
    const std::string quoted_name = "\"" + text::MakeValidUtf8(name) + "\"";
    if (std::string why = BadEntryName(name); !why.empty()) {
      NotAPackage(path, "the entry name " + quoted_name + " is not a part name: " + why);
    }
    if (!seen.insert(FoldedName(name)).second) {
      NotAPackage(path, "it holds the part " + quoted_name + " twice");
    }
    // What the entry declares is only a first check; what it inflates to counts.
    const uint64_t limit = std::min<uint64_t>(kMaxPartBytes, kMaxPackageBytes - total);
    auto too_large = [&] {
      TooLarge(path, limit == kMaxPartBytes
                         ? "its part " + quoted_name + " is larger than " + MiB(kMaxPartBytes)
                         : "its parts hold more than " + MiB(kMaxPackageBytes));
    };
    if (stat.size > limit) too_large();
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) {
      NotAPackage(path, "its part " + quoted_name +
                            " is encrypted or compressed in a way that is not supported");
    }
    std::string data;
    data.reserve(static_cast<size_t>(stat.size));
    EntryRead read = ReadEntry(file.get(), limit, data);
    if (read == EntryRead::kTooLarge) too_large();
    if (read == EntryRead::kDamaged || data.size() != stat.size) {
      NotAPackage(path, "its part " + quoted_name + " is damaged");
    }
    total += data.size();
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

void Package::Write(const std::string& path, const Parts& changed) const {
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
  // Parts are written from where they are held, never copied first.
  std::vector<const std::pair<std::string, std::string>*> order;
  for (const auto& part : parts_) {
    auto replaced = std::find_if(changed.begin(), changed.end(),
                                 [&](const auto& change) { return change.first == part.first; });
    order.push_back(replaced == changed.end() ? &part : &*replaced);
  }
  for (const auto& change : changed) {
    if (!Find(change.first)) order.push_back(&change);
  }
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
