// OpenSSL's digests of raw bytes, as the reference for the digest tests.
#pragma once

#include <openssl/evp.h>

#include <cctype>
#include <string>
#include <string_view>

namespace mervox::digests::reference {

// Hashes raw bytes with OpenSSL's one-shot EVP_Digest and writes the result as hexadecimal,
// lower-case unless asked otherwise; the named wrappers below fix the algorithm and the case for
// each digest.
inline std::string OpensslHex(const EVP_MD* md, std::string_view bytes, bool upper = false) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // "error" holds letters that are no hexadecimal digits, so it can never equal a digest and a
  // failure here shows as a mismatch.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, md, nullptr) != 1) return "error";
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += digits[digest[i] >> 4];
    out += digits[digest[i] & 0x0F];
  }
  return out;
}

inline std::string RefMd5(std::string_view bytes) { return OpensslHex(EVP_md5(), bytes); }
// Upper-case, as cSHA1 writes its digest.
inline std::string RefSha1(std::string_view bytes) { return OpensslHex(EVP_sha1(), bytes, true); }
inline std::string RefSha256(std::string_view bytes) { return OpensslHex(EVP_sha256(), bytes); }

}  // namespace mervox::digests::reference
