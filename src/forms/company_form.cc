// address.BuildCompany: the rows of the organisation form (name, e-mail,
// telephone and fax with their types, parent, type, status and head count).
#include <optional>
#include <string>
#include <vector>

#include "forms/form_rows.h"
#include "forms/line_writer.h"
#include "mervox/address.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// CompanyFieldBits.
constexpr int16_t kTypeBit = 2;
constexpr int16_t kStatusLockBit = 4;  // mandatory and read-only: the status row
// Set in detailsbitwise this bit takes something away, unlike the bits that show a row: with 32
// the fax row has its extension, with 40 (32 + 8) it has none. kTelephoneExtensionHiddenBit works
// the same way for the telephone.
constexpr int16_t kFaxExtensionHiddenBit = 8;
constexpr int16_t kTelephoneBit = 16;
constexpr int16_t kFaxBit = 32;
constexpr int16_t kParentBit = 64;  // detailsbitwise; mandatorybitwise: the head count
constexpr int16_t kNameBit = 128;
constexpr int16_t kEmailBit = 256;
constexpr int16_t kTelephoneExtensionHiddenBit = 512;
// Read from readonlybitwise but with the opposite sense to the other bits there: set means the
// head count can be edited, clear means it is locked.
constexpr int16_t kHeadCountEditableBit = 1024;
constexpr int16_t kStatusBit = 2048;
constexpr int16_t kHeadCountBit = 4096;

constexpr char kOwnCellOpen[] = "    <td class=\"Text\">";
constexpr char kOwnCellClose[] = "    </td>";
constexpr char kPadlockLine[] =
    "        <img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">";

bool Bit(int16_t mask, int16_t bit) { return general::BitTest(mask, bit); }

// The script that stars a type row's marker while its input is not empty.
std::string StarWhileTyped(const std::string& span) {
  // The result is a whole onKeyUp attribute. The span id stands in single quotes inside the
  // double-quoted attribute, so it must hold neither kind of quote, and it must equal the id of
  // the span that Type writes for the same row.
  return "onKeyUp=\"if (this.value == '') {document.getElementById('" + span +
         "').innerHTML='';} else {document.getElementById('" + span + "').innerHTML='*';}\"";
}

// Gathers the rows of one form in out_, so the order of the calls is the order of the rows on the
// page. It holds references to the address object, the arguments and the validator, which must all
// outlive it.
class CompanyFormWriter {
 public:
  CompanyFormWriter(address& owner, BuildCompanyArgs& args, FormValidator& validator)
      : owner_(owner), args_(args), validator_(validator) {}

  // CompanyFieldLock: the read-only bit locks, even an empty value, unless the
  // row is mandatory and its value empty.
  bool Locked(int16_t bit, const std::string& value) const {
    // Example for the e-mail bit 256: read-only 256 and mandatory 0 lock an empty box, while
    // read-only 256 and mandatory 256 leave it open, so that a required value can still be typed
    // in. Once it has a value, both cases lock.
    return Bit(args_.readonlybitwise, bit) && !(Bit(args_.mandatorybitwise, bit) && value.empty());
  }
  // The padlock wins over the star: a locked field shows no mandatory marker even when its
  // mandatory bit is set.
  std::string Marker(bool locked, int16_t bit) const {
    return locked ? forms::kPadlock : forms::MandatoryMarker(Bit(args_.mandatorybitwise, bit));
  }
  std::string Text(const std::string& name, const std::string& style, const std::string& value,
                   bool locked, const std::string& additional = "") {
    return validator_.Control("text", name, name, style, value, locked, false, additional);
  }

  // The type of an e-mail address or number, with the marker the script fills.
  void Type(const std::string& name, int32_t type_id, const std::string& type_list,
            const std::string& span, const forms::GeneralLabelKey& label) {
    // The marker span starts out empty. The star appears when the script from StarWhileTyped,
    // given the same span id by the caller, runs in the box this type belongs to.
    out_.Add(forms::TypeField(owner_, validator_,
                              {.field_name = name,
                               .type_id = type_id,
                               .type_list = type_list,
                               .marker = "         <span id=\"" + span + "\"></span>",
                               .label = label}));
  }

