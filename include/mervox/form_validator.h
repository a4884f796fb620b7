// FormValidator (ProgID mervox170100.FormValidator): registers every hidden field
// and locked control that a page sends out, stores that registry under the form's
// GUID and security number, and checks a posted form against what was stored.
// The field registry is an ordered list of entries (name of at most 255 and value
// of at most 8000 UTF-16 code units, locked or writeable); names may repeat.
// Locked entries are checked when the form comes back, writeable ones never.
// One object serves one page request on one thread; the only shared state is the
// thread's PageContext.ConnectionString, which Connection() writes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mervox/object.h"
#include "mervox/variant.h"

namespace mervox {

namespace web {
class Request;
class ScriptingContext;
}  // namespace web

class FormValidator : public Object {
 public:
  // One registry entry.
  struct FieldEntry {
    std::string name;
    std::string value;
    bool readonly = false;  // locked: its posted value is checked
    friend bool operator==(const FieldEntry&, const FieldEntry&) = default;
  };

  static constexpr int16_t kMaxFields = 32767;  // the count is a 16-bit integer
  static constexpr size_t kMaxNameLength = 255;
  static constexpr size_t kMaxValueLength = 8000;

  // Runs Class_Initialize.
  FormValidator();
  std::string_view ClassName() const override { return "FormValidator"; }

  // The form's GUID (36 characters); IsValid replaces it with a posted GUID that
  // passed the format check.
  std::string sFormGuid;
  // True: the posted form is checked although no security number was set.
  bool bAcceptNoSecurita = false;

  // Keeps the context and its request for IsValid. A null context keeps nothing.
  void OnStartPage(const std::shared_ptr<web::ScriptingContext>& PassedScriptingContext);
  // Empties the registry, draws a new sFormGuid and clears bAcceptNoSecurita; the
  // security number, context and request stay.
  void Class_Initialize();
  // Sets PageContext.ConnectionString to the argument as text; Null fails with 94.
  void Connection(const Variant& sConnectionString);
  // A numeric argument becomes the security number (CLng, halves to even; 6 when
  // out of range); anything else leaves it unchanged.
  void Securita(const Variant& iSecuritaLocal);
  // The hidden field "FormGuid" carrying sFormGuid HTML-encoded. Registers nothing.
  std::string FormGuid() const;
  // With bReadonlyQuery True appends a locked entry (name and value cut to their
  // limits); with False does nothing. The 32768th entry fails with 6.
  void Readonly(const std::string& sName, const std::string& sValue, bool bReadonlyQuery = true);
  // Appends a writeable entry (name cut to 255, value ""). Fails with 6 when full.
  void Writeable(const std::string& sName);
  // Removes the first entry whose name and value equal the arguments exactly, if any.
  void Remove(const std::string& sName, const std::string& sValue);
  // Registers sName/sValue locked and returns the hidden input with the value
  // HTML-encoded.
  std::string Hidden(const std::string& sName, const std::string& sId, const std::string& sValue);
  // The HTML of a "text", "textarea", "radio" or "checkbox" control (type in any
  // case), registering what a locked control sends back: its value, or for a
  // locked box its own name with "" (a disabled box is never posted) and, when
  // ticked, its hidden twin "<name>_<type>" with the value. "" for other types.
  std::string Control(const std::string& sType, const std::string& sName, const std::string& sId,
                      const std::string& sStyle, const Variant& sValue, bool bReadonlyQuery,
                      bool bChecked = false, const std::string& sAdditional = "");
  // Registers (locked) the name and value attributes of a ready-made control,
  // delimited by double quotes when bIsDoubleQuote, else by single quotes (the
  // flag is never written). Fails with 5 when an attribute is missing or unterminated.
  void ReadOnlyForHidden(const std::string& sControl, bool& bIsDoubleQuote);
  void ReadOnlyForHidden(const std::string& sControl);

  // Stores the registry under sFormGuid and the security number. Field rows are
  // written before the form row, so a failure part-way never leaves a form that
  // can be found; committing a GUID this object committed before replaces that
  // registration. Database failures raise.
  void Commit();
  // Checks the posted form of the kept request against the stored registration.
  // True when it passes (sName untouched); False with the reason written to sName.
  // Fails with 91 when OnStartPage gave no request; database failures raise.
  bool IsValid(Variant& sName);
  bool IsValid();
  // Deletes the registrations inserted two or more calendar days before today,
  // in slices of whole forms, each slice one unit of work that holds the write
  // lock for about 0.2 s, so other writers go on meanwhile. A failure rolls back
  // its slice and raises; earlier slices stay deleted.
  void ClearData();

  // The value of attribute sElement written as ` sElement='value'` in sControl; a
  // quote after "\" belongs to the value. Fails with 5 when the attribute is
  // absent or no closing quote follows.
  Variant sGetElement(const std::string& sControl, const std::string& sElement) const;
  // As sGetElement with double quotes, where a quote after "/" belongs to the value.
  Variant sGetElementDoubleQuote(const std::string& sControl, const std::string& sElement) const;

  // Read access for callers and tests.
  const std::vector<FieldEntry>& Fields() const { return fields_; }
  int16_t FieldCount() const { return static_cast<int16_t>(fields_.size()); }
  int32_t SecurityNumber() const { return iSecurita_; }
  const std::shared_ptr<web::Request>& KeptRequest() const { return request_; }

 private:
  void Append(const std::string& name, const std::string& value, bool readonly);
  bool CheckPosted(Variant& sName);
  // The posted check in two steps: the stored rows of registration guid under
  // this object's security number, in name order (nullopt when there is no such
  // registration), and one group of them (the rows of one name) against the
  // value posted under that name: the reason it fails, "" when it passes.
  struct StoredRow;
  std::optional<std::vector<StoredRow>> LoadStoredRows(const std::string& guid) const;
  static std::string CheckGroup(std::span<const StoredRow> group, const std::string& posted);

  static bool IsInArray(int16_t value, const std::vector<int16_t>& values);
  static bool IsGuidFormat(const std::string& value);
  static int16_t BoolToBit(bool value) { return value ? 1 : 0; }

  int32_t iSecurita_ = 0;
  std::vector<FieldEntry> fields_;
  std::shared_ptr<web::ScriptingContext> context_;
  std::shared_ptr<web::Request> request_;
  std::vector<std::string> committed_guids_;  // GUIDs this object has committed
};

}  // namespace mervox
