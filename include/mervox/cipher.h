// The string cipher and the connection-string builder. decrypt (ProgID
// mervox170100.decrypt) adds or subtracts, character by character, the
// Windows-1252 code of the setting CipherKey repeated along the text; OleDB
// (mervox170100.OleDB) builds a SQL Server connection string and can first
// decipher its password with the same cipher. This keeps a password out of plain
// sight; it is obfuscation, not protection. Neither class keeps state; use an
// object on one thread at a time.
#pragma once

#include <string>
#include <string_view>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class decrypt : public Object {
 public:
  std::string_view ClassName() const override { return "decrypt"; }

  // The deciphered text (each code less the key's), or Boolean False for "".
  // A code below 0: error 5; an empty CipherKey: error 5; more than 32767
  // characters: error 6. sCrypt is only read.
  Variant fDecryptString(std::string& sCrypt) const;
  // The enciphered text (each code plus the key's), or Empty for "". A code above
  // 255: error 5 (no wrap-around); other errors as fDecryptString.
  Variant fEncryptString(std::string& sCrypt) const;
};

class OleDB : public Object {
 public:
  std::string_view ClassName() const override { return "OleDB"; }

  // "Driver=SQL Server;server=S;uid=U;pwd=P;database=D;" with the values as they
  // are. With bEncrypt True a non-empty sPassword is first deciphered and the
  // plain password written back into it; when deciphering fails (as
  // fDecryptString) the error is raised and sPassword stays as it was. The other
  // arguments are only read.
  Variant fAssembleString(std::string& sServerName, std::string& sUserID, std::string& sPassword,
                          std::string& sDatabase, bool& bEncrypt) const;
};

}  // namespace mervox
