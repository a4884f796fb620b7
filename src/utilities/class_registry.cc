// The registry stand-in over the library's own classes and the registry file.
#include "utilities/class_registry.h"

#include <cstdio>

#include "digests/digest_core.h"
#include "mervox/automation/registry.h"
#include "mervox/env.h"
#include "mervox/library_settings.h"
#include "mervox/text.h"
#include "platform/files.h"
#include "platform/loaded_library.h"

namespace mervox::platform {
namespace {

// The name space of the library's class identifiers (UUID version 5).
constexpr unsigned char kClassIdNamespace[16] = {0x6f, 0x1c, 0x2a, 0x3e, 0x8b, 0x4d, 0x4e, 0x57,
                                                 0x9a, 0x10, 0x3c, 0x2d, 0x5e, 0x7f, 0x9b, 0x21};

constexpr std::string_view kProgIdKeyEnd = "\\CLSID";
constexpr std::string_view kClsidKey = "CLSID\\";
constexpr std::string_view kInprocKeyEnd = "\\InprocServer32";

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && text::EqualsNoCase(s.substr(s.size() - end.size()), end);
}

bool StartsWithNoCase(std::string_view s, std::string_view start) {
  return s.size() >= start.size() && text::EqualsNoCase(s.substr(0, start.size()), start);
}

// The creatable class of the library that name names, or "".
std::string OwnClassNamed(std::string_view name) {
  const automation::ClassInfo* info = automation::FindClass(name);
  return info && info->factory ? info->name : "";
}

// The default value of a key the library registers itself, or nullopt.
std::optional<std::string> OwnValue(std::string_view path) {
  const std::string_view progid_key = automation::WithoutProgIdPrefix(path);
  if (progid_key.size() != path.size() && EndsWithNoCase(progid_key, kProgIdKeyEnd)) {
    std::string name =
        OwnClassNamed(progid_key.substr(0, progid_key.size() - kProgIdKeyEnd.size()));
    if (!name.empty()) return OwnClassId(name);
  }
  if (StartsWithNoCase(path, kClsidKey) && EndsWithNoCase(path, kInprocKeyEnd)) {
    std::string_view id =
        path.substr(kClsidKey.size(), path.size() - kClsidKey.size() - kInprocKeyEnd.size());
    for (const std::string& name : automation::ClassNames()) {
      if (!OwnClassNamed(name).empty() && text::EqualsNoCase(OwnClassId(name), id)) {
        return LoadedLibraryPath();
      }
    }
  }
  return std::nullopt;
}

}  // namespace

ClassesRoot ClassesRoot::Load() {
  ClassesRoot root;
  const std::string path = CurrentSettings()->registry_file;
  std::string bytes, cause;
  switch (ReadWholeFile(path, bytes, &cause)) {
    case ReadStatus::kRead:
      root.file_ = IniDocument::Parse(text::MakeValidUtf8(bytes));
      break;
    case ReadStatus::kMissing:
      break;
    case ReadStatus::kNotAFile:
    case ReadStatus::kFailed:
      // dllInfo answers "" for what the file would have named; the site's
      // administrator learns why from the log.
      Log("mervox registry file", "The registry file \"" + path + "\" cannot be read: " + cause +
                                      "; only the library's own classes are known");
      break;
  }
  return root;
}

std::optional<std::string> ClassesRoot::Value(std::string_view path, std::string_view name) const {
  if (name.empty()) {
    if (std::optional<std::string> own = OwnValue(path)) return own;
  }
  return file_.Get(path, name.empty() ? "@" : name);
}

std::string OwnClassId(std::string_view class_name) {
  std::string input(reinterpret_cast<const char*>(kClassIdNamespace), sizeof kClassIdNamespace);
  input += automation::kProgIdPrefix;
  input += class_name;
  unsigned char hash[digests::kSha1Size];
  digests::Sha1(input, hash);
  hash[6] = static_cast<unsigned char>((hash[6] & 0x0F) | 0x50);  // version 5
  hash[8] = static_cast<unsigned char>((hash[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char out[39];
  std::snprintf(out, sizeof out,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", hash[0],
                hash[1], hash[2], hash[3], hash[4], hash[5], hash[6], hash[7], hash[8], hash[9],
                hash[10], hash[11], hash[12], hash[13], hash[14], hash[15]);
  return out;
}

}  // namespace mervox::platform
