// address.AddressDropDownList: the select of lookup values that every form
// builder uses for its type lists.
#include "common/debug_error_capture.h"
#include "forms/form_rows.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"

namespace mervox {

// Builds a select from the lookup rows whose refs are listed in AddressTypes, optionally narrowed
// by the start of lookup_code. The result and the SQL text live outside the guarded lambda, so
// what was reached before an early end is still there for the return value and for the debug dump.
// A list that does not parse, or a query without rows, gives an Empty Variant.
Variant address::AddressDropDownList(const std::string& AddressTypes, int32_t DefaultID,
                                     const std::string& SelectID, bool ContainsBoolean,
                                     const std::string& ContainsLookupType,
                                     const std::string& connectionString) {
  Variant result;
  std::string sql;
  // The text after the error line, and the whole dump of a run without error.
  auto dump = [&] {
    return "Query:" + sql + "<br>Contains:" + ContainsLookupType +
           "<br>Contains Bool:" + (ContainsBoolean ? "True" : "False");
  };
  const bool trapped = DebugErrorCapture(
      LastError, [&](const AutomationError& e) { return ErrorNumberText(e) + "\r\n" + dump(); },
      [&] {
        AdoptConnectionString(connectionString);
        std::optional<std::vector<int32_t>> refs = forms::ParseRefList(AddressTypes);
        if (!refs) return;
        std::string filter;
        // With "TEL" and ContainsBoolean false this adds AND NOT lookup_code LIKE 'TEL%'. The
        // percent sign follows the quoted text, so the match is on a prefix.
        if (!ContainsLookupType.empty()) {
          filter = std::string(" AND ") + (ContainsBoolean ? "" : "NOT ") + " lookup_code LIKE '" +
                   general::SqlQuote(ContainsLookupType) + "%'";
        }
        sql = "SELECT lookup_ref, lookup_full_desc FROM lookup WHERE lookup_ref IN (" +
              forms::RefListSql(*refs) + ") " + filter + " ORDER BY lookup_full_desc";
        db::Connection connection = OpenContextConnection();
        db::Recordset rows = connection.Execute(sql);
        if (rows.Eof()) return;
        std::string select =
            "<select class=\"AnswerText\" id=\"" + SelectID + "\" name=\"" + SelectID + "\">\r\n";
        result = select;
        for (; !rows.Eof(); rows.MoveNext()) {
          const Variant& ref = rows.Field(0);
          select += "\t<option value=\"" + CStr(ref) + "\"";
          if (CLng(ref) == DefaultID) select += " selected";
          select += ">" + forms::LookupLabel(ref, rows.Field(1)) + "</option>\r\n";
          // Copied after each option, so a failure on the third row still returns the opening tag
          // and two options.
          result = select;
        }
        select += "</select>";
        result = select;
      });
  const PageContext& context = CurrentPageContext();
  // The dump must not overwrite the error text of a trapped run.
  if (!trapped && context.DebugMode && !context.ErrorsOnly) LastError = dump();
  return result;
}

}  // namespace mervox
