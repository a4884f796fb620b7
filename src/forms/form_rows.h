// The pieces that the form builders of the address class share: the three-cell
// field row, its markers, the padlock, the type row, the boxes the builders write
// themselves, the telephone table, type lists of lookup keys, labels and the
// validator the page passes in. Rows are written in lines that end in CR LF
// (LineWriter). All of it works on the calling thread's PageContext; nothing is
// kept between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ref_list.h"
#include "forms/line_writer.h"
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

// The type of an e-mail address, number or address: the hidden field when the
// type list is empty or the type id is below 1, otherwise a row around the type
// select.
inline bool TypeGoesHidden(const std::string& type_list, int32_t type_id) {
  return type_list.empty() || type_id < 1;
}
// The hidden field (name and id field_name, the id in decimal) and CR LF.
std::string TypeHidden(FormValidator& validator, const std::string& field_name, int32_t type_id);
// What address.AddressDropDownList gives for the row ("" for Empty).
std::string TypeSelect(address& owner, const std::string& field_name, int32_t type_id,
                       const std::string& type_list, bool contains, const std::string& code_prefix);

// A label of area "General" not yet looked up: its key and default text.
struct GeneralLabelKey {
  std::string key{};
  std::string default_text{};
};

struct TypeRowParts {
  std::string field_name{};  // of the select, or of the hidden field
  int32_t type_id = 0;
  std::string type_list{};
  // The content of the marker cell; none: the row has no marker cell.
  std::optional<std::string> marker{};
  // Looked up only for the row: a hidden type field has no label on the page.
  GeneralLabelKey label{};
  bool contains = false;
  std::string code_prefix{};
};
// The type row: "<tr>", the marker cell (when there is one), the label cell and
// the cell of the type select, each on a line, then "  </tr>". The label is
// looked up first, then the select's lookups.
std::string TypeRow(address& owner, const TypeRowParts& parts);
// TypeHidden when TypeGoesHidden (no label is read), else TypeRow.
std::string TypeField(address& owner, FormValidator& validator, const TypeRowParts& parts);

// The default flag of an e-mail address or number, as lines: the ticked image
// and the hidden field main = "Y" when on, else the check box main.
std::string MainTickLines(FormValidator& validator, bool on);

// A text box that a builder writes itself rather than through the validator:
// `<input class="C" type="text" id="I" name="N" maxlength=M size=S value="V">`
// with the value HTML-encoded.
struct TextBox {
  std::string css_class = "AnswerText";
  std::string id{};
  std::string name{};
  int maxlength = 0;
  int size = 40;
};
std::string TextInput(const TextBox& box, const std::string& value);

// The two gender radio buttons, labelled GenderMale and GenderFemale, the one
// that gender names ("M" or "F", exact case) checked.
std::string GenderRadios(const std::string& gender);

// The Other Honours row under the honours tick boxes: an empty marker cell, the
// label, an empty wide text box (through the validator) and the info label.
// The user form writes its empty marker cell on the label's line, without
// blanks; the details form an empty Cell on a line of its own.
std::string OtherHonoursRow(FormValidator& validator, bool marker_on_own_line);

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
// The label of a telephone or fax row: key "Telephone" or "Fax" of area General,
// the default as the layout names the boxes ("Tel STD/Number:" or "Telephone:").
std::string PhoneLabel(bool fax, bool two_boxes);
// The label of its type row: "FaxType" / "Fax Type" or "TelephoneType" /
// "Telephone Type" of area General.
GeneralLabelKey PhoneTypeLabel(bool fax);

// The boxes of a number, in the order they stand in the table.
enum class PhoneBox { kDiallingCode, kNumber, kExtension };
// The field of a box: name + "Std", name, name + "Ext".
std::string PhoneFieldName(PhoneBox box, const std::string& name);
// The opening of a box's cell: the extension's stands right, the others left.
const char* PhoneCellOpen(PhoneBox box);
// A box that a builder writes itself, in its cell: class AnswerYesNo and
// maxlength 10 for the dialling code and the extension, AnswerDateTime and 18
// for the number, the value HTML-encoded, then attributes as given before the
// tag's end and the cell's close.
std::string PhoneInputCell(PhoneBox box, const std::string& field_name, const std::string& value,
                           const std::string& attributes = "");
// The cells of the telephone table, in order: with two_boxes the dialling code's
// and the number's, else one number cell holding both, trimmed; then, when there
// is an extension, the extension label cell and the extension's. cell(box, value)
// makes a box's cell; the calls come in that order.
using PhoneCellMaker = std::function<std::string(PhoneBox, const std::string&)>;
std::vector<std::string> PhoneCells(bool two_boxes, const std::string& std_code,
                                    const std::string& number,
                                    const std::optional<std::string>& extension,
                                    const PhoneCellMaker& cell);
// The telephone table, a line each, from its opening to its row's close, then
// the table's close without a line end.
void PhoneTable(LineWriter& out, const std::vector<std::string>& cells);
// A number row's control cell: the cell's opening on a line of its own, the
// telephone table on lines of its own, then the cell's close (FieldRow ends it).
std::string PhoneControlCell(const std::vector<std::string>& cells);

}  // namespace mervox::forms
