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
  LineWriter out;
  out.Line("<tr>").Line(parts.marker_cell).Line(parts.label_cell).Line(parts.control_cell);
  return out.Line(parts.close).Take();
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

std::string TypeRow(address& owner, const TypeRowParts& parts) {
  LineWriter out;
  out.Line("<tr>");
  if (parts.marker) out.Line(Cell(*parts.marker));
  out.Line(LabelCell(GeneralLabel(parts.label.key, parts.label.default_text)));
  out.Line(Cell(TypeSelect(owner, parts.field_name, parts.type_id, parts.type_list, parts.contains,
                           parts.code_prefix)));
  return out.Line("  </tr>").Take();
}

std::string TypeField(address& owner, FormValidator& validator, const TypeRowParts& parts) {
  if (TypeGoesHidden(parts.type_list, parts.type_id)) {
    return TypeHidden(validator, parts.field_name, parts.type_id);
  }
  return TypeRow(owner, parts);
}

std::string MainTickLines(FormValidator& validator, bool on) {
  LineWriter out;
  if (on) {
    out.Line(" <img src=\"../custom/tickbox_on.gif\" border=0>")
        .Line(validator.Hidden("main", "main", "Y"));
  } else {
    out.Line(" <input type=\"checkbox\" id=\"main\" name=\"main\" value=\"Y\">");
  }
  return out.Take();
}

std::string TextInput(const TextBox& box, const std::string& value) {
  return "<input class=\"" + box.css_class + "\" type=\"text\" id=\"" + box.id + "\" name=\"" +
         box.name + "\" maxlength=" + std::to_string(box.maxlength) +
         " size=" + std::to_string(box.size) + " value=\"" + general::HtmlEncode(value) + "\">";
}

std::string GenderRadios(const std::string& gender) {
  std::string out =
      "<input class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" name=\"Gender\" value=\"M\"";
  out += std::string(gender == "M" ? " checked" : "") + "> " + GeneralLabel("GenderMale", "Male");
  out +=
      "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
      "<input class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" name=\"Gender\" value=\"F\"";
  out +=
      std::string(gender == "F" ? " checked" : "") + "> " + GeneralLabel("GenderFemale", "Female");
  return out;
}

std::string OtherHonoursRow(FormValidator& validator, bool marker_on_own_line) {
  LineWriter out;
  out.Line("<tr>");
  if (marker_on_own_line) {
    out.Line(Cell(""));
  } else {
    out.Add("   <td class=\"Text\"></td>");
  }
  out.Line(LabelCell(GeneralLabel("OtherHonours", "Other Honours:")));
  const std::string box =
      validator.Control("text", "HonoursOther", "HonoursOther",
                        "class=\"AnswerText\" type=\"text\" maxlength=200 size=200", "", false);
  out.Add(kCellOpen).Line(box + GeneralLabel("OtherHonoursInfo", ""));
  return out.Line(kCellClose).Line("</tr>").Take();
}

std::string PhoneExtensionLabelCell() {
  return "                <td class=\"Text\" align=center>&nbsp;" +
         CStr(general::GetWebText("General", "Extension", "Ext:")) + "&nbsp;</td>";
}

bool PhoneNumberInTwoCells() {
  return CInt(general::GetWebConfig("globalTelNoDisp", general::WebConfigValueType::kInteger)) != 0;
}

std::string PhoneLabel(bool fax, bool two_boxes) {
  if (fax) return GeneralLabel("Fax", two_boxes ? "Fax STD/Number:" : "Fax:");
  return GeneralLabel("Telephone", two_boxes ? "Tel STD/Number:" : "Telephone:");
}

GeneralLabelKey PhoneTypeLabel(bool fax) {
  return fax ? GeneralLabelKey{"FaxType", "Fax Type"}
             : GeneralLabelKey{"TelephoneType", "Telephone Type"};
}

std::string PhoneFieldName(PhoneBox box, const std::string& name) {
  switch (box) {
    case PhoneBox::kDiallingCode:
      return name + "Std";
    case PhoneBox::kExtension:
      return name + "Ext";
    case PhoneBox::kNumber:
      break;
  }
  return name;
}

const char* PhoneCellOpen(PhoneBox box) {
  return box == PhoneBox::kExtension ? kPhoneExtensionCellOpen : kPhoneNumberCellOpen;
}

std::string PhoneInputCell(PhoneBox box, const std::string& field_name, const std::string& value,
                           const std::string& attributes) {
  const bool number = box == PhoneBox::kNumber;
  return PhoneCellOpen(box) + std::string("<input class=\"") +
         (number ? "AnswerDateTime" : "AnswerYesNo") + "\" type=\"text\" id=\"" + field_name +
         "\" name=\"" + field_name + "\" maxlength=" + (number ? "18" : "10") +
         " size=40  value=\"" + general::HtmlEncode(value) + "\"" + attributes + ">" +
         kPhoneCellClose;
}

std::vector<std::string> PhoneCells(bool two_boxes, const std::string& std_code,
                                    const std::string& number,
                                    const std::optional<std::string>& extension,
                                    const PhoneCellMaker& cell) {
  std::vector<std::string> cells;
  if (two_boxes) {
    cells.push_back(cell(PhoneBox::kDiallingCode, std_code));
    cells.push_back(cell(PhoneBox::kNumber, number));
  } else {
    cells.push_back(cell(PhoneBox::kNumber, text::Trim(std_code + " " + number)));
  }
  if (extension) {
    cells.push_back(PhoneExtensionLabelCell());
    cells.push_back(cell(PhoneBox::kExtension, *extension));
  }
  return cells;
}

void PhoneTable(LineWriter& out, const std::vector<std::string>& cells) {
  out.Line(kPhoneTableOpen).Line(kPhoneRowOpen);
  for (const std::string& cell : cells) out.Line(cell);
  out.Line(kPhoneRowClose).Add(kPhoneTableClose);
}

std::string PhoneControlCell(const std::vector<std::string>& cells) {
  LineWriter out;
  out.Line(kCellOpen);
  PhoneTable(out, cells);
  return out.EndLine().Add(kCellClose).Take();
}

}  // namespace mervox::forms
