// The module `GUIDGenerator`: new GUIDs in their text form. A GUID is 16 bytes
// of the library's random source (mervox::CurrentRandom(), the OS random source
// unless a test replaced it) with the version-4 and variant bits set. Safe to
// call from any thread that may use the random source.
#pragma once

#include <string>

namespace mervox::GUIDGenerator {

// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal),
// with every character that occurs in stripChars removed; "{}" leaves the 36
// characters. Fails with the random source's AutomationError.
std::string NewGuidString(const std::string& stripChars);

}  // namespace mervox::GUIDGenerator
