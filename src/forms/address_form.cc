// address.BuildAddress: the rows of the address form, its hidden fields and the
// postcode-lookup script.
#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using forms::kCrLf;
using general::WebConfigValueType;

// AddressFieldBits: the bit of each field in detailsbitwise and mandatorybitwise.
constexpr int16_t kDisplayNameBit = 4;
constexpr int16_t kDifferentiatorBit = 8;
constexpr int16_t kAddress2Bit = 16;
constexpr int16_t kAddress3Bit = 32;
constexpr int16_t kTownBit = 64;
constexpr int16_t kCountyBit = 128;
constexpr int16_t kCountryTextBit = 256;
constexpr int16_t kPostcodeBit = 512;
constexpr int16_t kCountrySelectBit = 1024;
constexpr int16_t kCommentsBit = 2048;

constexpr char kDisplayNameStyle[] = "class=\"AnswerText\" maxlength=128 size=40";
constexpr char kPafTextDefault[] =
    "Please enter the house number into address line 1 and the postcode and click 'find "
    "address'.";
constexpr char kPafButtonDefault[] =
    "<div align=center><input class=\"AnswerButton\" id=\"PafButton\" name=\"PafButton\" "
    "value=\"Find Address\" type=\"Button\" onclick=\"javascript: openPafWindow(this);\"></div>";
constexpr char kDefaultCountrySql[] =
    "SELECT l.lookup_ref AS lr FROM lookup l, lookup_type lt WHERE l.lookup_type_ref = "
    "lt.lookup_type_ref AND lt.lookup_type_code = 'CTRY' AND l.lookup_code = 'UK'";
constexpr char kCountryListSql[] =
    "SELECT isNull(lookup.lookup_full_desc, '') AS lfd, lookup.lookup_ref AS lr, "
    "isnull(web_locationCountry.ordinal, 99) AS orderme FROM lookup INNER JOIN lookup_type ON "
    "lookup.lookup_type_ref = lookup_type.lookup_type_ref LEFT JOIN web_LocationCountry ON "
    "lookup.lookup_ref = web_locationCountry.lookup_ref WHERE lookup_type.lookup_type_code = "
    "'CTRY' AND (lookup.valid_to is null OR lookup.valid_to > getdate()) ORDER BY orderme, "
    "lookup.lookup_full_desc";
constexpr char kPafScriptInclude[] =
    "<script src=\"../common/paf.js\" language=\"JavaScript\" type=\"text/javascript\"></script>";

// An input the builder writes itself: the opening text, the encoded value, `">`.
std::string RawInput(const std::string& id, const std::string& name, int maxlength,
                     const std::string& value, const char* css_class = "AnswerText") {
  return std::string("<input class=\"") + css_class + "\" type=\"text\" id=\"" + id + "\" name=\"" +
         name + "\" maxlength=" + std::to_string(maxlength) + " size=40 value=\"" +
         general::HtmlEncode(value) + "\">";
}

// The rows and the mandatory-field list as the form grows.
class AddressFormWriter {
 public:
  AddressFormWriter(const BuildAddressArgs& args) : args_(args) {}

  bool Shown(int16_t bit) const { return general::BitTest(args_.detailsbitwise, bit); }
  // The mandatory bit counts only for a shown field.
  bool Starred(int16_t bit) const {
    return Shown(bit) && general::BitTest(args_.mandatorybitwise, bit);
  }

  // A standard row of a shown field; lists it when starred.
  void Row(int16_t bit, const std::string& code, const std::string& label_key,
           const std::string& label_default, const std::string& control) {
    const std::string label = forms::GeneralLabel(label_key, label_default);
    out_ += forms::FieldRow({.marker_cell = forms::Cell(forms::MandatoryMarker(Starred(bit))),
                             .label_cell = forms::LabelCell(label),
                             .control_cell = forms::Cell(control)});
    if (Starred(bit)) List(code, label);
  }

  void List(const std::string& code, const std::string& label) {
    mandatory_list_ += code + "," + label + "|";
  }
  void Add(const std::string& text) { out_ += text; }

  const std::string& out() const { return out_; }
  const std::string& mandatory_list() const { return mandatory_list_; }

 private:
  const BuildAddressArgs& args_;
  std::string out_;
  std::string mandatory_list_;
};

