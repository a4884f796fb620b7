// The keyed text encoder and the payment card check, members in interface order.
#include "mervox/automation/registry.h"
#include "mervox/digests/cccheck.h"
#include "mervox/digests/encoder.h"

MERVOX_REGISTER_CLASS(Encoder) {
  using mervox::Encoder;
  cls.Factory([] { return std::make_shared<Encoder>(); });
  cls.Method("fGetKeyMod", &Encoder::fGetKeyMod, {Arg("position"), Arg("key")});
  cls.Method("fMakeHex", &Encoder::fMakeHex, {Arg("str"), Arg("sKey")});
  cls.Method("fMakeStr", &Encoder::fMakeStr, {Arg("str"), Arg("sKey")});
  cls.Method("fSplitInfo", &Encoder::fSplitInfo, {Arg("str")});
  cls.Method("fZipInfo", &Encoder::fZipInfo, {Arg("str")});
  cls.Method("fEncrypt", &Encoder::fEncrypt, {Arg("str"), Arg("sKey")});
  cls.Method("fDecrypt", &Encoder::fDecrypt, {Arg("str"), Arg("sKey")});
}

MERVOX_REGISTER_CLASS(cccheck) {
  using mervox::cccheck;
  cls.Factory([] { return std::make_shared<cccheck>(); });
  cls.Method("fCheckCC", &cccheck::fCheckCC,
             {Arg("ccnumber"), Arg("cctype"), Arg("Exp_Month"), Arg("Exp_Year")});
}