  // A telephone or fax row and its type.
  struct NumberRow {
    // Callers fill this struct by position, and neighbouring members share types, so swapping two
    // strings, flags or styles still compiles. The string members are references into the caller's
    // arguments: use a row within the call it is made for and do not store it.
    int16_t bit;
    int16_t extension_hidden_bit;
    bool fax;
    const std::string& std_code;
    const std::string& number;
    const std::string& extension;
    // Used for the number box when the number has one box; std_style is for the dialling-code box.
    // In the two-box layout the number box is written by PhoneInputCell and takes neither.
    const char* one_box_style;
    const char* std_style;
    bool std_script;         // the dialling-code box carries the script
    bool raw_number_script;  // the raw number box of the two-box layout does
    const char* extension_style_one_box;
    const char* extension_style_two_boxes;
    int32_t type_id;
    const std::string& type_list;
    const char* span;
  };
  void Number(const NumberRow& row) {
    const bool two_boxes = forms::PhoneNumberInTwoCells();
    // A clear bit leaves out the type row as well as the number, since both are written below this
    // line.
    if (!Bit(args_.detailsbitwise, row.bit)) return;
    // The number alone decides the lock for all the boxes of the row. With the row mandatory and
    // read-only, an empty number leaves the dialling code and extension open too, even if they
    // hold values.
    const bool locked = Locked(row.bit, row.number);
    const std::string name = row.fax ? "Fax" : "Telephone";
    const std::string script = StarWhileTyped(row.span);

    // Makes one cell for PhoneCells, which gets it as a callback. It captures this function's
    // locals by reference, so it must not be kept beyond this call.
    auto cell = [&](forms::PhoneBox box, const std::string& value) {
      const std::string field = forms::PhoneFieldName(box, name);
      std::string control;
      switch (box) {
        case forms::PhoneBox::kDiallingCode:
          control = Text(field, row.std_style, value, locked, row.std_script ? script : "");
          break;
        case forms::PhoneBox::kNumber:
          if (two_boxes) {
            // The box is written raw; a locked number must still come back unchanged.
            std::string raw = forms::PhoneInputCell(
                box, field, value,
                (locked ? " readonly" : "") + (row.raw_number_script ? " " + script : ""));
            // The raw box does not go through Text, so the validator has not been told of the
            // lock; this call registers the field and its value.
            if (locked) validator_.Readonly(field, value);
            return raw;
          }
          // In the one-box layout the script is attached whatever std_script and raw_number_script
          // say; those flags concern the other boxes.
          control = Text(field, row.one_box_style, value, locked, script);
          break;
        case forms::PhoneBox::kExtension:
          control =
              Text(field, two_boxes ? row.extension_style_two_boxes : row.extension_style_one_box,
                   value, locked);
          break;
      }
      return forms::PhoneCellOpen(box) + control + forms::kPhoneCellClose;
    };
    // An unset optional means no extension at all, while an empty string means an extension
    // without a value. Passing row.extension directly would lose that difference.
    std::optional<std::string> extension;
    if (!Bit(args_.detailsbitwise, row.extension_hidden_bit)) extension = row.extension;
    const std::vector<std::string> cells =
        forms::PhoneCells(two_boxes, row.std_code, row.number, extension, cell);
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(Marker(locked, row.bit)),
                              .label_cell = forms::LabelCell(forms::PhoneLabel(row.fax, two_boxes)),
                              .control_cell = forms::PhoneControlCell(cells),
                              .close = "</tr>"}));
    // The type field is named after the number, "TelephoneType" or "FaxType", and takes the span
    // id that the script above was built with. Its row is written even when the number is locked.
    Type(name + "Type", row.type_id, row.type_list, row.span, forms::PhoneTypeLabel(row.fax));
  }

  // A row of own-line cells: each cell's tags on lines of their own around its
  // content; the control ends its line only when control_ends_line.
  void OwnLineRow(const std::string& marker, const std::string& label, const std::string& control,
                  bool control_ends_line) {
    out_.Line("<tr>");
    out_.Line(kOwnCellOpen).Line(marker).Line(kOwnCellClose);
    out_.Line(kOwnCellOpen).Line(label).Line(kOwnCellClose);
    out_.Line(kOwnCellOpen).Add(control);
    // Without this the closing cell tag follows directly on the control's text.
    if (control_ends_line) out_.EndLine();
    out_.Line(kOwnCellClose).Line("</tr>");
  }
  // The type or status row: a locked text box when locked, else the select.
  void LookupRow(bool locked, int16_t star_bit, const std::string& label,
                 const std::string& locked_name, const std::string& shown,
                 const std::string& select_name, const std::string& list, int32_t ref) {
    // star_bit is looked up in mandatorybitwise only for an unlocked row. It is separate from the
    // lock because the caller decides that by its own rule.
    const std::string marker =
        locked ? kPadlockLine : forms::MandatoryMarker(Bit(args_.mandatorybitwise, star_bit));
    if (locked) {
      // The locked row writes the description under locked_name ("otype"), not under the select's
      // name ("OrgType"), and does not write ref. Code that reads the posted form must not expect
      // the select's field from a locked row.
      OwnLineRow(marker, label + forms::kLabelTail,
                 Text(locked_name, "class=\"AnswerText\"", shown, true), true);
    } else {
      OwnLineRow(marker, label + forms::kLabelTail,
                 forms::TypeSelect(owner_, select_name, ref, list, false, ""), false);
    }
  }

  // Lets BuildCompany add rows it puts together itself to the same buffer, so that they keep their
  // place among the rows written by the methods.
  forms::LineWriter& out() { return out_; }

 private:
  address& owner_;
  BuildCompanyArgs& args_;
  FormValidator& validator_;
  forms::LineWriter out_;
};

}  // namespace

