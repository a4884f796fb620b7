// MailMerge: the page-context setters and the two field lists.
#include "mervox/mail_merge.h"

#include "mervox/general.h"

namespace mervox {
namespace {

// The option's value attribute: the characters that would end or break it.
std::string AttributeEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      // Each source character is read once, so the ampersands written here are not encoded again:
      // R&D becomes R&amp;D.
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The flag goes to the current page context rather than into this object, so it is not limited to
// this MailMerge.
void MailMerge::SysDebug(bool bDebug) { CurrentPageContext().DebugMode = bDebug; }

void MailMerge::OnErrorOnly(bool bErrOnly) { CurrentPageContext().ErrorsOnly = bErrOnly; }

void MailMerge::RemoteHostIP(const std::string& IPAddress) {
  CurrentPageContext().CallerIP = IPAddress;
}

void MailMerge::Connection(const std::string& connectionString) {
  CopyConnectionString(connectionString);
}

void MailMerge::TextID(int32_t TxtID) { CurrentPageContext().TextSetId = TxtID; }

// The field name is the key and the description the item, the reverse of the parameter order. A
// name already listed raises 457.
void MailMerge::addMergeField(const Variant& Description, const Variant& MergeField) {
  MergeFieldList_.Add(CStr(MergeField), Description);
}

// LoadMergeSql skips a field that is already here, so SQL added by this call takes precedence over
// the group's.
void MailMerge::addSqlField(const Variant& sql, const Variant& MergeField) {
  SqlFieldList_.Add(CStr(MergeField), sql);
}

std::string MailMerge::ReturnMergeOptionsList() {
  std::string options;
  for (const std::string& field : MergeFieldList_.Keys()) {
    const std::string label =
        CStr(general::GetWebText("MailMerge", field, CStr(MergeFieldList_.Item(field))));
    options += "<option value=\"" + AttributeEncode(field) + "\">" + label + "</option>";
  }
  return options;
}

void MailMerge::ClearMergeList() { MergeFieldList_.RemoveAll(); }

// Until this is called, fields from an earlier LoadMergeSql stay and keep their SQL even when
// another group is loaded.
void MailMerge::ClearSqlList() { SqlFieldList_.RemoveAll(); }

}  // namespace mervox
