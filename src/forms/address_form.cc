// address.BuildAddress: the rows of the address form, its hidden fields and the
// postcode-lookup script.
#include "forms/form_rows.h"
#include "forms/line_writer.h"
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

// A text box of size 40 that the builder writes itself.
std::string RawInput(const std::string& id, const std::string& name, int maxlength,
                     const std::string& value, const char* css_class = "AnswerText") {
  return forms::TextInput({.css_class = css_class, .id = id, .name = name, .maxlength = maxlength},
                          value);
}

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

// The address form as it grows: one helper per step of the form, in the order
// BuildAddress calls them, and the MandatoryFieldList of the starred fields.
class AddressForm {
 public:
  AddressForm(address& owner, BuildAddressArgs& args, FormValidator& validator)
      : owner_(owner), args_(args), validator_(validator) {}

  // The postcode-lookup row: its text and button labels, each on a line of its own.
  void PafRow() {
    const std::string text = forms::GeneralLabel("PAFText", kPafTextDefault);
    const std::string button = forms::GeneralLabel("PAFButton", kPafButtonDefault);
    out_.Line("<tr>").Line("   <td class=\"Text\" colspan=3>").Line(text).Line(button);
    out_.Line(forms::kCellClose).Line("  </tr>");
  }

  // The display name: a row whose control the validator makes (locked unless
  // the setting allows editing), or the hidden field.
  void DisplayNameRow(bool locked) {
    if (!Shown(kDisplayNameBit)) {
      out_.Add(validator_.Hidden("DisplayName", "DisplayName", args_.sfDisplayName));
      return;
    }
    const std::string control = validator_.Control("text", "DisplayName", "DisplayName",
                                                   kDisplayNameStyle, args_.sfDisplayName, locked);
    // The row shows the label "Display Name"; the list names the field by "DisplayName".
    const std::string label = forms::GeneralLabel("Display Name", "Display Name:");
    out_.Add(forms::FieldRow(
        {.marker_cell = forms::Cell(forms::MandatoryMarker(Starred(kDisplayNameBit))),
         .label_cell = forms::LabelCell(label),
         .control_cell = forms::Cell(control)}));
    if (Starred(kDisplayNameBit)) {
      List("DisplayName", forms::GeneralLabel("DisplayName", "Display Name:"));
    }
  }

  void DifferentiatorRow() {
    if (Shown(kDifferentiatorBit)) {
      Row(kDifferentiatorBit, "Differentiator", "Differentiator", "Differentiator:",
          RawInput("Differentiator", "Differentiator", 254, args_.sfDifferentiator));
    } else {
      out_.Add(validator_.Hidden("Differentiator", "Differentiator", args_.sfDifferentiator));
    }
  }

  // Address line 1 (always shown, starred and listed), lines 2 and 3 (hidden
  // fields when not shown), town, county, postcode and the country as text.
  void AddressLineRows() {
    const std::string address1_label = forms::GeneralLabel("Address1", "Address:");
    out_.Add(forms::FieldRow(
        {.marker_cell = "   <td class=\"Text\">*</td>",
         .label_cell = forms::LabelCell(address1_label),
         .control_cell = forms::Cell(RawInput("Add1", "Add1", 100, args_.sfAdd1))}));
    List("Add1", address1_label);

    struct HideableLine {
      int16_t bit;
      const char* code;
      const char* label_key;
      const std::string& value;
    };
    for (const HideableLine& line :
         {HideableLine{kAddress2Bit, "Add2", "Address2", args_.sfAdd2},
          HideableLine{kAddress3Bit, "Add3", "Address3", args_.sfAdd3}}) {
      if (Shown(line.bit)) {
        Row(line.bit, line.code, line.label_key, "",
            RawInput(line.code, line.code, 100, line.value));
      } else {
        out_.Add(validator_.Hidden(line.code, line.code, line.value));
      }
    }

    if (Shown(kTownBit)) {
      Row(kTownBit, "Town", "Town", "Town", RawInput("Town", "Town", 100, args_.sfTown));
    }
    if (Shown(kCountyBit)) {
      Row(kCountyBit, "County", "County", "County",
          RawInput("County", "County", 100, args_.sfCounty));
    }
    if (Shown(kPostcodeBit)) {
      Row(kPostcodeBit, "Postcode", "PostCode", "PostCode",
          RawInput("PostCode", "Postcode", 100, args_.sfPostcode, "AnswerMoney"));
    }
    if (Shown(kCountryTextBit)) {
      Row(kCountryTextBit, "Country", "Country", "Country",
          RawInput("Country", "Country", 40, args_.sfCountry));
    }
  }

