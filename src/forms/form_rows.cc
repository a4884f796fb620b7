// The shared pieces of the form builders.
#include "forms/form_rows.h"

#include <limits>

#include "mervox/address.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::forms {
namespace {

// A whole decimal number with an optional leading minus, in the 32-bit range.
std::optional<int32_t> ParseRef(const std::string& item) {
  size_t i = 0;
  const bool negative = !item.empty() && item[0] == '-';
  if (negative) i = 1;
  if (i == item.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < item.size(); ++i) {
    const char c = item[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Past the range of either sign: stop before the value can overflow.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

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

std::optional<std::vector<int32_t>> ParseRefList(const std::string& list) {
  std::vector<int32_t> refs;
  size_t from = 0;
  while (true) {
    const size_t comma = list.find(',', from);
    const std::string item = text::Trim(
        list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    std::optional<int32_t> ref = ParseRef(item);
    if (!ref) return std::nullopt;
    refs.push_back(*ref);
    if (comma == std::string::npos) return refs;
    from = comma + 1;
  }
}

std::string RefListSql(const std::vector<int32_t>& refs) {
  std::string sql;
  for (size_t i = 0; i < refs.size(); ++i) {
    if (i > 0) sql += ',';
    sql += std::to_string(refs[i]);
  }
  return sql;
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

bool PhoneNumberInTwoCells() { return CInt(general::GetWebConfig("globalTelNoDisp", 1)) != 0; }

}  // namespace mervox::forms
