// address.BuildUser and address.BuildUserVisitor: the rows of the personal-
// details form (title to telephone and fax), and for a registering visitor the
// row that asks for the e-mail address a second time.
#include <string>
#include <vector>

#include "contacts/names_internal.h"
#include "forms/form_rows.h"
#include "forms/line_writer.h"
#include "mervox/address.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// UserFieldBits of detailsbitwise, mandatorybitwise and readonlybitwise.
constexpr int16_t kTitleBit = 2;
// Each constant is one binary digit, so a mask is a sum: 4 + 16 + 256 = 276 names forename,
// telephone and e-mail. New fields need an unused power of two.
constexpr int16_t kForenameBit = 4;
constexpr int16_t kGenderBit = 8;
constexpr int16_t kTelephoneBit = 16;
constexpr int16_t kFaxBit = 32;
constexpr int16_t kBirthDateBit = 64;
// Read for the lock only. The surname row is written whatever detailsbitwise holds.
constexpr int16_t kSurnameBit = 128;
constexpr int16_t kEmailBit = 256;
constexpr int16_t kNiNumberBit = 512;
// AlternateFieldBits.
constexpr int16_t kSalutationBit = 1024;
// Tested in the three alternate masks for view, read-only and mandatory, and also in
// iEditableIfEmptybitwise.
constexpr int16_t kHonoursBit = 2048;

constexpr char kNameStyle[] = "class=\"AnswerText\" type=\"text\" maxlength=40 size=40";

bool Bit(int16_t mask, int16_t bit) { return general::BitTest(mask, bit); }
int16_t IntegerSetting(const char* key) {
  return CInt(general::GetWebConfig(key, general::WebConfigValueType::kInteger));
}

// The rows as the form grows, with the validator and the lock of each row.
class UserFormWriter {
 public:
  // Keeps references, not copies: owner, args and validator must outlive the writer, and a change
  // BuildUserRows makes to args is seen by later calls here.
  UserFormWriter(address& owner, BuildUserArgs& args, FormValidator& validator)
      : owner_(owner), args_(args), validator_(validator) {}

  // UserFieldLock: the read-only bit is set and the tested value is not empty.
  bool Locked(int16_t bit, const std::string& value) const {
    // An empty field stays open so that it can be filled in. With readonlybitwise 132 (128 + 4), a
    // filled surname is locked while an empty forename is not.
    return Bit(args_.readonlybitwise, bit) && !value.empty();
  }
  bool Starred(int16_t bit) const { return Bit(args_.mandatorybitwise, bit); }

  // A row whose marker is the padlock when locked, else marker.
  void Row(bool locked, const std::string& marker, const std::string& label,
           const std::string& control_cell) {
    // The padlock replaces the marker, so a locked mandatory field shows no star. The control cell
    // arrives finished: callers have to give the control the same lock they pass here, or the
    // padlock and the box disagree.
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(locked ? forms::kPadlock : marker),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = control_cell,
                              .close = "</tr>"}));
  }
  // Control("text", name, style, value) with the row's lock as read-only argument.
  std::string Text(const std::string& name, const std::string& style, const std::string& value,
                   bool locked) {
    // The name serves as both the first and the second argument, so a control's two identifiers
    // cannot differ.
    return validator_.Control("text", name, name, style, value, locked);
  }
  // The type of a number or e-mail address: the hidden field, or a row.
  void Type(const std::string& name, int32_t type_id, const std::string& type_list,
            const char* marker, const forms::GeneralLabelKey& label,
            const std::string& code_prefix) {
    out_.Add(forms::TypeField(owner_, validator_,
                              {.field_name = name,
                               .type_id = type_id,
                               .type_list = type_list,
                               .marker = marker,
                               .label = label,
                               .code_prefix = code_prefix}));
  }
  // A telephone or fax row with its type; names are "Telephone"/"Fax" + "Std"/"Ext".
  void Number(int16_t bit, bool fax, const std::string& std_code, const std::string& number,
              const std::string& extension, int32_t type_id, const std::string& type_list) {
    const bool two_boxes = forms::PhoneNumberInTwoCells();
    // Leaving here drops the type field too, so no type is emitted for a number the form does not
    // show.
    if (!Bit(args_.detailsbitwise, bit)) return;
    const std::string name = fax ? "Fax" : "Telephone";
    // Only the number decides the lock, and all its boxes share it. A stored area code or
    // extension without a number leaves the whole row editable.
    const bool locked = Locked(bit, number);
    const std::vector<std::string> cells = forms::PhoneCells(
        two_boxes, std_code, number, extension, [&](forms::PhoneBox box, const std::string& value) {
          // The number box takes 18 characters, the other boxes 10. PhoneCells calls this back for
          // the boxes it needs, so the layout is decided there and the control here.
          const char* style = box == forms::PhoneBox::kNumber
                                  ? "class=\"AnswerDateTime\" maxlength=18 size=40"
                                  : "class=\"AnswerYesNo\" maxlength=10 size=40";
          return forms::PhoneCellOpen(box) +
                 Text(forms::PhoneFieldName(box, name), style, value, locked) +
                 forms::kPhoneCellClose;
        });
    Row(locked, forms::MandatoryMarker(Starred(bit)), forms::PhoneLabel(fax, two_boxes),
        forms::PhoneControlCell(cells));
    // The field name follows from the prefix above: "TelephoneType" or "FaxType".
    Type(name + "Type", type_id, type_list, "         *", forms::PhoneTypeLabel(fax), "");
  }

  void Add(const std::string& text) { out_.Add(text); }
  std::string Take() { return out_.Take(); }

 private:
  address& owner_;
  BuildUserArgs& args_;
  FormValidator& validator_;
  forms::LineWriter out_;
};

}  // namespace

