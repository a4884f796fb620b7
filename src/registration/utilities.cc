// The small utility classes of the shared services, members in interface order.
#include "mervox/automation/registry.h"
#include "mervox/cipher.h"
#include "mervox/codes.h"
#include "mervox/dll_info.h"
#include "mervox/ini_prefs.h"
#include "mervox/order_number.h"
#include "mervox/reg_ex.h"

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

MERVOX_REGISTER_CLASS(InIPrefs) {
  using mervox::InIPrefs;
  cls.Factory([] { return std::make_shared<InIPrefs>(); });
  cls.Method("ProfileSaveItem", &InIPrefs::ProfileSaveItem,
             {Arg("lpSectionName"), Arg("lpKeyName"), Arg("lpValue"), Arg("inifile")});
  cls.Method("ProfileGetItem", &InIPrefs::ProfileGetItem,
             {Arg("lpSectionName"), Arg("lpKeyName"), Arg("defaultValue"), Arg("inifile")});
  cls.Method("ProfileDeleteItem", &InIPrefs::ProfileDeleteItem,
             {Arg("lpSectionName"), Arg("lpKeyName"), Arg("inifile")});
  cls.Method("ProfileDeleteSection", &InIPrefs::ProfileDeleteSection,
             {Arg("lpSectionName"), Arg("inifile")});
}

MERVOX_REGISTER_CLASS(dllInfo) {
  using mervox::dllInfo;
  cls.Factory([] { return std::make_shared<dllInfo>(); });
  cls.Method("VersionInfo", &dllInfo::VersionInfo, {Arg("sObject")});
  cls.Method("DllPath", &dllInfo::DllPath, {Arg("sObject")});
}

MERVOX_REGISTER_CLASS(orderNumber) {
  using mervox::orderNumber;
  cls.Factory([] { return std::make_shared<orderNumber>(); });
  cls.Method("GetOrderId", &orderNumber::GetOrderId);
}

MERVOX_REGISTER_CLASS(RegEx) {
  using mervox::RegEx;
  cls.Factory([] { return std::make_shared<RegEx>(); });
  cls.Method("TestRegExp", &RegEx::TestRegExp, {Arg("sPattern"), Arg("sCheckMe")});
}

MERVOX_REGISTER_CLASS(Codes) {
  using mervox::Codes;
  cls.Factory([] { return std::make_shared<Codes>(); });
  cls.Method("GetCodes", &Codes::GetCodes);
  cls.Method("modCode", &Codes::modCode, {Arg("code")});
  cls.Method("GetNewCodes", &Codes::GetNewCodes);
}
