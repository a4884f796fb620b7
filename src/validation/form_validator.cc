// FormValidator: construction, the field registry and the HTML of its controls.
// Commit, IsValid and ClearData live in form_store.cc.
#include "mervox/form_validator.h"

#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/guid_generator.h"
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"

namespace mervox {
namespace {

// The text of a control's value: Null gives "", everything else its CStr form.
std::string ValueText(const Variant& value) { return value.IsNull() ? "" : CStr(value); }

// Attribute extraction shared by sGetElement and sGetElementDoubleQuote. Works in
// UTF-16 code units, as positions in the control text count.
std::string ExtractAttribute(const std::string& control, const std::string& element, char16_t quote,
                             char16_t escape) {
  // The search is plain text and case-sensitive. The leading blank keeps a search for "name" from
  // matching the tail of a longer name such as data-name, and the first hit wins.
  const std::u16string hay = text::ToUtf16(control);
  const std::u16string needle = text::ToUtf16(" " + element + "=");
  const size_t found = hay.find(needle);
  if (found == std::u16string::npos) Raise(kErrInvalidArgument);
  // Skip the blank, the name, "=" and the opening quote.
  const size_t start = found + needle.size() + 1;
  // start is at least 2, so hay[i - 1] always exists.
  for (size_t i = start; i < hay.size(); ++i) {
    // The value comes back raw, with its escape characters still in it: with quote ' and escape \,
    // name='a\'b' gives a\'b. An empty value closes at once and gives "".
    if (hay[i] == quote && hay[i - 1] != escape) return text::ToUtf8(hay.substr(start, i - start));
  }
  // No closing quote was found. This raises the same error as a missing attribute, so callers
  // never receive a half-read value.
  Raise(kErrInvalidArgument);
}

}  // namespace

FormValidator::FormValidator() { Class_Initialize(); }

// Sets both members together, so request_ never belongs to an earlier page. A null context is
// accepted and leaves request_ null.
void FormValidator::OnStartPage(
    const std::shared_ptr<web::ScriptingContext>& PassedScriptingContext) {
  context_ = PassedScriptingContext;
  request_ = context_ ? context_->Request() : nullptr;
}

// Starts the validator afresh with an empty registry and a new GUID. The page context and the
// iSecurita_ level are left as they are.
void FormValidator::Class_Initialize() {
  fields_.clear();
  // NewGuidString removes each character it is passed, so "{}" drops both braces and leaves 36
  // characters, 32 digits and 4 hyphens.
  sFormGuid = GUIDGenerator::NewGuidString("{}");
  bAcceptNoSecurita = false;
}

void FormValidator::Connection(const Variant& sConnectionString) {
  CopyConnectionString(CStr(sConnectionString));
}

// A value that is not numeric is ignored without an error, and the level set before stays in
// force.
void FormValidator::Securita(const Variant& iSecuritaLocal) {
  if (IsNumeric(iSecuritaLocal)) iSecurita_ = CLng(iSecuritaLocal);
}

// Writes out the GUID drawn in Class_Initialize. This input is not entered in the registry.
std::string FormValidator::FormGuid() const {
  return "<input type=\"hidden\" name=\"FormGuid\" value=\"" + general::HtmlEncode(sFormGuid) +
         "\"/>";
}

// The one place that adds to fields_. The limit is tested before the push, so a full registry
// raises and stays unchanged. A name may be entered more than once.
void FormValidator::Append(const std::string& name, const std::string& value, bool readonly) {
  if (fields_.size() >= static_cast<size_t>(kMaxFields)) Raise(kErrOverflow);
  fields_.push_back(
      {text::Left(name, kMaxNameLength), text::Left(value, kMaxValueLength), readonly});
}

// With the flag false this does nothing, so a caller can pass its own read-only condition straight
// through.
void FormValidator::Readonly(const std::string& sName, const std::string& sValue,
                             bool bReadonlyQuery) {
  if (bReadonlyQuery) Append(sName, sValue, true);
}

// The entry holds "" as its value, so taking it out again needs Remove(sName, "").
void FormValidator::Writeable(const std::string& sName) { Append(sName, "", false); }

// Matches name and value exactly, case included, and takes out the first match only; a pair
// entered twice needs two calls. No match is not an error.
void FormValidator::Remove(const std::string& sName, const std::string& sValue) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->name == sName && it->value == sValue) {
      fields_.erase(it);
      return;
    }
  }
}

