// Feeds arbitrary text to the initialisation-file parser, then looks up, writes
// and removes a key named by the input and prints the document again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mervox/text.h"
#include "platform/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text =
      mervox::text::MakeValidUtf8(std::string(reinterpret_cast<const char*>(data), size));
  mervox::platform::IniDocument doc = mervox::platform::IniDocument::Parse(text);
  const std::string name = text.substr(0, text.size() % 7);
  doc.Get(name, name);
  doc.Set(name, "key", text.substr(0, 16));
  doc.RemoveKey("key", name);
  doc.RemoveSection(name);
  mervox::platform::IniDocument::Parse(doc.Text());
  return 0;
}
