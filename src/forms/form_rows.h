// The pieces that the form builders of the address class share: the three-cell
// field row, its markers, the padlock, the type row, the telephone table frame,
// type lists of lookup keys, labels and the validator the page passes in. All of
// it works on the calling thread's PageContext; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ref_list.h"
#include "mervox/form_validator.h"
#include "mervox/variant.h"

namespace mervox {
class address;
}

namespace mervox::forms {

inline constexpr char kCrLf[] = "\r\n";
inline constexpr char kCellOpen[] = "   <td class=\"Text\">";
inline constexpr char kCellClose[] = "   </td>";
inline constexpr char kLabelTail[] = "&nbsp;&nbsp;";
inline constexpr char kPadlock[] =
    "<img src=\"../custom/padlock.gif\" border=0 title=\"Read Only\">";
inline constexpr char kNotStarred[] = "&nbsp;";

// The validator in oFormValidatorPassed. Nothing raises 91, any other value 13.
FormValidator& TakeValidator(const Variant& oFormValidatorPassed);

// A label of area "General" (general::GetWebText), as text.
std::string GeneralLabel(const std::string& key, const std::string& default_text);
// The option text of a lookup: area "Lookup", the key in decimal, the description
// as default. A Null description raises 94.
std::string LookupLabel(const Variant& lookup_ref, const Variant& description);

// "*" when mandatory, else "&nbsp;".
inline std::string MandatoryMarker(bool mandatory) { return mandatory ? "*" : kNotStarred; }

// One field row: marker, label and control cells, each on one line, then close
// ("  </tr>" or "</tr>", as the builder's layout wants).
struct FieldRowParts {
  std::string marker_cell;   // the whole line without its CR LF
  std::string label_cell;    // likewise
  std::string control_cell;  // likewise (may contain line ends of its own)
  std::string close = "  </tr>";
};
std::string FieldRow(const FieldRowParts& parts);
// The common cell lines: `   <td class="Text">` + content + `   </td>`.
inline std::string Cell(const std::string& content) { return kCellOpen + content + kCellClose; }
inline std::string LabelCell(const std::string& label) { return Cell(label + kLabelTail); }

// Type lists of lookup keys are RefLists (common/ref_list.h).
using ::mervox::ParseRefList;
using ::mervox::RefListSql;

// The type of an e-mail address or number (TypeRow): the hidden field when the
// type list is empty or the type id is below 1, otherwise a row of the builder's
// shape around the type select.
inline bool TypeGoesHidden(const std::string& type_list, int32_t type_id) {
  return type_list.empty() || type_id < 1;
}
// The hidden field (name and id field_name, the id in decimal) and CR LF.
std::string TypeHidden(FormValidator& validator, const std::string& field_name, int32_t type_id);
// What address.AddressDropDownList gives for the row ("" for Empty).
std::string TypeSelect(address& owner, const std::string& field_name, int32_t type_id,
                       const std::string& type_list, bool contains, const std::string& code_prefix);

// The frame of the telephone table inside a number row's control cell.
inline constexpr char kPhoneTableOpen[] =
    "        <table border=0 cellpadding=0 cellspacing=0 width=100%>";
inline constexpr char kPhoneRowOpen[] = "            <tr>";
inline constexpr char kPhoneNumberCellOpen[] = "                <td class=\"Text\" align=left>";
inline constexpr char kPhoneExtensionCellOpen[] = "                <td class=\"Text\" align=right>";
inline constexpr char kPhoneCellClose[] = "</td>";
inline constexpr char kPhoneRowClose[] = "            </tr>";
inline constexpr char kPhoneTableClose[] = "        </table>";
// The extension label cell: centred "&nbsp;" + label "Extension" + "&nbsp;</td>".
std::string PhoneExtensionLabelCell();
// Whether the dialling code and the number stand in cells of their own: the
// setting globalTelNoDisp read as an integer is not 0.
bool PhoneNumberInTwoCells();

}  // namespace mervox::forms
