// address.BuildCompany: the rows of the organisation form (name, e-mail,
// telephone and fax with their types, parent, type, status and head count).
#include <initializer_list>
#include <string>

#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using forms::kCrLf;

// CompanyFieldBits.
constexpr int16_t kTypeBit = 2;
constexpr int16_t kStatusLockBit = 4;  // mandatory and read-only: the status row
constexpr int16_t kFaxExtensionHiddenBit = 8;
constexpr int16_t kTelephoneBit = 16;
constexpr int16_t kFaxBit = 32;
constexpr int16_t kParentBit = 64;  // detailsbitwise; mandatorybitwise: the head count
constexpr int16_t kNameBit = 128;
constexpr int16_t kEmailBit = 256;
constexpr int16_t kTelephoneExtensionHiddenBit = 512;
constexpr int16_t kHeadCountEditableBit = 1024;
constexpr int16_t kStatusBit = 2048;
constexpr int16_t kHeadCountBit = 4096;

constexpr char kOwnCellOpen[] = "    <td class=\"Text\">";
constexpr char kOwnCellClose[] = "    </td>";
constexpr char kPadlockLine[] =
    "        <img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">";

bool Bit(int16_t mask, int16_t bit) { return general::BitTest(mask, bit); }

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + kCrLf;
  return out;
}

// The script that stars a type row's marker while its input is not empty.
std::string StarWhileTyped(const std::string& span) {
  return "onKeyUp=\"if (this.value == '') {document.getElementById('" + span +
         "').innerHTML='';} else {document.getElementById('" + span + "').innerHTML='*';}\"";
}

class CompanyFormWriter {
 public:
  CompanyFormWriter(address& owner, BuildCompanyArgs& args, FormValidator& validator)
      : owner_(owner), args_(args), validator_(validator) {}

  // CompanyFieldLock: the read-only bit locks, even an empty value, unless the
  // row is mandatory and its value empty.
  bool Locked(int16_t bit, const std::string& value) const {
    return Bit(args_.readonlybitwise, bit) && !(Bit(args_.mandatorybitwise, bit) && value.empty());
  }
  std::string Marker(bool locked, int16_t bit) const {
    return locked ? forms::kPadlock : forms::MandatoryMarker(Bit(args_.mandatorybitwise, bit));
  }
  std::string Text(const std::string& name, const std::string& style, const std::string& value,
                   bool locked, const std::string& additional = "") {
    return validator_.Control("text", name, name, style, value, locked, false, additional);
  }

  // The type of an e-mail address or number, with the marker the script fills.
  void Type(const std::string& name, int32_t type_id, const std::string& type_list,
            const std::string& span, const std::string& label) {
    if (forms::TypeGoesHidden(type_list, type_id)) {
      out_ += forms::TypeHidden(validator_, name, type_id);
      return;
    }
    out_ +=
        forms::FieldRow({.marker_cell = forms::Cell("         <span id=\"" + span + "\"></span>"),
                         .label_cell = forms::LabelCell(label),
                         .control_cell = forms::Cell(
                             forms::TypeSelect(owner_, name, type_id, type_list, false, ""))});
  }

