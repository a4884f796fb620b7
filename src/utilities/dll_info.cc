// dllInfo over the registry stand-in and the version reader.
#include "mervox/dll_info.h"

#include <optional>

#include "mervox/text.h"
#include "platform/version_reader.h"
#include "utilities/class_registry.h"

namespace mervox {
namespace {

// The buffer a registry value is read into, its terminating NUL included.
constexpr size_t kRegistryBuffer = 1024;

}  // namespace

std::string dllInfo::VersionInfo(std::string& sObject) const {
  return GetFileVersion(GetProgIdServer(sObject));
}

std::string dllInfo::DllPath(std::string& sObject) const { return GetProgIdServer(sObject); }

std::string dllInfo::GetProgIdServer(const std::string& progid) const {
  const platform::ClassesRoot root = platform::ClassesRoot::Load();
  const std::string clsid = ReadRegistryString(progid + "\\CLSID", "", root);
  if (clsid.empty()) return "";
  bool found = false;
  return GetClsidServerPath(root, clsid, found);
}

std::string dllInfo::GetClsidServerPath(const platform::ClassesRoot& root, const std::string& clsid,
                                        bool& found) const {
  std::string path;
  found = false;
  for (const char* server : {"\\InprocServer32", "\\LocalServer32"}) {
    std::string registered = ReadRegistryString("CLSID\\" + clsid + server, "", root);
    if (!registered.empty()) {
      path = registered;  // so the local server, read last, wins
      found = true;
    }
  }
  return path;
}

std::string dllInfo::ReadRegistryString(const std::string& sub_key, const std::string& value_name,
                                        const platform::ClassesRoot& root) const {
  std::optional<std::string> value = root.Value(sub_key, value_name);
  if (!value || text::ToWindows1252(*value).size() + 1 > kRegistryBuffer) return "";
  return *value;
}

std::string dllInfo::GetFileVersion(const std::string& path) const {
  if (path.empty()) return "";
  return platform::FileVersion(path);
}

}  // namespace mervox
