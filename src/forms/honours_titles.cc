// address.BuildHonoursList and address.BuildTitleList: the honours as tick boxes
// and the title as a select (or a locked text box), from the lookups.
#include <string>
#include <vector>

#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

constexpr char kLookupsOfType[] =
    "SELECT l.Lookup_Type_Ref, l.Lookup_Full_Desc FROM Lookup l JOIN Lookup_Type lt ON "
    "l.Lookup_Type_Ref = lt.Lookup_Type_Ref ";
constexpr char kHonoursSql[] = "WHERE lt.Lookup_Type_Code = 'HONS' ";
constexpr char kTitlesSql[] =
    "WHERE lt.Lookup_Type_Code = 'TITL' AND (l.Valid_From IS NULL OR l.Valid_From < GETDATE()) "
    "AND (l.Valid_To IS NULL OR l.Valid_To > GETDATE()) ";

// The lookup_full_desc of every row of sql, in the database's order. A Null
// description fails (94), as its use as text would.
std::vector<std::string> Descriptions(const std::string& sql) {
  db::Connection connection = OpenContextConnection();
  db::Recordset rows = connection.Execute(sql);
  std::vector<std::string> out;
  for (; !rows.Eof(); rows.MoveNext()) out.push_back(CStr(rows.Field(1)));
  rows.Close();
  connection.Close();
  return out;
}

// The items of a comma list ("" has none), each with blanks around it removed.
std::vector<std::string> HonourItems(const std::string& honours) {
  std::vector<std::string> items;
  if (honours.empty()) return items;
  for (const std::string& item : text::Split(honours, ',')) items.push_back(text::Trim(item));
  return items;
}

}  // namespace

std::string address::BuildHonoursList(const std::string& sHonours, bool bReadonly,
                                      const Variant& oFormValidatorPassed,
                                      const std::string& sControlName) {
  const std::vector<std::string> items = HonourItems(sHonours);
  std::vector<bool> found(items.size(), false);
  auto row = [&](const std::string& value, const std::string& shown, bool checked) {
    FormValidator& validator = forms::TakeValidator(oFormValidatorPassed);
    return "<tr><td class=\"Text\">" +
           validator.Control("checkbox", sControlName, sControlName, "", value, bReadonly,
                             checked) +
           "&nbsp;" + shown + "</td></tr>";
  };

  std::string rows;
  for (const std::string& honour : Descriptions(std::string(kLookupsOfType) + kHonoursSql)) {
    bool checked = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == honour) checked = found[i] = true;
    }
    // The lookup's description is the site's own text and may carry markup.
    rows += row(honour, honour, checked);
  }
  // The person's own honours that no lookup names: their text is the person's.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!found[i]) rows += row(items[i], general::HtmlEncode(items[i]), true);
  }
  return "<table>" + rows + "</table>";
}

std::string address::BuildTitleList(const std::string& sTitle, bool bReadonly,
                                    const Variant& oFormValidatorPassed,
                                    const std::string& sControlName) {
  const std::string wanted = text::LCase(text::Trim(sTitle));
  std::string options;
  for (const std::string& title : Descriptions(std::string(kLookupsOfType) + kTitlesSql)) {
    options += "<option value=\"" + title + "\"" +
               (wanted == text::LCase(title) ? " selected" : "") + ">" + title + "</option>";
  }
  if (bReadonly) {
    return forms::TakeValidator(oFormValidatorPassed)
        .Control("text", sControlName, sControlName, "class=\"AnswerYesNo\"", sTitle, true);
  }
  return "<table><select name=\"" + sControlName + "\" class=\"AnswerText\"><option></option>" +
         options + "</select></table>";
}

}  // namespace mervox
