// Feeds arbitrary text to the VB conversions and the text helpers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mervox/error.h"
#include "mervox/text.h"
#include "mervox/variant.h"

namespace {

// Runs one conversion; false when it raised an AutomationError (anything else escapes).
template <typename F>
bool Try(F convert) {
  try {
    convert();
    return true;
  } catch (const mervox::AutomationError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace text = mervox::text;
  std::string bytes(reinterpret_cast<const char*>(data), size);

  const mervox::Variant value(bytes);
  Try([&] { mervox::CDate(value); });
  bool is_double = Try([&] { mervox::CDbl(value); });
  Try([&] { mervox::CLng(value); });
  Try([&] { mervox::CBool(value); });
  // IsNumeric answers whether CDbl takes the text.
  if (mervox::IsNumeric(value) != is_double) std::abort();

  // Valid UTF-8 survives the trip through UTF-16 unchanged.
  std::string valid = text::MakeValidUtf8(bytes);
  if (!text::IsValidUtf8(valid)) std::abort();
  if (text::ToUtf8(text::ToUtf16(valid)) != valid) std::abort();

  if (!text::IsValidUtf8(text::UCase(valid))) std::abort();
  if (!text::IsValidUtf8(text::LCase(valid))) std::abort();

  // Every byte is a character of the code page, and back.
  std::string decoded = text::FromWindows1252(bytes);
  if (!text::IsValidUtf8(decoded)) std::abort();
  if (text::ToWindows1252(decoded) != bytes) std::abort();
  text::ToWindows1252(valid);
  return 0;
}