  // A telephone or fax row and its type.
  struct NumberRow {
    int16_t bit;
    int16_t extension_hidden_bit;
    const char* name;  // "Telephone" or "Fax"
    const char* label_one_box;
    const char* label_two_boxes;
    const std::string& std_code;
    const std::string& number;
    const std::string& extension;
    const char* one_box_style;
    const char* std_style;
    bool std_script;         // the dialling-code box carries the script
    bool raw_number_script;  // the raw number box of the two-box layout does
    const char* extension_style_one_box;
    const char* extension_style_two_boxes;
    int32_t type_id;
    const std::string& type_list;
    const char* span;
    const char* type_label_key;
    const char* type_label_default;
  };
  void Number(const NumberRow& row) {
    const bool two_boxes = forms::PhoneNumberInTwoCells();
    if (!Bit(args_.detailsbitwise, row.bit)) return;
    const bool locked = Locked(row.bit, row.number);
    const std::string readonly_attr = locked ? " readonly" : "";
    const std::string name = row.name;
    const std::string script = StarWhileTyped(row.span);

    std::string block = std::string(forms::kPhoneTableOpen) + kCrLf + forms::kPhoneRowOpen + kCrLf;
    if (two_boxes) {
      block +=
          forms::kPhoneNumberCellOpen +
          Text(name + "Std", row.std_style, row.std_code, locked, row.std_script ? script : "") +
          forms::kPhoneCellClose + kCrLf;
      block += std::string(forms::kPhoneNumberCellOpen) + "<input class=\"AnswerDateTime\" " +
               "type=\"text\" id=\"" + name + "\" name=\"" + name +
               "\" maxlength=18 size=40  value=\"" + general::HtmlEncode(row.number) + "\"" +
               readonly_attr + (row.raw_number_script ? " " + script : "") + "></td>" + kCrLf;
      // The box is written raw; a locked number must still come back unchanged.
      if (locked) validator_.Readonly(name, row.number);
    } else {
      block += forms::kPhoneNumberCellOpen +
               Text(name, row.one_box_style, text::Trim(row.std_code + " " + row.number), locked,
                    script) +
               forms::kPhoneCellClose + kCrLf;
    }
    if (!Bit(args_.detailsbitwise, row.extension_hidden_bit)) {
      block += forms::PhoneExtensionLabelCell() + kCrLf;
      block += forms::kPhoneExtensionCellOpen +
               Text(name + "Ext",
                    two_boxes ? row.extension_style_two_boxes : row.extension_style_one_box,
                    row.extension, locked) +
               forms::kPhoneCellClose + kCrLf;
    }
    block += std::string(forms::kPhoneRowClose) + kCrLf + forms::kPhoneTableClose + kCrLf;
    out_ += forms::FieldRow(
        {.marker_cell = forms::Cell(Marker(locked, row.bit)),
         .label_cell = forms::LabelCell(
             forms::GeneralLabel(name, two_boxes ? row.label_two_boxes : row.label_one_box)),
         .control_cell = forms::kCellOpen + std::string(kCrLf) + block + forms::kCellClose,
         .close = "</tr>"});
    Type(name + "Type", row.type_id, row.type_list, row.span,
         forms::GeneralLabel(row.type_label_key, row.type_label_default));
  }

  // A row of own-line cells: each cell's tags on lines of their own around its
  // content; content_end follows the control (a line end, or nothing).
  void OwnLineRow(const std::string& marker, const std::string& label, const std::string& control,
                  const std::string& control_end) {
    out_ += "<tr>" + std::string(kCrLf) + kOwnCellOpen + kCrLf + marker + kCrLf + kOwnCellClose +
            kCrLf + kOwnCellOpen + kCrLf + label + kCrLf + kOwnCellClose + kCrLf + kOwnCellOpen +
            kCrLf + control + control_end + kOwnCellClose + kCrLf + "</tr>" + kCrLf;
  }
  // The type or status row: a locked text box when locked, else the select.
  void LookupRow(bool locked, int16_t star_bit, const std::string& label,
                 const std::string& locked_name, const std::string& shown,
                 const std::string& select_name, const std::string& list, int32_t ref) {
    const std::string marker =
        locked ? kPadlockLine : forms::MandatoryMarker(Bit(args_.mandatorybitwise, star_bit));
    if (locked) {
      OwnLineRow(marker, label + forms::kLabelTail,
                 Text(locked_name, "class=\"AnswerText\"", shown, true), kCrLf);
    } else {
      OwnLineRow(marker, label + forms::kLabelTail,
                 forms::TypeSelect(owner_, select_name, ref, list, false, ""), "");
    }
  }

  void Add(const std::string& text) { out_ += text; }
  const std::string& out() const { return out_; }

 private:
  address& owner_;
  BuildCompanyArgs& args_;
  FormValidator& validator_;
  std::string out_;
};

}  // namespace