  // The country select; an empty sfCountryRef first takes the default country
  // (the caller's variable, "False" when there is none).
  void CountrySelectRow() {
    if (!Shown(kCountrySelectBit)) return;
    if (args_.sfCountryRef.empty()) {
      args_.sfCountryRef = CStr(general::GetSqlValue(kDefaultCountrySql, ""));
    }
    const bool starred = Starred(kCountrySelectBit);
    const std::string cell = CountrySelectCell(args_.sfCountryRef, starred);
    if (cell.empty()) return;
    const std::string label = forms::GeneralLabel("Country", "Country");
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(forms::MandatoryMarker(starred)),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = cell}));
    if (starred) List("Cref", label);
  }

  // The address type: the hidden field, or a row with the type select.
  void LocationTypeRow() {
    if (forms::TypeGoesHidden(args_.sfAddressTypeList, args_.sfDefaultAddrssType)) {
      out_.Add(forms::TypeHidden(validator_, "LocType", args_.sfDefaultAddrssType));
      return;
    }
    out_.Add(forms::TypeRow(owner_, {.field_name = "LocType",
                                     .type_id = args_.sfDefaultAddrssType,
                                     .type_list = args_.sfAddressTypeList,
                                     .marker = "         *",
                                     .label = {"LocType", "Location Type"}}));
  }

  // The main-address row (the tick, or a check box), or the hidden field.
  void MainAddressRow() {
    if (!args_.sfShowMain) {
      out_.Line(validator_.Hidden("main_loc", "main_loc", args_.sfMain));
      return;
    }
    const std::string label = forms::GeneralLabel("MainLocation", "Main Location:");
    forms::LineWriter control;
    control.Add(forms::kCellOpen);
    if (text::UCase(args_.sfMain) == "Y") {
      control.Line("     <img src=\"../custom/tickbox_on.gif\" border=0>")
          .Line(validator_.Hidden("main_loc", "main_loc", "Y"));
    } else {
      control.Line(
          "     <input type=\"checkbox\" class=\"AnswerCheckBox\" id=\"main_loc\" "
          "name=\"main_loc\" value=\"Y\">");
    }
    control.Add(forms::kCellClose);
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell("         "),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = control.Take()}));
  }

  void CommentsRow() {
    if (!Shown(kCommentsBit)) return;
    const std::string label = forms::GeneralLabel("LocationComments", "Comments:");
    forms::LineWriter control;
    control.Line(forms::kCellOpen)
        .Line("       <textarea rows=\"4\" class=\"AnswerText\" id=\"Comm\" name=\"Comm\">" +
              general::HtmlEncode(args_.sfComments) + "</textarea>")
        .Add(forms::kCellClose);
    out_.Add(
        forms::FieldRow({.marker_cell = forms::Cell(forms::MandatoryMarker(Starred(kCommentsBit))),
                         .label_cell = "   <td class=\"Text\" valign=\"top\">" + label +
                                       forms::kLabelTail + forms::kCellClose,
                         .control_cell = control.Take(),
                         .close = "</tr>"}));
    if (Starred(kCommentsBit)) List("Comm", label);
  }

  // The keys and the MandatoryFieldList that AmmendLocation checks.
  void HiddenFields() {
    out_.Line(validator_.Hidden("EntityType", "EntityType", args_.sfEntityType));
    out_.Line(validator_.Hidden("SysRef", "SysRef", std::to_string(args_.sfSysRef)));
    out_.Line(validator_.Hidden("LocRef", "LocRef", std::to_string(args_.sfLocRef)));
    out_.Line(validator_.Hidden("AddValidate", "AddValidate", mandatory_list_));
  }

  // The postcode-lookup script: the include once per object (script_pending),
  // then the block that prepares the address for the lookup.
  void PafScript(bool& script_pending) {
    if (script_pending) {
      script_pending = false;
      out_.Line(kPafScriptInclude);
    }
    out_.Line("<script onerror=\"null\" language=\"JavaScript\">")
        .Line("        prefix = '" + args_.sfPafPrefix + "';")
        .EndLine()
        .Line("       //get the form object")
        .Line("        myForm=getFormName(prefix);")
        .EndLine()
        .Line("        //prepare the address information")
        .Line("        prepareAddressForPaf('', myForm);")
        .EndLine()
        .Line("</script>");
  }

  std::string Take() { return out_.Take(); }

 private:
  bool Shown(int16_t bit) const { return general::BitTest(args_.detailsbitwise, bit); }
  // The mandatory bit counts only for a shown field.
  bool Starred(int16_t bit) const {
    return Shown(bit) && general::BitTest(args_.mandatorybitwise, bit);
  }
  // A standard row of a shown field; lists it when starred.
  void Row(int16_t bit, const std::string& code, const std::string& label_key,
           const std::string& label_default, const std::string& control) {
    const std::string label = forms::GeneralLabel(label_key, label_default);
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(forms::MandatoryMarker(Starred(bit))),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = forms::Cell(control)}));
    if (Starred(bit)) List(code, label);
  }
  void List(const std::string& code, const std::string& label) {
    mandatory_list_ += code + "," + label + "|";
  }

  address& owner_;
  BuildAddressArgs& args_;
  FormValidator& validator_;
  forms::LineWriter out_;
  std::string mandatory_list_;
};

}  // namespace

Variant address::BuildAddress(BuildAddressArgs& args) {
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  // The display name is locked unless the setting is exactly 1: it reads backwards.
  const bool display_locked =
      CInt(general::GetWebConfig("globalDisplayAsReadOnly", WebConfigValueType::kInteger)) != 1;
  const bool paf = CBool(general::GetWebConfig("globalEnablePaf", WebConfigValueType::kBoolean));
  AdoptConnectionString(args.connectionString);

  AddressForm form(*this, args, validator);
  if (paf) form.PafRow();
  form.DisplayNameRow(display_locked);
  form.DifferentiatorRow();
  form.AddressLineRows();
  form.CountrySelectRow();
  form.LocationTypeRow();
  form.MainAddressRow();
  form.CommentsRow();
  form.HiddenFields();
  if (paf) form.PafScript(PafScriptPending);
  return Variant(form.Take());
}

}  // namespace mervox
