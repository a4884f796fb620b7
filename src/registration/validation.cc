// Type library: FormValidator and the module GUIDGenerator, members in interface order.
#include "mervox/automation/registry.h"
#include "mervox/form_validator.h"
#include "mervox/guid_generator.h"
#include "mervox/web/scripting_context.h"

using mervox::FormValidator;

MERVOX_REGISTER_CLASS(FormValidator) {
  cls.Factory([] { return std::make_shared<FormValidator>(); });
  cls.Property("sFormGuid", &FormValidator::sFormGuid);
  cls.Property("bAcceptNoSecurita", &FormValidator::bAcceptNoSecurita);
  // The context is by reference in the interface; the method never writes it.
  cls.Method("OnStartPage",
             [](FormValidator& v, std::shared_ptr<mervox::web::ScriptingContext>& context) {
               v.OnStartPage(context);
             },
             {Arg("PassedScriptingContext")});
  cls.Method("Class_Initialize", &FormValidator::Class_Initialize);
  cls.Method("Connection", &FormValidator::Connection, {Arg("sConnectionString")});
  cls.Method("Securita", &FormValidator::Securita, {Arg("iSecuritaLocal")});
  cls.Method("FormGuid", &FormValidator::FormGuid);
  cls.Method("Readonly", &FormValidator::Readonly,
             {Arg("sName"), Arg("sValue"), Arg("bReadonlyQuery").Default(Variant(true))});
  cls.Method("Writeable", &FormValidator::Writeable, {Arg("sName")});
  cls.Method("Remove", &FormValidator::Remove, {Arg("sName"), Arg("sValue")});
  cls.Method("Hidden", &FormValidator::Hidden, {Arg("sName"), Arg("sId"), Arg("sValue")});
  cls.Method(
      "Control", &FormValidator::Control,
      {Arg("sType"), Arg("sName"), Arg("sId"), Arg("sStyle"), Arg("sValue"), Arg("bReadonlyQuery"),
       Arg("bChecked").Default(Variant(false)), Arg("sAdditional").Default(Variant(""))});
  cls.Method("ReadOnlyForHidden",
             [](FormValidator& v, const std::string& sControl, bool& bIsDoubleQuote) {
               v.ReadOnlyForHidden(sControl, bIsDoubleQuote);
             },
             {Arg("sControl"), Arg("bIsDoubleQuote").Default(Variant(false))});
  cls.Method("Commit", &FormValidator::Commit);
  cls.Method("IsValid", [](FormValidator& v, mervox::Variant& sName) { return v.IsValid(sName); },
             {Arg("sName").Default(Variant(""))});
  cls.Method("ClearData", &FormValidator::ClearData);
  cls.Method("sGetElement", &FormValidator::sGetElement, {Arg("sControl"), Arg("sElement")});
  cls.Method("sGetElementDoubleQuote", &FormValidator::sGetElementDoubleQuote,
             {Arg("sControl"), Arg("sElement")});
}

MERVOX_REGISTER_MODULE(GUIDGenerator) {
  mod.Function("NewGuidString", &mervox::GUIDGenerator::NewGuidString, {Arg("stripChars")});
}
