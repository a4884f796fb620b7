// The digest classes: text to bytes on the way into the digest, bytes to the
// hexadecimal digest.
#include "digests/digest_core.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

namespace mervox {

std::string cMD5::md5(std::string& sMessage) const { return digests::Md5TextHex(sMessage); }

std::string cSHA1::SHA1(std::string& inMessage) const {
  std::string digest = digests::Sha1TextHex(inMessage);
  // Emptied only once the digest is there, so a failure leaves the text in place.
  inMessage.clear();
  return digest;
}

std::string CSHA256::SHA256(std::string& sMessage) const {
  return digests::Sha256TextHex(sMessage);
}

}  // namespace mervox
