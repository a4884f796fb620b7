// The digest classes of the type library: cMD5, cSHA1, CSHA256.
#include "mervox/automation/registry.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

MERVOX_REGISTER_CLASS(cMD5) {
  cls.Factory([] { return std::make_shared<mervox::cMD5>(); });
  cls.Method("md5", &mervox::cMD5::md5, {Arg("sMessage")});
}

MERVOX_REGISTER_CLASS(cSHA1) {
  cls.Factory([] { return std::make_shared<mervox::cSHA1>(); });
  cls.Method("SHA1", &mervox::cSHA1::SHA1, {Arg("inMessage")});
}

MERVOX_REGISTER_CLASS(CSHA256) {
  cls.Factory([] { return std::make_shared<mervox::CSHA256>(); });
  cls.Method("SHA256", &mervox::CSHA256::SHA256, {Arg("sMessage")});
}
