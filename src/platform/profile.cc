// Initialisation files on disk under the profile rules.
#include "platform/profile.h"

#include <functional>
#include <mutex>

#include "mervox/library_settings.h"
#include "mervox/text.h"
#include "platform/files.h"
#include "platform/ini_document.h"

namespace mervox::platform {
namespace {

// A name or value as the narrow profile functions see it: through the code page,
// so a character it lacks is the "?" that the file holds for it.
std::string Narrow(std::string_view s) { return text::FromWindows1252(text::ToWindows1252(s)); }

std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

// The document in the file: empty when it is missing (or unreadable, for a
// read). Something that is not a regular file is refused: reading it could
// block for ever or never end.
IniDocument Load(const std::string& path) {
  std::string bytes, cause;
  if (ReadWholeFile(path, bytes, &cause) == ReadStatus::kNotAFile) {
    throw FileAccessError(path, cause, "read");
  }
  return IniDocument::Parse(text::FromWindows1252(bytes));
}

// Runs change on the file's document and writes it back when change says so.
// The file is read, changed and replaced under its update lock, so writers in
// other processes (and threads) never lose each other's changes.
void Change(const std::string& file, bool create, const std::function<bool(IniDocument&)>& change) {
  const std::string path = ProfilePath(file);
  std::lock_guard<std::mutex> lock(WriteMutex());
  const std::string target = SaveTarget(path);
  UpdateLock update(target);
  std::string bytes, cause;
  const ReadStatus status = ReadWholeFile(target, bytes, &cause);
  if (status == ReadStatus::kFailed || status == ReadStatus::kNotAFile) {
    throw FileAccessError(path, cause, "read");  // never rewrite what we could not read
  }
  if (status == ReadStatus::kMissing && !create) return;
  IniDocument doc = IniDocument::Parse(text::FromWindows1252(bytes));
  if (change(doc)) ReplaceFile(target, text::ToWindows1252(doc.Text()));
}

}  // namespace

std::string ProfilePath(const std::string& file) {
  if (file.find('/') != std::string::npos) return file;
  std::string dir = CurrentSettings()->profile_directory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + file;
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view default_value, size_t size, const std::string& file) {
  if (size == 0) return "";
  const std::optional<std::string> found =
      Load(ProfilePath(file)).Get(Narrow(section), Narrow(key));
  const std::string ansi = text::ToWindows1252(found ? *found : std::string(default_value));
  return text::FromWindows1252(std::string_view(ansi).substr(0, size - 1));
}

void WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file) {
  Change(file, /*create=*/true, [&](IniDocument& doc) {
    doc.Set(Narrow(section), Narrow(key), Narrow(value));
    return true;
  });
}

void DeleteProfileKey(std::string_view section, std::string_view key, const std::string& file) {
  Change(file, /*create=*/false,
         [&](IniDocument& doc) { return doc.RemoveKey(Narrow(section), Narrow(key)); });
}

void DeleteProfileSection(std::string_view section, const std::string& file) {
  Change(file, /*create=*/false,
         [&](IniDocument& doc) { return doc.RemoveSection(Narrow(section)); });
}

}  // namespace mervox::platform
