// MailMerge: loading a group's merge fields and their SQL, and merging the
// values of one e-mail's member into a body text.
#include <string>

#include "common/debug_error_capture.h"
#include "mervox/mail_merge.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// The fields of a group with one more column (description or SQL), in
// description order.
std::string GroupFieldsSql(const char* column, int32_t group) {
  // Both loaders read the result by position: column 0 is the field, column 1 the column named by
  // the argument.
  return std::string("SELECT m.merge_field , m.") + column +
         " FROM web_mailmerge m JOIN web_mailmerge_permission p ON p.web_mailmerge_ref = "
         "m.web_mailmerge_ref AND web_mailmerge_group_ref = " +
         std::to_string(group) + " ORDER BY m.merge_description";
}

// A field's SQL ending in "member_ref = [/MEM]" runs as "member_ref = 42" for member 42.
constexpr char kMemberPlaceholder[] = "[/MEM]";

}  // namespace

// A call with clear set turns clearMergeObj on and leaves it on, so later calls without clear
// append to the list. While the flag is off, such a call returns before it adopts the connection
// string or opens a connection.
void MailMerge::GetMergeFields(int32_t group, bool clear, const std::string& connectionString) {
  // Declared outside the callback so that the statement is still at hand for LastSql after a
  // trapped error.
  std::string sql;
  const bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    if (clear) {
      MergeFieldList_.RemoveAll();
      clearMergeObj = true;
    }
    if (!clearMergeObj) return;
    sql = GroupFieldsSql("merge_description", group);
    AdoptConnectionString(connectionString);
    db::Connection connection = OpenContextConnection();
    db::Recordset rows = connection.Execute(sql);
    for (; !rows.Eof(); rows.MoveNext()) {
      // A field already listed raises 457, as the page's dictionary would.
      MergeFieldList_.Add(CStr(rows.Field(0)), Variant(CStr(rows.Field(1))));
    }
    connection.Close();
  });
  if (trapped) LastSql = sql;
}

void MailMerge::LoadMergeSql(int32_t group) {
  std::string sql;
  const bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    if (!clearSqlMergeObj) return;
    sql = GroupFieldsSql("merge_sql", group);
    db::Connection connection = OpenContextConnection();
    db::Recordset rows = connection.Execute(sql);
    for (; !rows.Eof(); rows.MoveNext()) {
      const std::string field = CStr(rows.Field(0));
      // Unlike in GetMergeFields, a repeated field is skipped rather than raised, so
      // BuildEmailText can load the same group for one e-mail after another.
      if (!SqlFieldList_.Exists(field)) SqlFieldList_.Add(field, Variant(CStr(rows.Field(1))));
    }
    connection.Close();
  });
  if (trapped) LastSql = sql;
}

// The individual wins when both refs are given. BuildEmailText's query turns a null ref into 0, so
// the pair (0, 17) looks up organisation_ref = 17.
int32_t MailMerge::GetMemberRef(int32_t individualRef, int32_t organisationRef) {
  const std::string sql =
      individualRef >= 1
          ? "SELECT member_ref FROM member WHERE individual_ref = " + std::to_string(individualRef)
          : "SELECT member_ref FROM member WHERE organisation_ref = " +
                std::to_string(organisationRef);
  const int32_t member = CLng(general::GetSqlValue(sql, ""));
  LastSql = sql;
  return member;
}

// Merging happens in emailBody itself, so the caller's text changes even when the result is "". An
// error part-way leaves it with the fields replaced so far.
std::string MailMerge::BuildEmailText(std::string& emailBody, int32_t emailRef, int32_t group,
                                      bool ReturnIfMergeValuesFalse,
                                      const std::string& connectionString) {
  std::string result;
  DebugErrorCapture(LastError, ErrorNumberText, [&] {
    bool all_values_present = true;
    int32_t member_ref = 0;
    AdoptConnectionString(connectionString);
    db::Connection connection = OpenContextConnection();
    {
      db::Recordset owners = connection.Execute(
          "SELECT isNull(individual_ref,0), isNull(organisation_ref,0) FROM email WHERE "
          "email_ref= " +
          std::to_string(emailRef));
      if (!owners.Eof()) member_ref = GetMemberRef(CLng(owners.Field(0)), CLng(owners.Field(1)));
      owners.Close();
    }
    LoadMergeSql(group);
    const std::string member_text = std::to_string(member_ref);
    for (const std::string& field : SqlFieldList_.Keys()) {
      // A field the body does not mention costs no query of its own. The test sees the body as
      // merged so far, so a field name brought in by an earlier value is replaced too.
      if (text::InStr(emailBody, field) == 0) continue;
      const std::string sql =
          text::Replace(CStr(SqlFieldList_.Item(field)), kMemberPlaceholder, member_text);
      std::string value = CStr(general::GetSqlValue(sql, ""));
      // No row, a blank value and a stored "False" all read as False.
      if (value == "False") {
        value.clear();
        // The loop runs on after a missing value, so the body is still merged in full and only the
        // returned text is held back.
        if (ReturnIfMergeValuesFalse) all_values_present = false;
      }
      emailBody = text::Replace(emailBody, field, value);
    }
    if (all_values_present) result = emailBody;
    connection.Close();
  });
  return result;
}

}  // namespace mervox
