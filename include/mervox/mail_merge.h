// MailMerge: the page's handle on mail merge (mervox170100.MailMerge). A page
// creates one object, points the thread's PageContext at its database through
// the five setters, fills or loads the merge-field list (names and labels for
// a drop-down) and the SQL-field list (the query whose first value replaces a
// field in an e-mail body), then asks for option lists, recipient lists and
// merged e-mail texts. Nothing is written to the database.
//
// Errors: while PageContext.DebugMode is on, GetMergeFields, GetEmailAddresses,
// GetEmailAddress, BuildEmailText and the SQL-field loader trap their failures
// into LastError ("number: description") and return their result as it stood;
// otherwise failures raise. Merge SQL (stored in web_mailmerge or given to
// addSqlField) runs as given: it is the site's trusted configuration and must
// never come from request input.
//
// An object is used by one thread; its setters write that thread's PageContext.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

class MailMerge : public Object {
 public:
  // Both lists empty, both clear flags True; the page context is not touched.
  MailMerge() = default;
  std::string_view ClassName() const override { return "MailMerge"; }

  // The last statement of the member lookup or of a trapped loader.
  std::string LastSql;
  // The last trapped error or "No email refs entered"; never cleared here.
  std::string LastError;
  // While True every BuildEmailText reloads the missing SQL fields.
  bool clearSqlMergeObj = true;
  // While True every GetMergeFields queries the database again.
  bool clearMergeObj = true;

  // The setters: each writes one field of PageContext, unchecked, and cannot fail.
  void SysDebug(bool bDebug);                            // DebugMode
  void OnErrorOnly(bool bErrOnly);                       // ErrorsOnly (unused by this class)
  void RemoteHostIP(const std::string& IPAddress);       // CallerIP
  void Connection(const std::string& connectionString);  // ConnectionString, also ""
  void TextID(int32_t TxtID);                            // TextSetId

  // Adds MergeField (as text) -> Description to the merge-field list. A key
  // already there fails with 457 and the first entry stays; Null fails with 94.
  void addMergeField(const Variant& Description, const Variant& MergeField);
  // Adds MergeField (as text) -> sql to the SQL-field list; failures as above.
  void addSqlField(const Variant& sql, const Variant& MergeField);
  // One <option value="field">label</option> per merge field, in insertion
  // order with nothing between them; "" for an empty list. The value is
  // attribute-encoded; the label (GetWebText "MailMerge", field, description)
  // is the site's own markup and stays raw. Lookup errors raise.
  std::string ReturnMergeOptionsList();
  // Empty the lists; the clear flags stay as they are.
  void ClearMergeList();
  void ClearSqlList();

  // Loads the merge fields of group (ordered by description) into the
  // merge-field list. clear empties the list first and sets clearMergeObj;
  // with clearMergeObj False (and no clear) nothing is read and
  // connectionString is not applied. A field already in the list fails with
  // 457 (trapped in debug mode, with LastSql the statement).
  void GetMergeFields(int32_t group, bool clear = false, const std::string& connectionString = "");
  // The recipients of the e-mail rows emailRefs lists (a RefList):
  // "[company ][forenames ][surname ](address)" HTML-encoded, each in an
  // <option> element when bInList, else run together; ordered by surname, else
  // company. Rows without an address are left out. Always empties the
  // merge-field list first. A list that is empty or holds an item that is no
  // 32-bit whole number gives "" and LastError "No email refs entered", before
  // connectionString is applied.
  std::string GetEmailAddresses(const std::string& emailRefs,
                                const std::string& connectionString = "", bool bInList = true);
  // general::IsValidEmail of emailAddress.
  bool CheckEmailAddress(const std::string& emailAddress);
  // The individual of e-mail row emailRef; 0 when none. Failures raise.
  int32_t GetIndividualRef(int32_t emailRef);
  // The address of e-mail row emailRef when it passes the e-mail check, else "".
  std::string GetEmailAddress(int32_t emailRef);
  // Replaces each SQL field found in emailBody (keys in list order, each query
  // run once, "[/MEM]" in it replaced by the e-mail's member key, 0 when there
  // is none) by its first value, writing emailBody back after every key; a
  // value already merged is searched for the later keys. Returns the merged
  // text, or "" when a value was missing (no row, blank, or the text "False")
  // and ReturnIfMergeValuesFalse is True. The group's stored SQL fields are
  // added first, an entry already in the list winning. In debug mode a failure
  // returns "" and leaves emailBody as far as it got.
  std::string BuildEmailText(std::string& emailBody, int32_t emailRef, int32_t group,
                             bool ReturnIfMergeValuesFalse = true,
                             const std::string& connectionString = "");

 private:
  // Adds the stored SQL of group's fields that the SQL-field list lacks (the
  // first in description order wins); nothing while clearSqlMergeObj is False.
  // Traps in debug mode like the public loaders, then returns normally.
  void LoadMergeSql(int32_t group);
  // The member of the individual (when individualRef >= 1) or else of the
  // organisation; 0 when none. Sets LastSql to the statement; never traps.
  int32_t GetMemberRef(int32_t individualRef, int32_t organisationRef);

  Dictionary MergeFieldList_;  // merge field -> description
  Dictionary SqlFieldList_;    // merge field -> SQL text
};

}  // namespace mervox
