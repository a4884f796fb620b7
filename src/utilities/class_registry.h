// The registry stand-in: the keys under the classes root that tell where a
// component lives (ProgID\CLSID -> CLSID\{...}\InprocServer32 or LocalServer32).
// Key paths use "\" and compare without regard to case; each key has named
// values, "" naming its default value. The library's own creatable classes are
// registered in it with the path of the loaded library; the registry file of
// the settings adds other components:
//
//   [Acme.Widget\CLSID]
//   @={0A1B2C3D-0000-0000-0000-000000000001}
//   [CLSID\{0A1B2C3D-0000-0000-0000-000000000001}\InprocServer32]
//   @=/opt/acme/libwidget.so
//
// (an initialisation file in UTF-8: one section per key, "@" for the default
// value). The library's own registrations win over the file's. A ClassesRoot is
// plain data; Load() is thread-safe.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_document.h"

namespace mervox::platform {

class ClassesRoot {
 public:
  // The library's own classes and the registry file of the settings as it is
  // now (a missing or unreadable file adds nothing; one that exists but cannot
  // be read, a FIFO or folder among them, is logged with its cause).
  static ClassesRoot Load();

  // The value name ("" for the default) of the key at path, or nullopt when the
  // key or the value is missing.
  std::optional<std::string> Value(std::string_view path, std::string_view name) const;

 private:
  IniDocument file_;
};

// The class identifier the library gives its class class_name: a name-based
// UUID in braces and upper case, the same on every machine and run.
std::string OwnClassId(std::string_view class_name);

}  // namespace mervox::platform