Variant address::BuildCompany(BuildCompanyArgs& args) {
  args.Readonly = text::LCase(text::Trim(args.Readonly)) == "readonly" ? " ReadOnly" : "";
  AdoptConnectionString(args.connectionString);
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  CompanyFormWriter form(*this, args, validator);

  {
    const bool locked = form.Locked(kNameBit, args.sfCompanyName);
    form.Add(forms::FieldRow({.marker_cell = forms::Cell(locked ? forms::kPadlock : "*"),
                              .label_cell = forms::LabelCell(CStr(general::GetWebText(
                                  "Update", "CompanyNameLabel", "Company/Organisation Name:"))),
                              .control_cell = forms::Cell(form.Text(
                                  "CompanyName", "class=\"AnswerText\" maxlength=40 size=40",
                                  args.sfCompanyName, locked)),
                              .close = "</tr>"}));
  }

  bool show_email =
      CInt(general::GetWebConfig("globalEmailUpd", general::WebConfigValueType::kInteger)) == 1 ||
      args.Override || !args.IsUpdate;
  if (args.sfCustom && !Bit(args.detailsbitwise, kEmailBit)) show_email = false;
  if (show_email) {
    const bool locked = form.Locked(kEmailBit, args.sfEmail);
    if (locked) args.Readonly = " ReadOnly";
    form.Add(forms::FieldRow(
        {.marker_cell = forms::Cell(form.Marker(locked, kEmailBit)),
         .label_cell = forms::LabelCell(forms::GeneralLabel("Email", "Email:")),
         .control_cell =
             forms::Cell(form.Text("Email", "class=\"AnswerText\" maxlength=200 size=40",
                                   args.sfEmail, locked, StarWhileTyped("emailtype_mandatory"))),
         .close = "</tr>"}));
    form.Type("EmailType", args.sfEmailType, args.sfEmailTypeList, "emailtype_mandatory",
              forms::GeneralLabel("EmailType", "Email Type"));
  }

  if (CInt(general::GetWebConfig("globalTeleUpd", general::WebConfigValueType::kInteger)) == 1 ||
      args.Override || !args.IsUpdate) {
    form.Number({kTelephoneBit, kTelephoneExtensionHiddenBit, "Telephone",
                 "Telephone:", "Tel STD/Number:", args.sfTelSTD, args.sfTelNo, args.sfTelExt,
                 "class=\"AnswerDateTime\" type=\"text\" maxlength=18 size=40",
                 "class=\"AnswerYesNo\" type=\"text\" maxlength=10 size=40", true, true,
                 "class=\"AnswerYesNo\" maxlength=10 size=40",
                 "class=\"AnswerYesNo\" type=\"text\" maxlength=10 size=40", args.sfTelephoneType,
                 args.sfTelephoneTypeList, "telephonetype_mandatory", "TelephoneType",
                 "Telephone Type"});
    form.Number({kFaxBit, kFaxExtensionHiddenBit, "Fax", "Fax:", "Fax STD/Number:", args.sfFaxSTD,
                 args.sfFaxNo, args.sfFaxExt, "class=\"AnswerDateTime\" maxlength=18 size=40",
                 "class=\"AnswerYesNo\" maxlength=10 size=40", false, false,
                 "class=\"AnswerYesNo\" maxlength=10 size=40",
                 "class=\"AnswerYesNo\" maxlength=10 size=40", args.sfFaxType, args.sfFaxTypeList,
                 "faxtype_mandatory", "FaxType", "Fax Type"});
  }

  if (Bit(args.detailsbitwise, kParentBit) && args.showParent == 1) {
    form.Add(Lines({"<tr>", forms::kCellOpen,
                    "   <img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">",
                    forms::kCellClose, forms::kCellOpen,
                    forms::GeneralLabel("OrgParentTitle", "Parent") + forms::kLabelTail,
                    forms::kCellClose, forms::kCellOpen,
                    "   " + form.Text("parent", "class=\"AnswerText\"", args.sfParentName, true),
                    forms::kCellClose, "  </tr>"}));
  }
  form.Add(validator.Hidden("parentref", "parentref", std::to_string(args.ParentRef)) + kCrLf);

  if (Bit(args.detailsbitwise, kTypeBit)) {
    form.LookupRow(args.sfOrgTypeList.empty() || Bit(args.readonlybitwise, kTypeBit), kTypeBit,
                   forms::GeneralLabel("OrgTypeTitle", "Type"), "otype", args.sfOrgType, "OrgType",
                   args.sfOrgTypeList, args.sfOrgTypeRef);
  }
  if (Bit(args.detailsbitwise, kStatusBit)) {
    form.LookupRow(args.sfOrgStsList.empty() || Bit(args.readonlybitwise, kStatusLockBit),
                   kStatusLockBit, forms::GeneralLabel("OrgStatusTitle", "Status"), "osts",
                   args.sfOrgSts, "OrgStatus", args.sfOrgStsList, args.sfOrgStsRef);
  }
  if (Bit(args.detailsbitwise, kHeadCountBit)) {
    const bool locked = !Bit(args.readonlybitwise, kHeadCountEditableBit);
    form.OwnLineRow(
        locked ? kPadlockLine : forms::MandatoryMarker(Bit(args.mandatorybitwise, kParentBit)),
        forms::GeneralLabel("OrgHeadCount", "Head Count"),
        form.Text("oHeadCount", "class=\"AnswerText\"", std::to_string(args.iHeadCount), locked),
        "");
  }
  return Variant(form.out());
}

}  // namespace mervox
