// dllInfo (ProgID mervox170100.dllInfo): where a component is installed and
// which file version it has, from its ProgID. It follows the registry stand-in
// from the ProgID to the class identifier and the server file, and reads the
// file's version resource (utilities/class_registry.h, platform/version_reader.h).
// The library's own classes name the loaded library and its version. An object
// holds no state; use it on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox::platform {
class ClassesRoot;
}

namespace mervox {

class dllInfo : public Object {
 public:
  std::string_view ClassName() const override { return "dllInfo"; }

  // The FileVersion of the component's server file, or "" when the ProgID is not
  // registered or the file cannot be read or has no version. sObject is only read.
  std::string VersionInfo(std::string& sObject) const;
  // The server file as registered (a local server wins over an in-process one;
  // arguments and quotes stay in it), or "". sObject is only read.
  std::string DllPath(std::string& sObject) const;

 private:
  std::string GetProgIdServer(const std::string& progid) const;
  // The server path of a class identifier; found tells whether there was one.
  std::string GetClsidServerPath(const platform::ClassesRoot& root, const std::string& clsid,
                                 bool& found) const;
  // A value as the registry gives it into a 1024-byte buffer: "" when the key or
  // value is missing or does not fit.
  std::string ReadRegistryString(const std::string& sub_key, const std::string& value_name,
                                 const platform::ClassesRoot& root) const;
  std::string GetFileVersion(const std::string& path) const;
};

}  // namespace mervox
