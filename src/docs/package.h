// Package: the parts of an Open Packaging (zip) file held in memory, in the
// order the file had them. Read takes every part at once, so the file may
// change or go afterwards; it holds no more than the limits below, counted as
// the parts inflate (what the zip headers declare is not trusted). Write
// builds the new file beside the target and renames it over the target, so a
// failed save leaves nothing half-written. A Package is plain data used by
// one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mervox::docs {

// The limits of what Read takes in.
inline constexpr uint64_t kMaxFileBytes = uint64_t{32} << 20;      // the file itself
inline constexpr uint64_t kMaxPartBytes = uint64_t{64} << 20;      // a part, inflated
inline constexpr uint64_t kMaxPackageBytes = uint64_t{256} << 20;  // all parts, inflated
inline constexpr int64_t kMaxEntries = 10000;                      // zip entries

class Package {
 public:
  // The parts of the zip file at path (folder entries left out). A missing
  // file raises 53, an unreadable one (or a folder) 75. A file that is not a
  // zip archive, is damaged, passes a limit above, or holds an entry whose
  // name is no part name (a leading slash or drive letter, a ".." segment) or
  // a part twice (names compared without regard to ASCII case) raises 321;
  // the description names the file and says why.
  static Package Read(const std::string& path);

  // The part's bytes, or nullptr when the package has no such part. Names are
  // zip entry names ("word/document.xml"), compared exactly.
  const std::string* Find(std::string_view name) const;
  // Replaces or adds a part (a new one goes last).
  void Set(std::string_view name, std::string bytes);
  void Remove(std::string_view name);
  std::vector<std::string> Names() const;

  using Parts = std::vector<std::pair<std::string, std::string>>;

  // Writes the package as a zip file at path, replacing an existing file,
  // with the parts of changed in place of its own of those names (a new one
  // goes last). A folder at path, a missing folder or a failed write raise 75
  // (76 for a missing folder) and leave path as it was.
  void Write(const std::string& path, const Parts& changed = {}) const;

 private:
  Parts parts_;
};

}  // namespace mervox::docs
