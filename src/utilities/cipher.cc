// The string cipher under the setting CipherKey, and the connection-string builder.
#include "mervox/cipher.h"

#include <string>

#include "mervox/error.h"
#include "mervox/library_settings.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// Positions are 16-bit: a longer text overflows.
constexpr size_t kMaxUnits = 32767;

// Each character's code plus (sign 1) or less (sign -1) the code of the key
// character at its position, the key repeated; no wrap-around.
std::string Cipher(const std::string& text, int sign) {
  const std::string key = text::ToWindows1252(CurrentSettings()->cipher_key);
  if (key.empty()) throw AutomationError(kErrInvalidArgument, "The setting CipherKey is empty");
  const std::string codes = text::ToWindows1252(text);
  if (codes.size() > kMaxUnits) Raise(kErrOverflow);
  std::string out(codes.size(), '\0');
  for (size_t i = 0; i < codes.size(); ++i) {
    int code = static_cast<unsigned char>(codes[i]) +
               sign * static_cast<unsigned char>(key[i % key.size()]);
    if (code < 0 || code > 255) Raise(kErrInvalidArgument);
    out[i] = static_cast<char>(code);
  }
  return text::FromWindows1252(out);
}

}  // namespace

Variant decrypt::fDecryptString(std::string& sCrypt) const {
  // The key is checked first, as building the key stream comes before the test for "".
  std::string plain = Cipher(sCrypt, -1);
  if (sCrypt.empty()) return Variant(false);
  return Variant(std::move(plain));
}

Variant decrypt::fEncryptString(std::string& sCrypt) const {
  std::string code = Cipher(sCrypt, 1);
  if (sCrypt.empty()) return Variant();
  return Variant(std::move(code));
}

Variant OleDB::fAssembleString(std::string& sServerName, std::string& sUserID,
                               std::string& sPassword, std::string& sDatabase,
                               bool& bEncrypt) const {
  if (bEncrypt && !sPassword.empty()) sPassword = Cipher(sPassword, -1);
  return Variant("Driver=SQL Server;server=" + sServerName + ";uid=" + sUserID +
                 ";pwd=" + sPassword + ";database=" + sDatabase + ";");
}

}  // namespace mervox
