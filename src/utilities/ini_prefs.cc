// InIPrefs over the platform's profile functions.
#include "mervox/ini_prefs.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "mervox/error.h"
#include "platform/ini_document.h"
#include "platform/profile.h"

namespace mervox {
namespace {

// The buffer the value is read into, as the profile function fills it.
constexpr size_t kBufferSize = 2048;

// CR, LF and NUL would end a line (or the file name) early: the rest would land
// somewhere the caller did not ask for.
void RefuseLineBreaks(std::initializer_list<const std::string*> texts) {
  for (const std::string* t : texts) {
    if (t->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      Raise(kErrInvalidArgument);
    }
  }
}

// Names that would not read back as the section or key that was written.
void RefuseMisreadNames(const std::string& section, const std::string& key) {
  const std::string name = platform::TrimBlanks(key);
  if (section.find(']') != std::string::npos || key.find('=') != std::string::npos ||
      (!name.empty() && (name.front() == '[' || name.front() == ';'))) {
    Raise(kErrInvalidArgument);
  }
}

}  // namespace

void InIPrefs::ProfileSaveItem(std::string& lpSectionName, std::string& lpKeyName,
                               std::string& lpValue, std::string& inifile) const {
  RefuseLineBreaks({&lpSectionName, &lpKeyName, &lpValue, &inifile});
  RefuseMisreadNames(lpSectionName, lpKeyName);
  platform::WriteProfileString(lpSectionName, lpKeyName, lpValue, inifile);
}

std::string InIPrefs::ProfileGetItem(std::string& lpSectionName, std::string& lpKeyName,
                                     std::string& defaultValue, std::string& inifile) const {
  RefuseLineBreaks({&lpSectionName, &lpKeyName, &inifile});
  std::string value =
      platform::GetProfileString(lpSectionName, lpKeyName, defaultValue, kBufferSize, inifile);
  if (!value.empty() && value.back() == '\0') value.pop_back();
  return value;
}

void InIPrefs::ProfileDeleteItem(std::string& lpSectionName, std::string& lpKeyName,
                                 std::string& inifile) const {
  RefuseLineBreaks({&lpSectionName, &lpKeyName, &inifile});
  platform::DeleteProfileKey(lpSectionName, lpKeyName, inifile);
}

void InIPrefs::ProfileDeleteSection(std::string& lpSectionName, std::string& inifile) const {
  RefuseLineBreaks({&lpSectionName, &inifile});
  platform::DeleteProfileSection(lpSectionName, inifile);
}

}  // namespace mervox
