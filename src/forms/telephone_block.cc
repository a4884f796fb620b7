// address.BuildTelephone: a self-contained table for one stored or new number,
// with its boxes, the default-number tick box (or a hidden main flag) and its type.
#include <string>
#include <vector>

#include "forms/form_rows.h"
#include "forms/line_writer.h"
#include "mervox/address.h"
#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {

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
    parts = text::Split(
        CStr(general::GetSqlValue(
            "SELECT isNull(std_code,'') + '|' + isNull(number,'') + '|' +  isNull(extension,'') + "
            "'|' +  isNull(main_number,'') FROM telephone WHERE telephone_ref = " +
                ref,
            "")),
        '|');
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

  const std::string label = forms::PhoneLabel(fax, two_boxes);
  const std::vector<std::string> cells = forms::PhoneCells(
      two_boxes, std_code, number, extension, [&](forms::PhoneBox box, const std::string& value) {
        return forms::PhoneInputCell(box, forms::PhoneFieldName(box, "Telephone") + d, value);
      });
  forms::LineWriter out;
  out.Line("<table>").Line("<tr>");
  out.Line(forms::LabelCell(label));
  // In one box the table stands on the cell's lines, in two on lines of its own.
  out.Add(forms::kCellOpen);
  if (two_boxes) out.EndLine();
  forms::PhoneTable(out, cells);
  if (two_boxes) out.EndLine();
  out.Line(forms::kCellClose).Line("</tr>");

  const std::string type_id = std::to_string(AddType);
  if (mainTurnOffTickBoxOption) {
    out.Line(validator.Hidden("main" + d, "main" + d, "Y"));
    out.Line(validator.Hidden("TelType" + d, "TelType" + d, type_id));
  } else {
    // The tick box and the type keep their plain names, whatever the differentiator.
    out.Line("<tr>")
        .Line("<td class=\"Text\" align=left>" +
              forms::GeneralLabel("TelephoneDefault", "Default Number:") + "&nbsp;&nbsp;</td>")
        .Line(" <td class=\"Text\" align=left>");
    out.Add(forms::MainTickLines(validator, text::UCase(main) == "Y")).Line(" </td>");
    if (forms::TypeGoesHidden(sfEmailTypeList, AddType)) {
      out.Add(forms::TypeHidden(validator, "TelType", AddType));
    } else {
      // The type row stands inside the default-number row, as the site's pages expect.
      out.Add(forms::TypeRow(*this, {.field_name = "TelType",
                                     .type_id = AddType,
                                     .type_list = sfEmailTypeList,
                                     .label = {"PhoneType", "Telephone Type"}}));
    }
    out.Line("</tr>");
  }
  return Variant(out.Line("</table>").Take());
}

}  // namespace mervox
