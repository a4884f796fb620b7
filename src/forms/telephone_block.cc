// address.BuildTelephone: a self-contained table for one stored or new number,
// with its boxes, the default-number tick box (or a hidden main flag) and its type.
#include <string>
#include <vector>

#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using forms::kCrLf;

std::vector<std::string> SplitBars(const std::string& joined) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t bar = joined.find('|', from);
    parts.push_back(joined.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return parts;
    from = bar + 1;
  }
}

// A number or extension box the builder writes itself, in its table cell.
std::string NumberCell(const char* cell_open, const char* css_class, const std::string& name,
                       int maxlength, const std::string& value) {
  return cell_open + std::string("<input class=\"") + css_class + "\" type=\"text\" id=\"" + name +
         "\" name=\"" + name + "\" maxlength=" + std::to_string(maxlength) + " size=40  value=\"" +
         general::HtmlEncode(value) + "\"></td>";
}

}  // namespace

Variant address::BuildTelephone(int32_t TelephoneRef, bool IsNew, int32_t AddType,
                                const std::string& IsMain, const std::string& sfEmailTypeList,
                                const std::string& connectionString,
                                const std::string& HTMLNameDifferentiator,
                                bool mainTurnOffTickBoxOption,
                                const Variant& oFormValidatorPassed) {
  AdoptConnectionString(connectionString);
  FormValidator& validator = forms::TakeValidator(oFormValidatorPassed);
  const std::string& d = HTMLNameDifferentiator;

  std::string type_code;
  std::vector<std::string> parts;
  if (!IsNew) {
    const std::string ref = std::to_string(TelephoneRef);
    type_code = CStr(general::GetSqlValue(
        "SELECT l.lookup_code AS lookup_code FROM lookup l, telephone t WHERE l.lookup_ref = "
        "t.type AND t.telephone_ref =" +
            ref,
        ""));
    parts = SplitBars(CStr(general::GetSqlValue(
        "SELECT isNull(std_code,'') + '|' + isNull(number,'') + '|' +  isNull(extension,'') + "
        "'|' +  isNull(main_number,'') FROM telephone WHERE telephone_ref = " +
            ref,
        "")));
    // A number that does not exist reads as the one part "False".
    if (parts.size() < 4) {
      throw AutomationError(kErrOutOfRange, StandardDescription(kErrOutOfRange) +
                                                ": there is no telephone number " + ref);
    }
  } else {
    type_code = CStr(general::GetSqlValue(
        "SELECT lookup_code FROM lookup WHERE lookup_ref = " + std::to_string(AddType), ""));
    parts = {"", "", "", IsMain};
  }
  const std::string& std_code = parts[0];
  const std::string& number = parts[1];
  const std::string& extension = parts[2];
  const std::string& main = parts[3];
  const bool fax = text::UCase(text::Left(type_code, 3)) == "FAX";
  const bool two_boxes = forms::PhoneNumberInTwoCells();

  std::string out = "<table>" + std::string(kCrLf) + "<tr>" + kCrLf;
  const std::string label =
      fax ? forms::GeneralLabel("Fax", two_boxes ? "Fax STD/Number:" : "Fax:")
          : forms::GeneralLabel("Telephone", two_boxes ? "Tel STD/Number:" : "Telephone:");
  out += forms::LabelCell(label) + kCrLf;
  if (two_boxes) {
    out += forms::kCellOpen + std::string(kCrLf) + forms::kPhoneTableOpen + kCrLf;
  } else {
    out += forms::kCellOpen + std::string(forms::kPhoneTableOpen) + kCrLf;
  }
  out += forms::kPhoneRowOpen + std::string(kCrLf);
  if (two_boxes) {
    out +=
        NumberCell(forms::kPhoneNumberCellOpen, "AnswerYesNo", "TelephoneStd" + d, 10, std_code) +
        kCrLf;
    out += NumberCell(forms::kPhoneNumberCellOpen, "AnswerDateTime", "Telephone" + d, 18, number) +
           kCrLf;
  } else {
    out += NumberCell(forms::kPhoneNumberCellOpen, "AnswerDateTime", "Telephone" + d, 18,
                      text::Trim(std_code + " " + number)) +
           kCrLf;
  }
  out += forms::PhoneExtensionLabelCell() + kCrLf;
  out +=
      NumberCell(forms::kPhoneExtensionCellOpen, "AnswerYesNo", "TelephoneExt" + d, 10, extension) +
      kCrLf;
  out += forms::kPhoneRowClose + std::string(kCrLf);
  if (two_boxes) {
    out += forms::kPhoneTableClose + std::string(kCrLf) + forms::kCellClose + kCrLf;
  } else {
    out += forms::kPhoneTableClose + std::string(forms::kCellClose) + kCrLf;
  }
  out += "</tr>" + std::string(kCrLf);

  const std::string type_id = std::to_string(AddType);
  if (mainTurnOffTickBoxOption) {
    out += validator.Hidden("main" + d, "main" + d, "Y") + kCrLf;
    out += validator.Hidden("TelType" + d, "TelType" + d, type_id) + kCrLf;
  } else {
    // The tick box and the type keep their plain names, whatever the differentiator.
    out += "<tr>" + std::string(kCrLf) + "<td class=\"Text\" align=left>" +
           forms::GeneralLabel("TelephoneDefault", "Default Number:") + "&nbsp;&nbsp;</td>" +
           kCrLf + " <td class=\"Text\" align=left>" + kCrLf;
    if (text::UCase(main) == "Y") {
      out += " <img src=\"../custom/tickbox_on.gif\" border=0>" + std::string(kCrLf) +
             validator.Hidden("main", "main", "Y") + kCrLf;
    } else {
      out +=
          " <input type=\"checkbox\" id=\"main\" name=\"main\" value=\"Y\">" + std::string(kCrLf);
    }
    out += " </td>" + std::string(kCrLf);
    if (forms::TypeGoesHidden(sfEmailTypeList, AddType)) {
      out += forms::TypeHidden(validator, "TelType", AddType);
    } else {
      // The type row stands inside the default-number row, as the site's pages expect.
      out += "<tr>" + std::string(kCrLf) +
             forms::LabelCell(forms::GeneralLabel("PhoneType", "Telephone Type")) + kCrLf +
             forms::Cell(forms::TypeSelect(*this, "TelType", AddType, sfEmailTypeList, false, "")) +
             kCrLf + "  </tr>" + kCrLf;
    }
    out += "</tr>" + std::string(kCrLf);
  }
  return Variant(out + "</table>" + kCrLf);
}

}  // namespace mervox
