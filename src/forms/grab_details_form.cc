// address.BuildGrabDetails: the rows of the short form that asks a person for
// the details the record still lacks. Every row is starred and editable.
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

// GrabFieldBits of detailsbitwise and emptybitwise.
constexpr int16_t kTitleBit = 2;
constexpr int16_t kForenameBit = 4;
constexpr int16_t kGenderBit = 8;
constexpr int16_t kTelephoneBit = 16;
constexpr int16_t kFaxBit = 32;
constexpr int16_t kBirthDateBit = 64;
constexpr int16_t kEmailBit = 128;
constexpr int16_t kSurnameBit = 256;
constexpr int16_t kNiNumberBit = 2048;
// GrabFieldBits1 of detailsbitwise1 and emptybitwise1.
constexpr int16_t kSalutationBit = 2;
constexpr int16_t kHonoursBit = 4;

constexpr char kStar[] = "         *";
constexpr char kWideStyle[] = "class=\"AnswerText\" type=\"text\" maxlength=200 size=200";

// ShowIfMissing: the row may be shown, and is asked for only while its value
// is missing when its empty bit is set. "" and the word false in any case
// (a Boolean False passed as text) are missing; blanks are a value.
bool ShowIfMissing(int16_t details, int16_t empty, int16_t bit, const std::string& value) {
  if (!general::BitTest(details, bit)) return false;
  if (!general::BitTest(empty, bit)) return true;
  return value.empty() || text::UCase(value) == "FALSE";
}

// A text box whose id and name are field.
std::string Box(const char* css_class, const char* field, int maxlength, int size,
                const std::string& value) {
  return forms::TextInput(
      {.css_class = css_class, .id = field, .name = field, .maxlength = maxlength, .size = size},
      value);
}

// The rows as the form grows; every row is starred.
class GrabFormWriter {
 public:
  GrabFormWriter(address& owner, FormValidator& validator) : owner_(owner), validator_(validator) {}

  void Row(const std::string& label, const std::string& control) {
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(kStar),
                              .label_cell = forms::LabelCell(label),
                              .control_cell = forms::Cell(control),
                              .close = "</tr>"}));
  }
  void Type(const std::string& name, int32_t type_id, const std::string& type_list,
            const char* marker, const forms::GeneralLabelKey& label, const char* code_prefix) {
    out_.Add(forms::TypeField(owner_, validator_,
                              {.field_name = name,
                               .type_id = type_id,
                               .type_list = type_list,
                               .marker = marker,
                               .label = label,
                               .code_prefix = code_prefix}));
  }
  // A telephone or fax row and its type: boxes name, name + "Std", name + "Ext".
  void Number(bool fax, const std::string& std_code, const std::string& number,
              const std::string& extension, int32_t type_id, const std::string& type_list) {
    const std::string name = fax ? "Fax" : "Telephone";
    const bool two_boxes = forms::PhoneNumberInTwoCells();
    const std::vector<std::string> cells = forms::PhoneCells(
        two_boxes, std_code, number, extension, [&](forms::PhoneBox box, const std::string& value) {
          return forms::PhoneInputCell(box, forms::PhoneFieldName(box, name), value);
        });
    out_.Add(forms::FieldRow({.marker_cell = forms::Cell(kStar),
                              .label_cell = forms::LabelCell(forms::PhoneLabel(fax, two_boxes)),
                              .control_cell = forms::PhoneControlCell(cells),
                              .close = "</tr>"}));
    Type(name + "Type", type_id, type_list, kStar, forms::PhoneTypeLabel(fax), "");
  }

  void Add(const std::string& text) { out_.Add(text); }
  std::string Take() { return out_.Take(); }

 private:
  address& owner_;
  FormValidator& validator_;
  forms::LineWriter out_;
};

}  // namespace

Variant address::BuildGrabDetails(const BuildGrabDetailsArgs& args) {
  AdoptConnectionString(args.connectionString);
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  GrabFormWriter form(*this, validator);
  auto label = [](const char* key, const char* default_text) {
    return forms::GeneralLabel(key, default_text);
  };
  auto shown = [&](int16_t bit, const std::string& value) {
    return ShowIfMissing(args.detailsbitwise, args.emptybitwise, bit, value);
  };
  auto shown1 = [&](int16_t bit, const std::string& value) {
    return ShowIfMissing(args.detailsbitwise1, args.emptybitwise1, bit, value);
  };

  if (shown(kTitleBit, args.sfTitle)) {
    form.Row(label("Title", "Title:"),
             args.iShowTitlesList == 1
                 ? BuildTitleList(args.sfTitle, false, args.oFormValidatorPassed, "Title")
                 : Box("AnswerYesNo", "Title", 40, 4, args.sfTitle));
  }
  if (shown(kForenameBit, args.sfForename)) {
    form.Row(label("Forename", "Forename(s):"),
             Box("AnswerText", "Forename", 40, 40, args.sfForename));
  }
  if (shown(kSurnameBit, args.sfSurname)) {
    form.Row(label("Surname", "Surname:"), Box("AnswerText", "Surname", 40, 40, args.sfSurname));
  }
  if (shown1(kSalutationBit, args.sfSalutation)) {
    form.Row(label("Salutation", "Salutation:"),
             Box("AnswerText", "salutation", 40, 40, args.sfSalutation));
  }
  if (shown1(kHonoursBit, args.sfHonours)) {
    const bool list = args.iShowHonoursList == 1;
    form.Row(
        label("Honours", "Honours:"),
        list ? BuildHonoursList(args.sfHonours, false, args.oFormValidatorPassed, "Honours")
             : validator.Control("text", "Honours", "Honours", kWideStyle, args.sfHonours, false));
    if (list) form.Add(forms::OtherHonoursRow(validator, true));
  }
  if (shown(kBirthDateBit, args.sfDOB)) {
    form.Row(label("DOB", "Date Of Birth:"), Box("AnswerMoney", "DOB", 11, 11, args.sfDOB) + " " +
                                                 label("DOBMask", "(dd-mmm-yyyy)"));
  }
  if (shown(kGenderBit, args.sfGender)) {
    form.Row(label("Gender", "Gender:"), forms::GenderRadios(args.sfGender));
  }
  if (shown(kEmailBit, args.sfEmail)) {
    form.Row(label("Email", "Email:"),
             validator.Control("text", "Email", "Email",
                               "class=\"AnswerText\" maxlength=200 size=40", args.sfEmail, false));
    form.Type("EmailType", args.sfEmailType, args.sfEmailTypeList, "   *",
              {"EmailType", "Email Type"}, "WWW");
  }
  if (shown(kNiNumberBit, args.sfNINumber)) {
    form.Row(label("NiNumber", "NI Number:"),
             Box("AnswerText", "NINumber", 10, 10, args.sfNINumber));
  }
  if (shown(kTelephoneBit, args.sfTelNo)) {
    form.Number(false, args.sfTelSTD, args.sfTelNo, args.sfTelExt, args.sfTelephoneType,
                args.sfTelephoneTypeList);
  }
  if (shown(kFaxBit, args.sfFaxNo)) {
    form.Number(true, args.sfFaxSTD, args.sfFaxNo, args.sfFaxExt, args.sfFaxType,
                args.sfFaxTypeList);
  }
  std::string out = form.Take();
  return out.empty() ? Variant() : Variant(out);
}

}  // namespace mervox