// The registry gets the raw value and the markup the encoded one, because a browser decodes the
// attribute before posting it.
std::string FormValidator::Hidden(const std::string& sName, const std::string& sId,
                                  const std::string& sValue) {
  Readonly(sName, sValue, true);
  return "<input type=\"hidden\" name=\"" + sName + "\" id=\"" + sId + "\" value=\"" +
         general::HtmlEncode(sValue) + "\"/>";
}

// Builds the markup and, for a read-only control, records what may come back. A read-only checked
// checkbox "ok" with value "1" registers "ok_checkbox" with "1" and "ok" with "". A control that
// is not read-only registers nothing here.
std::string FormValidator::Control(const std::string& sType, const std::string& sName,
                                   const std::string& sId, const std::string& sStyle,
                                   const Variant& sValue, bool bReadonlyQuery, bool bChecked,
                                   const std::string& sAdditional) {
  const std::string type = text::LCase(sType);
  const bool is_text = type == "text" || type == "textarea";
  const bool is_box = type == "radio" || type == "checkbox";
  // Any other type gives "" before anything is registered.
  if (!is_text && !is_box) return "";

  const std::string raw = ValueText(sValue);
  std::string lock;
  std::string twin;
  if (bReadonlyQuery && is_text) {
    lock = " readonly ";
    // Browsers do post a readonly text control, so it is registered under its own name and needs
    // no hidden copy.
    Readonly(sName, raw, true);
  } else if (bReadonlyQuery && is_box) {
    lock = " disabled ";
    if (bChecked) {
      // A disabled control is not posted, so a hidden copy carries its value.
      const std::string twin_name = sName + "_" + type;
      twin = "<input type=\"hidden\" name=\"" + twin_name + "\" value=\"" +
             general::HtmlEncode(raw) + "\"/>";
      Readonly(twin_name, raw, true);
    }
    // The disabled box itself is never posted: a value under its name is forged.
    Readonly(sName, "", true);
  }
  const std::string value = general::HtmlEncode(raw);
  const std::string checked = bChecked ? " checked " : "";
  // Starts with the quote that closes the name attribute, so each branch below must end its own
  // text with the bare name.
  const std::string head = "\" id=\"" + sId + "\" " + sStyle + lock;

  if (type == "text") {
    return "<input type=\"text\" name=\"" + sName + head + " value=\"" + value + "\" " +
           sAdditional + "/>";
  }
  if (type == "textarea") {
    return "<textarea name=\"" + sName + head + " " + sAdditional + ">" + value + "</textarea>";
  }
  return "<input type=\"" + type + "\" name=\"" + sName + head + " value=\"" + value + "\" " +
         checked + " " + sAdditional + "/>" + twin;
}

// The other overload takes its flag by non-const reference, which a literal cannot bind to, hence
// the named variable.
void FormValidator::ReadOnlyForHidden(const std::string& sControl) {
  bool double_quote = false;  // the interface default
  ReadOnlyForHidden(sControl, double_quote);
}

// Registers a control from its finished markup: <input name='a' value='1'> becomes the read-only
// pair "a" and "1". Both attributes are read before Readonly runs, so a missing one raises with
// nothing registered.
void FormValidator::ReadOnlyForHidden(const std::string& sControl, bool& bIsDoubleQuote) {
  const Variant name =
      bIsDoubleQuote ? sGetElementDoubleQuote(sControl, "name") : sGetElement(sControl, "name");
  const Variant value =
      bIsDoubleQuote ? sGetElementDoubleQuote(sControl, "value") : sGetElement(sControl, "value");
  Readonly(CStr(name), CStr(value), true);
}

Variant FormValidator::sGetElement(const std::string& sControl, const std::string& sElement) const {
  return ExtractAttribute(sControl, sElement, u'\'', u'\\');
}

// Here the escape is a slash, not a backslash: value="a/"b" gives a/"b.
Variant FormValidator::sGetElementDoubleQuote(const std::string& sControl,
                                              const std::string& sElement) const {
  return ExtractAttribute(sControl, sElement, u'"', u'/');
}

}  // namespace mervox
