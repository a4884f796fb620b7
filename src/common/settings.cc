// Setting and label lookups of module general: the page's dictionaries first
// (unless the request is an administrator's), the database otherwise.
#include <optional>
#include <string>

#include "common/common_internal.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::general {
namespace {

using enum WebConfigValueType;

bool IsFalse(const Variant& v) { return v.type() == VarType::Boolean && !v.AsBool(); }

// The dictionary's item for key, when the dictionary is to be used and holds it.
std::optional<Variant> CachedItem(std::shared_ptr<AppDictionary>& field, const std::string& key) {
  if (CurrentPageContext().AdminMode) return std::nullopt;
  AppDictionary& dictionary = internal::EnsureDictionary(field);
  if (dictionary.Count() == 0 || !dictionary.Exists(key)) return std::nullopt;
  return dictionary.Item(key);
}

// "" or Null (or Empty) in a dictionary reads as a blank text.
bool IsBlankItem(const Variant& v) {
  return v.IsNull() || v.IsEmpty() || (v.IsString() && v.AsString().empty());
}

// A settings item that counts as missing: Null, Empty, or a text of blanks
// only, as the table's value counts when trimmed.
bool IsBlankSetting(const Variant& v) {
  return IsBlankItem(v) || (v.IsString() && text::Trim(v.AsString()).empty());
}

Variant MissingSetting(WebConfigValueType value_type) {
  switch (value_type) {
    case kInteger:
      return Variant(int16_t{0});
    case kDate:
      return Variant(Date{});
    case kText:
      return Variant(std::string());
    default:
      return Variant(false);  // kBoolean and any other code
  }
}

Variant ConvertSetting(const Variant& value, WebConfigValueType value_type) {
  switch (value_type) {
    case kInteger:
      return Variant(CInt(value));
    case kDate:
      return Variant(CDate(value));
    case kText:
      return Variant(IsFalse(value) ? std::string() : CStr(value));
    case kBoolean:
      return Variant(CBool(value));
    default:
      return value;
  }
}

// Whether this thread's caller sees labels in edit mode.
bool LabelEditMode() {
  if (!GetWebConfig("globalShowLabel", kBoolean).AsBool()) return false;
  if (!GetWebConfig("globalLabelsMyIPOnly", kBoolean).AsBool()) return true;
  // The allow-list fails closed: a blank address on either side matches nothing.
  std::string allowed = text::Trim(GetWebConfig("globalLablesIPAddress", kText).AsString());
  std::string caller = text::Trim(CurrentPageContext().CallerIP);
  return !allowed.empty() && !caller.empty() && allowed == caller;
}

// Registers the label in web_text (text set 1) unless a row exists in any set.
void RegisterLabel(const std::string& area, const std::string& label) {
  bool exists = internal::QueryHasRow(
      "SELECT web_text_label FROM web_text WHERE web_text_area = " + SqlLiteral(area) +
      " AND web_text_label = " + SqlLiteral(label));
  if (!exists) {
    ExecuteSql("INSERT INTO web_text (web_text_label, web_text_area, text_id) VALUES (" +
                   SqlLiteral(label) + ", " + SqlLiteral(area) + ", 1)",
               "");
  }
}

// Shows the label's name and marks its placeholders, which stay in the text.
std::string MarkForEditing(const std::string& area, const std::string& label, std::string body) {
  std::string shown = "(" + area + "/" + label + ")" + body;
  for (const char* name : {"VAR", "VAR1", "VAR2"}) {
    std::string placeholder = std::string("[/") + name + "]";
    if (shown.find(placeholder) != std::string::npos) {
      shown += std::string("<br><b><i> ") + name + " available</i></b>";
    }
  }
  for (const char* name : {"VAR", "VAR1", "VAR2"}) {
    std::string placeholder = std::string("[/") + name + "]";
    std::string lower = text::LCase(name);
    shown = text::Replace(shown, placeholder, "<i>(" + lower + ")</i><u>" + placeholder + "</u>");
  }
  return shown;
}

}  // namespace

Variant GetWebConfig(const std::string& key, WebConfigValueType valueType) {
  PageContext& context = CurrentPageContext();
  std::optional<Variant> item = CachedItem(context.WebConfigCache, key);
  if (item) {
    if (IsBlankSetting(*item)) return MissingSetting(valueType);
    return ConvertSetting(*item, valueType);
  }
  Variant stored =
      GetSqlValue("SELECT setting FROM web_config WHERE global_config = " + SqlLiteral(key), "");
  if (IsFalse(stored)) return MissingSetting(valueType);
  return ConvertSetting(stored, valueType);
}

Variant GetWebText(const std::string& area, const std::string& label,
                   const std::string& defaultText) {
  bool edit_mode = LabelEditMode();
  PageContext& context = CurrentPageContext();
  std::string text_set = std::to_string(context.TextSetId);

  std::optional<Variant> item = CachedItem(context.WebTextCache, area + label + text_set);
  Variant found;
  if (item) {
    found = item->IsNull() ? Variant(std::string()) : *item;
  } else {
    found =
        GetSqlValue("SELECT web_text FROM web_text WHERE web_text_area = " + SqlLiteral(area) +
                        " AND web_text_label = " + SqlLiteral(label) + " AND text_id = " + text_set,
                    "");
  }

  std::string body;
  if (found.IsString() && found.AsString() == "[/BLANK]") {
    body = "";
  } else if (IsFalse(found) || IsBlankItem(found)) {
    body = defaultText;
  } else {
    body = CStr(found);
  }

  if (edit_mode) {
    RegisterLabel(area, label);
    body = MarkForEditing(area, label, std::move(body));
  }
  return Variant(std::move(body));
}

}  // namespace mervox::general
