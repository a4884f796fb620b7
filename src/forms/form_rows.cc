// The shared pieces of the form builders.
#include "forms/form_rows.h"

#include "mervox/address.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::forms {
FormValidator& TakeValidator(const Variant& oFormValidatorPassed) {
  if (!oFormValidatorPassed.IsObject()) Raise(kErrTypeMismatch);
  if (!oFormValidatorPassed.AsObject()) Raise(kErrObjectNotSet);
  auto validator = oFormValidatorPassed.ObjectAs<FormValidator>();
  if (!validator) Raise(kErrTypeMismatch);
  return *validator;
}

std::string GeneralLabel(const std::string& key, const std::string& default_text) {
  return CStr(general::GetWebText("General", key, default_text));
}

std::string LookupLabel(const Variant& lookup_ref, const Variant& description) {
  return CStr(general::GetWebText("Lookup", CStr(lookup_ref), CStr(description)));
}

std::string FieldRow(const FieldRowParts& parts) {
  return "<tr>" + std::string(kCrLf) + parts.marker_cell + kCrLf + parts.label_cell + kCrLf +
         parts.control_cell + kCrLf + parts.close + kCrLf;
}

std::string TypeHidden(FormValidator& validator, const std::string& field_name, int32_t type_id) {
  return validator.Hidden(field_name, field_name, std::to_string(type_id)) + kCrLf;
}

std::string TypeSelect(address& owner, const std::string& field_name, int32_t type_id,
                       const std::string& type_list, bool contains,
                       const std::string& code_prefix) {
  Variant select =
      owner.AddressDropDownList(type_list, type_id, field_name, contains, code_prefix, "");
  return select.IsEmpty() ? std::string() : CStr(select);
}

std::string PhoneExtensionLabelCell() {
  return "                <td class=\"Text\" align=center>&nbsp;" +
         CStr(general::GetWebText("General", "Extension", "Ext:")) + "&nbsp;</td>";
}

bool PhoneNumberInTwoCells() {
  return CInt(general::GetWebConfig("globalTelNoDisp", general::WebConfigValueType::kInteger)) != 0;
}

}  // namespace mervox::forms