// The country select's control cell, or "" when no country lookup is valid now.
std::string CountrySelectCell(const std::string& country_ref, bool mandatory) {
  db::Connection connection = OpenContextConnection();
  db::Recordset rows = connection.Execute(kCountryListSql);
  if (rows.Eof()) return "";
  std::string cell = forms::kCellOpen +
                     std::string("     <select name=\"Cref\" id=\"Cref\" class=\"AnswerText\">");
  if (!mandatory) {
    cell += "<option value=\"-1\">" + forms::GeneralLabel("NoCountryList", "[Not Specified]") +
            "</option>";
  }
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string lr = CStr(rows.Field("lr"));
    cell += "<option value=\"" + lr + "\"" + (lr == country_ref ? " selected" : "") + ">" +
            forms::LookupLabel(rows.Field("lr"), rows.Field("lfd")) + "</option>" + kCrLf;
  }
  return cell + "     </select>" + forms::kCellClose;
}

}  // namespace

Variant address::BuildAddress(BuildAddressArgs& args) {
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  // The display name is locked unless the setting is exactly 1: it reads backwards.
  const bool display_locked =
      CInt(general::GetWebConfig("globalDisplayAsReadOnly", WebConfigValueType::kInteger)) != 1;
  const bool paf = CBool(general::GetWebConfig("globalEnablePaf", WebConfigValueType::kBoolean));
  AdoptConnectionString(args.connectionString);
  AddressFormWriter form(args);

  if (paf) {
    const std::string text = forms::GeneralLabel("PAFText", kPafTextDefault);
    const std::string button = forms::GeneralLabel("PAFButton", kPafButtonDefault);
    form.Add("<tr>" + std::string(kCrLf) + "   <td class=\"Text\" colspan=3>" + kCrLf + text +
             kCrLf + button + kCrLf + forms::kCellClose + kCrLf + "  </tr>" + kCrLf);
  }

  if (form.Shown(kDisplayNameBit)) {
    // The row shows the label "Display Name"; the list names the field by "DisplayName".
    const std::string control =
        validator.Control("text", "DisplayName", "DisplayName", kDisplayNameStyle,
                          args.sfDisplayName, display_locked);
    const std::string label = forms::GeneralLabel("Display Name", "Display Name:");
    form.Add(forms::FieldRow(
        {.marker_cell = forms::Cell(forms::MandatoryMarker(form.Starred(kDisplayNameBit))),
         .label_cell = forms::LabelCell(label),
         .control_cell = forms::Cell(control)}));
    if (form.Starred(kDisplayNameBit)) {
      form.List("DisplayName", forms::GeneralLabel("DisplayName", "Display Name:"));
    }
  } else {
    form.Add(validator.Hidden("DisplayName", "DisplayName", args.sfDisplayName));
  }

  if (form.Shown(kDifferentiatorBit)) {
    form.Row(kDifferentiatorBit, "Differentiator", "Differentiator", "Differentiator:",
             RawInput("Differentiator", "Differentiator", 254, args.sfDifferentiator));
  } else {
    form.Add(validator.Hidden("Differentiator", "Differentiator", args.sfDifferentiator));
  }

  // Address line 1 is always shown, starred and listed.
  const std::string address1_label = forms::GeneralLabel("Address1", "Address:");
  form.Add(
      forms::FieldRow({.marker_cell = "   <td class=\"Text\">*</td>",
                       .label_cell = forms::LabelCell(address1_label),
                       .control_cell = forms::Cell(RawInput("Add1", "Add1", 100, args.sfAdd1))}));
  form.List("Add1", address1_label);

  struct HideableLine {
    int16_t bit;
    const char* code;
    const char* label_key;
    const std::string& value;
  };
  for (const HideableLine& line : {HideableLine{kAddress2Bit, "Add2", "Address2", args.sfAdd2},
                                   HideableLine{kAddress3Bit, "Add3", "Address3", args.sfAdd3}}) {
    if (form.Shown(line.bit)) {
      form.Row(line.bit, line.code, line.label_key, "",
               RawInput(line.code, line.code, 100, line.value));
    } else {
      form.Add(validator.Hidden(line.code, line.code, line.value));
    }
  }

  if (form.Shown(kTownBit)) {
    form.Row(kTownBit, "Town", "Town", "Town", RawInput("Town", "Town", 100, args.sfTown));
  }
  if (form.Shown(kCountyBit)) {
    form.Row(kCountyBit, "County", "County", "County",
             RawInput("County", "County", 100, args.sfCounty));
  }
  if (form.Shown(kPostcodeBit)) {
    form.Row(kPostcodeBit, "Postcode", "PostCode", "PostCode",
             RawInput("PostCode", "Postcode", 100, args.sfPostcode, "AnswerMoney"));
  }
  if (form.Shown(kCountryTextBit)) {
    form.Row(kCountryTextBit, "Country", "Country", "Country",
             RawInput("Country", "Country", 40, args.sfCountry));
  }

  if (form.Shown(kCountrySelectBit)) {
    // The caller's variable takes the default country, "False" when there is none.
    if (args.sfCountryRef.empty()) {
      args.sfCountryRef = CStr(general::GetSqlValue(kDefaultCountrySql, ""));
    }
    const bool starred = form.Starred(kCountrySelectBit);
    const std::string cell = CountrySelectCell(args.sfCountryRef, starred);
    if (!cell.empty()) {
      const std::string label = forms::GeneralLabel("Country", "Country");
      form.Add(forms::FieldRow({.marker_cell = forms::Cell(forms::MandatoryMarker(starred)),
                                .label_cell = forms::LabelCell(label),
                                .control_cell = cell}));
      if (starred) form.List("Cref", label);
    }
  }

  if (forms::TypeGoesHidden(args.sfAddressTypeList, args.sfDefaultAddrssType)) {
    form.Add(forms::TypeHidden(validator, "LocType", args.sfDefaultAddrssType));
  } else {
    const std::string label = forms::GeneralLabel("LocType", "Location Type");
    form.Add(forms::FieldRow(
        {.marker_cell = forms::Cell("         *"),
         .label_cell = forms::LabelCell(label),
         .control_cell = forms::Cell(forms::TypeSelect(*this, "LocType", args.sfDefaultAddrssType,
                                                       args.sfAddressTypeList, false, ""))}));
  }

  if (args.sfShowMain) {
    const std::string label = forms::GeneralLabel("MainLocation", "Main Location:");
    std::string control = forms::kCellOpen;
    if (text::UCase(args.sfMain) == "Y") {
      control += "     <img src=\"../custom/tickbox_on.gif\" border=0>" + std::string(kCrLf) +
                 validator.Hidden("main_loc", "main_loc", "Y") + kCrLf;
    } else {
      control +=
          "     <input type=\"checkbox\" class=\"AnswerCheckBox\" id=\"main_loc\" "
          "name=\"main_loc\" value=\"Y\">" +
          std::string(kCrLf);
    }
    form.Add(forms::FieldRow({.marker_cell = forms::Cell("         "),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = control + forms::kCellClose}));
  } else {
    form.Add(validator.Hidden("main_loc", "main_loc", args.sfMain) + kCrLf);
  }

  if (form.Shown(kCommentsBit)) {
    const std::string label = forms::GeneralLabel("LocationComments", "Comments:");
    form.Add(forms::FieldRow(
        {.marker_cell = forms::Cell(forms::MandatoryMarker(form.Starred(kCommentsBit))),
         .label_cell = "   <td class=\"Text\" valign=\"top\">" + label + forms::kLabelTail +
                       forms::kCellClose,
         .control_cell = forms::kCellOpen + std::string(kCrLf) +
                         "       <textarea rows=\"4\" class=\"AnswerText\" id=\"Comm\" "
                         "name=\"Comm\">" +
                         general::HtmlEncode(args.sfComments) + "</textarea>" + kCrLf +
                         forms::kCellClose,
         .close = "</tr>"}));
    if (form.Starred(kCommentsBit)) form.List("Comm", label);
  }

  form.Add(validator.Hidden("EntityType", "EntityType", args.sfEntityType) + kCrLf);
  form.Add(validator.Hidden("SysRef", "SysRef", std::to_string(args.sfSysRef)) + kCrLf);
  form.Add(validator.Hidden("LocRef", "LocRef", std::to_string(args.sfLocRef)) + kCrLf);
  form.Add(validator.Hidden("AddValidate", "AddValidate", form.mandatory_list()) + kCrLf);

  if (paf) {
    if (PafScriptPending) {
      PafScriptPending = false;
      form.Add(kPafScriptInclude + std::string(kCrLf));
    }
    form.Add("<script onerror=\"null\" language=\"JavaScript\">" + std::string(kCrLf) +
             "        prefix = '" + args.sfPafPrefix + "';" + kCrLf + kCrLf +
             "       //get the form object" + kCrLf + "        myForm=getFormName(prefix);" +
             kCrLf + kCrLf + "        //prepare the address information" + kCrLf +
             "        prepareAddressForPaf('', myForm);" + kCrLf + kCrLf + "</script>" + kCrLf);
  }
  return Variant(form.out());
}

}  // namespace mervox
