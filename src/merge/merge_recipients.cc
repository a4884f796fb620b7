// MailMerge: recipient lists and the look-ups of one e-mail row.
#include <optional>
#include <string>
#include <vector>

#include "common/debug_error_capture.h"
#include "common/ref_list.h"
#include "mervox/mail_merge.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

constexpr char kNoEmailRefs[] = "No email refs entered";

// A name part followed by one blank, or nothing when it is Null or blank.
std::string NamePart(const Variant& part) {
  if (part.IsNull()) return "";
  std::string text = CStr(part);
  return text::Trim(text).empty() ? "" : text + " ";
}

}  // namespace

std::string MailMerge::GetEmailAddresses(const std::string& emailRefs,
                                         const std::string& connectionString, bool bInList) {
  std::string result;
  std::string sql;
  const bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    MergeFieldList_.RemoveAll();
    std::optional<std::vector<int32_t>> refs = ParseRefList(emailRefs);
    if (!refs) {
      LastError = kNoEmailRefs;
      return;
    }
    AdoptConnectionString(connectionString);
    sql =
        "SELECT o.company_name, i.forenames, i.surname, e.email_address FROM email e "
        "LEFT JOIN individual i ON i.individual_ref = e.individual_ref "
        "LEFT JOIN organisation o ON o.organisation_ref = e.organisation_ref "
        "WHERE e.email_ref IN (" +
        RefListSql(*refs) + ") ORDER BY isNull(NULLIF(i.surname, ''), o.company_name), e.email_ref";
    db::Connection connection = OpenContextConnection();
    db::Recordset rows = connection.Execute(sql);
    for (; !rows.Eof(); rows.MoveNext()) {
      // A row without an address has no recipient; the others still come.
      const Variant& address = rows.Field(3);
      if (address.IsNull()) continue;
      const std::string recipient = NamePart(rows.Field(0)) + NamePart(rows.Field(1)) +
                                    NamePart(rows.Field(2)) + "(" + CStr(address) + ")";
      const std::string encoded = general::HtmlEncode(recipient);
      result += bInList ? "<option>" + encoded + "</option>" : encoded;
    }
    connection.Close();
  });
  if (trapped) LastSql = sql;
  return result;
}

bool MailMerge::CheckEmailAddress(const std::string& emailAddress) {
  return general::IsValidEmail(emailAddress);
}

int32_t MailMerge::GetIndividualRef(int32_t emailRef) {
  return CLng(general::GetSqlValue(
      "SELECT isNull(individual_ref,0) FROM email WHERE email_ref= " + std::to_string(emailRef),
      ""));
}

std::string MailMerge::GetEmailAddress(int32_t emailRef) {
  std::string result;
  DebugErrorCapture(LastError, ErrorNumberText, [&] {
    // No row or a blank address reads as the text "False", which the check refuses.
    const std::string address = CStr(general::GetSqlValue(
        "SELECT isNull(email_address,'') FROM email WHERE email_ref= " + std::to_string(emailRef),
        ""));
    if (CheckEmailAddress(address)) result = address;
  });
  return result;
}

}  // namespace mervox
