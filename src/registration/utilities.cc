// The small utility classes of the shared services, members in interface order.
#include "mervox/automation/registry.h"
#include "mervox/cipher.h"

MERVOX_REGISTER_CLASS(decrypt) {
  using mervox::decrypt;
  cls.Factory([] { return std::make_shared<decrypt>(); });
  cls.Method("fDecryptString", &decrypt::fDecryptString, {Arg("sCrypt")});
  cls.Method("fEncryptString", &decrypt::fEncryptString, {Arg("sCrypt")});
}

MERVOX_REGISTER_CLASS(OleDB) {
  using mervox::OleDB;
  cls.Factory([] { return std::make_shared<OleDB>(); });
  cls.Method(
      "fAssembleString", &OleDB::fAssembleString,
      {Arg("sServerName"), Arg("sUserID"), Arg("sPassword"), Arg("sDatabase"), Arg("bEncrypt")});
}
