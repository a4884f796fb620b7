// The digest classes: text to bytes, bytes to the hexadecimal digest.
#include "digests/digest_core.h"
#include "digests/digest_text.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

namespace mervox {

std::string cMD5::md5(std::string& sMessage) const {
  std::string storage;
  return digests::Md5Hex(digests::internal::LowByteForm(sMessage, storage));
}

std::string cSHA1::SHA1(std::string& inMessage) const {
  std::string storage;
  std::string digest = digests::Sha1Hex(digests::internal::AnsiForm(inMessage, storage));
  // Emptied only once the digest is there, so a failure leaves the text in place.
  inMessage.clear();
  return digest;
}

std::string CSHA256::SHA256(std::string& sMessage) const {
  std::string storage;
  return digests::Sha256Hex(digests::internal::LowByteForm(sMessage, storage));
}

}  // namespace mervox
