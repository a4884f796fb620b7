// InIPrefs (ProgID mervox170100.InIPrefs): reads and writes keys of an
// initialisation file (sections of name=value lines, Windows-1252, CR LF) with
// the rules of the Windows profile functions: names compare without regard to
// case, blanks around names and values are trimmed, one pair of quotes around a
// value is removed, ";" starts a comment line, the first copy of a section or key
// wins. A file named without a "/" lies in the profile directory of the library
// settings. Every argument is passed by reference and only read. An object holds
// no state; writes to one file are serialised between processes and threads
// (a lock file beside it, NAME.lock), reads take no lock. A file that is a
// symbolic link is written where the link points.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"

namespace mervox {

class InIPrefs : public Object {
 public:
  std::string_view ClassName() const override { return "InIPrefs"; }

  // Writes lpKeyName=lpValue into the section, creating the file or the section,
  // replacing the key where it stands or adding it at the section's end. A CR, LF
  // or NUL in any argument, a section name with "]", or a key name with "=" or
  // beginning with "[" or ";" is refused with error 5 (such a line would read back
  // as something else). A file that cannot be written (read-only, no space,
  // permission, ...) raises 75 with the cause in its description; so does a path
  // that names a folder, FIFO or device, for every member.
  void ProfileSaveItem(std::string& lpSectionName, std::string& lpKeyName, std::string& lpValue,
                       std::string& inifile) const;
  // The value of the key, at most 2047 characters; defaultValue (cut the same way)
  // when the file, section or key is missing. Error 5 as for ProfileSaveItem
  // for CR, LF or NUL in the section, key or file name.
  std::string ProfileGetItem(std::string& lpSectionName, std::string& lpKeyName,
                             std::string& defaultValue, std::string& inifile) const;
  // Removes the key from the section; nothing when it is not there.
  void ProfileDeleteItem(std::string& lpSectionName, std::string& lpKeyName,
                         std::string& inifile) const;
  // Removes the section with all its keys; nothing when it is not there.
  void ProfileDeleteSection(std::string& lpSectionName, std::string& inifile) const;
};

}  // namespace mervox
