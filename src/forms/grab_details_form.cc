// address.BuildGrabDetails: the rows of the short form that asks a person for
// the details the record still lacks. Every row is starred and editable.
#include <string>

#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using forms::kCrLf;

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

// An input the builder writes itself: its opening text, the encoded value, `">`.
std::string RawInput(const std::string& opening, const std::string& value) {
  return opening + general::HtmlEncode(value) + "\">";
}

std::string Row(const std::string& label, const std::string& control) {
  return forms::FieldRow({.marker_cell = forms::Cell(kStar),
                          .label_cell = forms::LabelCell(label),
                          .control_cell = forms::Cell(control),
                          .close = "</tr>"});
}

}  // namespace

Variant address::BuildGrabDetails(const BuildGrabDetailsArgs& args) {
  AdoptConnectionString(args.connectionString);
  FormValidator& validator = forms::TakeValidator(args.oFormValidatorPassed);
  auto label = [](const char* key, const char* default_text) {
    return forms::GeneralLabel(key, default_text);
  };
  auto shown = [&](int16_t bit, const std::string& value) {
    return ShowIfMissing(args.detailsbitwise, args.emptybitwise, bit, value);
  };
  auto shown1 = [&](int16_t bit, const std::string& value) {
    return ShowIfMissing(args.detailsbitwise1, args.emptybitwise1, bit, value);
  };
  auto type = [&](const std::string& name, int32_t type_id, const std::string& type_list,
                  const char* marker, const std::string& type_label, const char* code_prefix) {
    if (forms::TypeGoesHidden(type_list, type_id)) {
      return forms::TypeHidden(validator, name, type_id);
    }
    return forms::FieldRow({.marker_cell = forms::Cell(marker),
                            .label_cell = forms::LabelCell(type_label),
                            .control_cell = forms::Cell(forms::TypeSelect(
                                *this, name, type_id, type_list, false, code_prefix))});
  };
  // A telephone or fax row: names name, name + "Std", name + "Ext".
  auto number = [&](const std::string& name, const char* label_one_box, const char* label_two_boxes,
                    const std::string& std_code, const std::string& number,
                    const std::string& extension) {
    const bool two_boxes = forms::PhoneNumberInTwoCells();
    auto cell = [&](const char* open, const char* css_class, const std::string& field,
                    int maxlength, const std::string& value) {
      return open +
             RawInput(std::string("<input class=\"") + css_class + "\" type=\"text\" id=\"" +
                          field + "\" name=\"" + field +
                          "\" maxlength=" + std::to_string(maxlength) + " size=40  value=\"",
                      value) +
             "</td>" + kCrLf;
    };
    std::string block = forms::kCellOpen + std::string(kCrLf) + forms::kPhoneTableOpen + kCrLf +
                        forms::kPhoneRowOpen + kCrLf;
    if (two_boxes) {
      block += cell(forms::kPhoneNumberCellOpen, "AnswerYesNo", name + "Std", 10, std_code);
      block += cell(forms::kPhoneNumberCellOpen, "AnswerDateTime", name, 18, number);
    } else {
      block += cell(forms::kPhoneNumberCellOpen, "AnswerDateTime", name, 18,
                    text::Trim(std_code + " " + number));
    }
    block += forms::PhoneExtensionLabelCell() + kCrLf;
    block += cell(forms::kPhoneExtensionCellOpen, "AnswerYesNo", name + "Ext", 10, extension);
    block += forms::kPhoneRowClose + std::string(kCrLf) + forms::kPhoneTableClose + kCrLf +
             forms::kCellClose;
    return forms::FieldRow({.marker_cell = forms::Cell(kStar),
                            .label_cell = forms::LabelCell(forms::GeneralLabel(
                                name, two_boxes ? label_two_boxes : label_one_box)),
                            .control_cell = block,
                            .close = "</tr>"});
  };

  std::string out;
  if (shown(kTitleBit, args.sfTitle)) {
    out += Row(label("Title", "Title:"),
               args.iShowTitlesList == 1
                   ? BuildTitleList(args.sfTitle, false, args.oFormValidatorPassed, "Title")
                   : RawInput("<input class=\"AnswerYesNo\" type=\"text\" id=\"Title\" "
                              "name=\"Title\" maxlength=40 size=4 value=\"",
                              args.sfTitle));
  }
  if (shown(kForenameBit, args.sfForename)) {
    out += Row(label("Forename", "Forename(s):"),
               RawInput("<input class=\"AnswerText\" type=\"text\" id=\"Forename\" "
                        "name=\"Forename\" maxlength=40 size=40 value=\"",
                        args.sfForename));
  }
  if (shown(kSurnameBit, args.sfSurname)) {
    out += Row(label("Surname", "Surname:"),
               RawInput("<input class=\"AnswerText\" type=\"text\" id=\"Surname\" "
                        "name=\"Surname\" maxlength=40 size=40 value=\"",
                        args.sfSurname));
  }
  if (shown1(kSalutationBit, args.sfSalutation)) {
    out += Row(label("Salutation", "Salutation:"),
               RawInput("<input class=\"AnswerText\" type=\"text\" id=\"salutation\" "
                        "name=\"salutation\" maxlength=40 size=40 value=\"",
                        args.sfSalutation));
  }
  if (shown1(kHonoursBit, args.sfHonours)) {
    const bool list = args.iShowHonoursList == 1;
    out += Row(
        label("Honours", "Honours:"),
        list ? BuildHonoursList(args.sfHonours, false, args.oFormValidatorPassed, "Honours")
             : validator.Control("text", "Honours", "Honours", kWideStyle, args.sfHonours, false));
    if (list) {
      out += "<tr>" + std::string(kCrLf) + forms::Cell("") + kCrLf +
             forms::LabelCell(label("OtherHonours", "Other Honours:")) + kCrLf + forms::kCellOpen +
             validator.Control("text", "HonoursOther", "HonoursOther", kWideStyle, "", false) +
             label("OtherHonoursInfo", "") + kCrLf + forms::kCellClose + kCrLf + "</tr>" + kCrLf;
    }
  }
  if (shown(kBirthDateBit, args.sfDOB)) {
    out += Row(label("DOB", "Date Of Birth:"),
               RawInput("<input class=\"AnswerMoney\" type=\"text\" id=\"DOB\" name=\"DOB\" "
                        "maxlength=11 size=11 value=\"",
                        args.sfDOB) +
                   " " + label("DOBMask", "(dd-mmm-yyyy)"));
  }
  if (shown(kGenderBit, args.sfGender)) {
    out +=
        Row(label("Gender", "Gender:"),
            "<input class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" name=\"Gender\" "
            "value=\"M\"" +
                std::string(args.sfGender == "M" ? " checked" : "") + "> " +
                label("GenderMale", "Male") + "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" +
                "<input class=\"AnswerCheckbox\" type=\"radio\" id=\"Gender\" "
                "name=\"Gender\" value=\"F\"" +
                (args.sfGender == "F" ? " checked" : "") + "> " + label("GenderFemale", "Female"));
  }
  if (shown(kEmailBit, args.sfEmail)) {
    out +=
        Row(label("Email", "Email:"),
            validator.Control("text", "Email", "Email",
                              "class=\"AnswerText\" maxlength=200 size=40", args.sfEmail, false));
    out += type("EmailType", args.sfEmailType, args.sfEmailTypeList, "   *",
                label("EmailType", "Email Type"), "WWW");
  }
  if (shown(kNiNumberBit, args.sfNINumber)) {
    out += Row(label("NiNumber", "NI Number:"),
               RawInput("<input class=\"AnswerText\" type=\"text\" id=\"NINumber\" "
                        "name=\"NINumber\" maxlength=10 size=10 value=\"",
                        args.sfNINumber));
  }
  if (shown(kTelephoneBit, args.sfTelNo)) {
    out += number("Telephone", "Telephone:", "Tel STD/Number:", args.sfTelSTD, args.sfTelNo,
                  args.sfTelExt);
    out += type("TelephoneType", args.sfTelephoneType, args.sfTelephoneTypeList, kStar,
                label("TelephoneType", "Telephone Type"), "");
  }
  if (shown(kFaxBit, args.sfFaxNo)) {
    out += number("Fax", "Fax:", "Fax STD/Number:", args.sfFaxSTD, args.sfFaxNo, args.sfFaxExt);
    out += type("FaxType", args.sfFaxType, args.sfFaxTypeList, kStar, label("FaxType", "Fax Type"),
                "");
  }
  return out.empty() ? Variant() : Variant(out);
}

}  // namespace mervox