// Writes the rows in page order, each behind its own view test, and returns them without a
// surrounding table. The args are changed on the way: Readonly is rewritten and an empty
// salutation may be filled in, so the caller sees both after the call.
Variant address::BuildUserRows(BuildUserArgs& args, bool visitor) {
  // Case and outer blanks are ignored: " READONLY " becomes " ReadOnly" with its leading blank,
  // and any other text becomes empty.
  args.Readonly = text::LCase(text::Trim(args.Readonly)) == "readonly" ? " ReadOnly" : "";
  // Has to precede the rows, because BuildTitleList and BuildHonoursList open the context
  // connection without being handed a connection string.
  AdoptConnectionString(args.connectionString);
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  UserFormWriter form(*this, args, validator);
  auto marker = [&](int16_t bit) { return forms::MandatoryMarker(form.Starred(bit)); };
  auto label = [](const char* key, const char* default_text) {
    return forms::GeneralLabel(key, default_text);
  };

  if (Bit(args.detailsbitwise, kTitleBit)) {
    const bool locked = form.Locked(kTitleBit, args.sfTitle);
    // The lock is passed on as bReadonly, for which BuildTitleList returns a text box instead of
    // the select.
    const std::string control =
        args.iShowTitlesList == 1
            ? BuildTitleList(args.sfTitle, locked, args.oFormValidatorPassed, "Title")
            : form.Text("Title", "class=\"AnswerYesNo\" type=\"text\" maxlength=40 size=4",
                        args.sfTitle, locked);
    form.Row(locked, marker(kTitleBit), label("Title", "Title:"), forms::Cell(control));
  }
  if (Bit(args.detailsbitwise, kForenameBit)) {
    const bool locked = form.Locked(kForenameBit, args.sfForename);
    form.Row(locked, marker(kForenameBit), label("Forename", "Forename(s):"),
             forms::Cell(form.Text("Forename", kNameStyle, args.sfForename, locked)));
  }
  {
    const bool locked = form.Locked(kSurnameBit, args.sfSurname);
    // The star is fixed here, not taken from mandatorybitwise. A locked surname still gets the
    // padlock.
    form.Row(locked, "*", label("Surname", "Surname:"),
             forms::Cell(form.Text("Surname", kNameStyle, args.sfSurname, locked)));
  }

  if (Bit(args.iAlternateViewBitwise, kSalutationBit)) {
    // A salutation that was passed in is kept as it is. One is composed only when the row is
    // shown, and it is stored in args so that the caller gets the same text as the page.
    if (args.sSalutation.empty()) {
      // The page gets the salutation as shown, not quoted for SQL.
      args.sSalutation = names::SalutationName({args.sfTitle, args.sfSurname, args.sfForename,
                                                args.sHonours, names::Initials(args.sfForename)});
    }
    // The lock looks at the forename, not at the salutation, which may have just been composed
    // above and so is no sign of a stored value.
    const bool locked = Bit(args.iAlternateROBitwise, kSalutationBit) && !args.sfForename.empty();
    form.Row(locked, forms::MandatoryMarker(Bit(args.iAlternateMandBitwise, kSalutationBit)),
             label("Salutation", "Salutation:"),
             forms::Cell(form.Text("Salutation", kNameStyle, args.sSalutation, locked)));
  }

  if (Bit(args.iAlternateViewBitwise, kHonoursBit)) {
    // Lifts the lock while there are no honours yet. With 2048 in both the read-only and the
    // editable-if-empty mask and a forename present, "" stays editable and "BSc" is locked.
    const bool editable_while_empty =
        Bit(args.iEditableIfEmptybitwise, kHonoursBit) && args.sHonours.empty();
    const bool locked = Bit(args.iAlternateROBitwise, kHonoursBit) && !args.sfForename.empty() &&
                        !editable_while_empty;
    const bool list = args.iShowHonoursList == 1;
    // The conditional binds more loosely than the plus, so the OtherHonoursInfo text follows the
    // text box only and is not added to the tick boxes.
    const std::string control =
        list ? BuildHonoursList(args.sHonours, locked, args.oFormValidatorPassed, "Honours")
             : form.Text("Honours", "class=\"AnswerText\" type=\"text\" maxlength=200 size=40",
                         args.sHonours, locked) +
                   label("OtherHonoursInfo", "");
    form.Row(locked, forms::MandatoryMarker(Bit(args.iAlternateMandBitwise, kHonoursBit)),
             label("Honours", "Honours:"), forms::Cell(control));
    // Tick boxes offer just the known honours, so the extra row follows them when they can be
    // edited. The plain text box already takes free text.
    if (list && !locked) form.Add(forms::OtherHonoursRow(validator, false));
  }

  if (Bit(args.detailsbitwise, kBirthDateBit)) {
    const bool locked = form.Locked(kBirthDateBit, args.sfDOB);
    form.Row(
        locked, marker(kBirthDateBit), label("DOB", "Date Of Birth:"),
        forms::Cell(form.Text("DOB", "class=\"AnswerMoney\" type=\"text\" maxlength=11 size=11",
                              args.sfDOB, locked) +
                    label("DOBMask", " (dd-mmm-yyyy)")));
  }

  if (Bit(args.detailsbitwise, kGenderBit)) {
    const bool locked = form.Locked(kGenderBit, args.sfGender);
    std::string control;
    // A locked row shows a word instead of a control, and a word posts nothing, so a hidden field
    // carries M or F. Locked implies a value that is not empty, which leaves the last branch for
    // other codes.
    if (!locked) {
      control = forms::GenderRadios(args.sfGender);
    } else if (args.sfGender == "M") {
      control = label("GenderMale", "Male") + validator.Hidden("Gender", "Gender", "M");
    } else if (args.sfGender == "F") {
      control = label("GenderFemale", "Female") + validator.Hidden("Gender", "Gender", "F");
    } else {
      // Nothing is shown or sent for the locked value, so nothing may come back.
      validator.Readonly("Gender", "");
    }
    form.Row(locked, marker(kGenderBit), label("Gender", "Gender:"), forms::Cell(control));
  }

  // The order of the three decisions matters. The portal or site setting, or Override, opens the
  // rows; a form that is not an update always opens them; a custom form without the e-mail bit
  // then closes them again, even against Override.
  bool show_email_rows =
      IntegerSetting(args.IsPortal ? "globalPortalEmailUpd" : "globalEmailUpd") == 1 ||
      args.Override;
  if (!args.IsUpdate) show_email_rows = true;
  if (args.sfCustom && !Bit(args.detailsbitwise, kEmailBit)) show_email_rows = false;
  if (show_email_rows) {
    const bool locked = form.Locked(kEmailBit, args.sfEmail);
    // Nothing further down reads this. It tells the caller, through args, that the address was
    // locked.
    if (locked) args.Readonly = " ReadOnly";
    form.Row(
        locked, std::string("   ") + marker(kEmailBit), label("Email", "Email:"),
        forms::Cell(form.Text("Email", "class=\"AnswerText\" type=\"text\" maxlength=200 size=40",
                              args.sfEmail, locked)));
    // Nested in the e-mail rows, so the second box cannot appear without the first. It starts
    // empty and carries a fixed star.
    if (visitor && IntegerSetting("globalRegConfirmEmail") == 1) {
      form.Add(forms::FieldRow(
          {.marker_cell = "   <td class=\"Text\">*   </td>",
           .label_cell = forms::LabelCell(label("ConfirmEmail", "Confirm Email:")),
           .control_cell = forms::Cell("<input class=\"AnswerText\" type=\"text\" "
                                       "id=\"ConfirmEmail\" name=\"ConfirmEmail\" maxlength=200 "
                                       "size=40>"),
           .close = "</tr>"}));
    }
    // The type is written for a locked address as well, after the confirm row when there is one.
    form.Type("EmailType", args.sfEmailType, args.sfEmailTypeList, "   *",
              {"EmailType", "Email Type"}, "WWW");
  }

  if (Bit(args.detailsbitwise, kNiNumberBit)) {
    const bool locked = form.Locked(kNiNumberBit, args.sfNINumber);
    form.Row(locked, marker(kNiNumberBit), label("NiNumber", "NI Number:"),
             forms::Cell(form.Text("NINumber", "class=\"AnswerText\" maxlength=40 size=40",
                                   args.sfNINumber, locked)));
  }

  // Opens the block for both numbers, but Number still tests each bit. A new record with
  // detailsbitwise 16 gets a telephone row and no fax row.
  bool show_telephone_rows = IntegerSetting("globalTeleUpd") == 1 || args.Override;
  if (!args.IsUpdate) show_telephone_rows = true;
  if (show_telephone_rows) {
    form.Number(kTelephoneBit, false, args.sfTelSTD, args.sfTelNo, args.sfTelExt,
                args.sfTelephoneType, args.sfTelephoneTypeList);
    form.Number(kFaxBit, true, args.sfFaxSTD, args.sfFaxNo, args.sfFaxExt, args.sfFaxType,
                args.sfFaxTypeList);
  }
  return Variant(form.Take());
}

Variant address::BuildUser(BuildUserArgs& args) { return BuildUserRows(args, false); }

Variant address::BuildUserVisitor(BuildUserArgs& args) { return BuildUserRows(args, true); }

}  // namespace mervox