Variant address::BuildCompany(BuildCompanyArgs& args) {
  // Normalises the caller's own variable: " READONLY " becomes " ReadOnly", anything else becomes
  // empty. The leading space lets it be appended straight after another attribute.
  args.Readonly = text::LCase(text::Trim(args.Readonly)) == "readonly" ? " ReadOnly" : "";
  AdoptConnectionString(args.connectionString);
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  CompanyFormWriter form(*this, args, validator);

  {
    // The name row depends on no bit of detailsbitwise, so it is in every form, and it carries a
    // star whenever it is not locked.
    const bool locked = form.Locked(kNameBit, args.sfCompanyName);
    form.out().Add(forms::FieldRow(
        {.marker_cell = forms::Cell(locked ? forms::kPadlock : "*"),
         .label_cell = forms::LabelCell(
             CStr(general::GetWebText("Update", "CompanyNameLabel", "Company/Organisation Name:"))),
         .control_cell =
             forms::Cell(form.Text("CompanyName", "class=\"AnswerText\" maxlength=40 size=40",
                                   args.sfCompanyName, locked)),
         .close = "</tr>"}));
  }

  // A new organisation or Override shows the e-mail whatever the setting says; only a plain update
  // depends on globalEmailUpd being 1.
  bool show_email =
      CInt(general::GetWebConfig("globalEmailUpd", general::WebConfigValueType::kInteger)) == 1 ||
      args.Override || !args.IsUpdate;
  // The details bit counts only for a custom form, and there it can only hide the row, never bring
  // back one that the setting has turned off.
  if (args.sfCustom && !Bit(args.detailsbitwise, kEmailBit)) show_email = false;
  if (show_email) {
    const bool locked = form.Locked(kEmailBit, args.sfEmail);
    // A locked e-mail also changes the caller's Readonly, even if it was passed in empty.
    if (locked) args.Readonly = " ReadOnly";
    form.out().Add(forms::FieldRow(
        {.marker_cell = forms::Cell(form.Marker(locked, kEmailBit)),
         .label_cell = forms::LabelCell(forms::GeneralLabel("Email", "Email:")),
         .control_cell =
             forms::Cell(form.Text("Email", "class=\"AnswerText\" maxlength=200 size=40",
                                   args.sfEmail, locked, StarWhileTyped("emailtype_mandatory"))),
         .close = "</tr>"}));
    form.Type("EmailType", args.sfEmailType, args.sfEmailTypeList, "emailtype_mandatory",
              {"EmailType", "Email Type"});
  }

  // One setting governs both telephone and fax. Number then tests each row's own details bit, with
  // or without sfCustom, so a number needs both conditions to appear.
  if (CInt(general::GetWebConfig("globalTeleUpd", general::WebConfigValueType::kInteger)) == 1 ||
      args.Override || !args.IsUpdate) {
    form.Number({kTelephoneBit, kTelephoneExtensionHiddenBit, false, args.sfTelSTD, args.sfTelNo,
                 args.sfTelExt, "class=\"AnswerDateTime\" type=\"text\" maxlength=18 size=40",
                 "class=\"AnswerYesNo\" type=\"text\" maxlength=10 size=40", true, true,
                 "class=\"AnswerYesNo\" maxlength=10 size=40",
                 "class=\"AnswerYesNo\" type=\"text\" maxlength=10 size=40", args.sfTelephoneType,
                 args.sfTelephoneTypeList, "telephonetype_mandatory"});
    form.Number({kFaxBit, kFaxExtensionHiddenBit, true, args.sfFaxSTD, args.sfFaxNo, args.sfFaxExt,
                 "class=\"AnswerDateTime\" maxlength=18 size=40",
                 "class=\"AnswerYesNo\" maxlength=10 size=40", false, false,
                 "class=\"AnswerYesNo\" maxlength=10 size=40",
                 "class=\"AnswerYesNo\" maxlength=10 size=40", args.sfFaxType, args.sfFaxTypeList,
                 "faxtype_mandatory"});
  }

  if (Bit(args.detailsbitwise, kParentBit) && args.showParent == 1) {
    // The parent is always shown locked.
    form.out()
        .Line("<tr>")
        .Line(forms::kCellOpen)
        .Line(std::string("   ") + forms::kPadlock)
        .Line(forms::kCellClose)
        .Line(forms::kCellOpen)
        .Line(forms::GeneralLabel("OrgParentTitle", "Parent") + forms::kLabelTail)
        .Line(forms::kCellClose)
        .Line(forms::kCellOpen)
        .Line("   " + form.Text("parent", "class=\"AnswerText\"", args.sfParentName, true))
        .Line(forms::kCellClose)
        .Line("  </tr>");
  }
  // Written even when the parent row is not shown, so that the parent's key is posted back with
  // the form in either case.
  form.out().Line(validator.Hidden("parentref", "parentref", std::to_string(args.ParentRef)));

  if (Bit(args.detailsbitwise, kTypeBit)) {
    // An empty type list locks the row because a select would have nothing to offer. The rule in
    // Locked is not used here: a mandatory type with an empty value stays locked if its read-only
    // bit is set.
    form.LookupRow(args.sfOrgTypeList.empty() || Bit(args.readonlybitwise, kTypeBit), kTypeBit,
                   forms::GeneralLabel("OrgTypeTitle", "Type"), "otype", args.sfOrgType, "OrgType",
                   args.sfOrgTypeList, args.sfOrgTypeRef);
  }
  if (Bit(args.detailsbitwise, kStatusBit)) {
    // The row is shown by kStatusBit but locked and starred by kStatusLockBit: details 2048 with
    // read-only 4 gives a padlock, whereas read-only 2048 has no effect on it.
    form.LookupRow(args.sfOrgStsList.empty() || Bit(args.readonlybitwise, kStatusLockBit),
                   kStatusLockBit, forms::GeneralLabel("OrgStatusTitle", "Status"), "osts",
                   args.sfOrgSts, "OrgStatus", args.sfOrgStsList, args.sfOrgStsRef);
  }
  if (Bit(args.detailsbitwise, kHeadCountBit)) {
    // Each mask uses a different bit for this row: details 4096 shows it, read-only 1024 unlocks
    // it and mandatory 64 stars it. With readonlybitwise 0 the head count is therefore locked.
    const bool locked = !Bit(args.readonlybitwise, kHeadCountEditableBit);
    form.OwnLineRow(
        locked ? kPadlockLine : forms::MandatoryMarker(Bit(args.mandatorybitwise, kParentBit)),
        forms::GeneralLabel("OrgHeadCount", "Head Count"),
        form.Text("oHeadCount", "class=\"AnswerText\"", std::to_string(args.iHeadCount), locked),
        false);
  }
  return Variant(form.out().Take());
}

}  // namespace mervox
