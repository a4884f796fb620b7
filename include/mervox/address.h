// address: the object (mervox170100.address) through which the site's pages read
// and write contact records and build the contact forms. A page creates it, the
// host runs OnStartPage with the scripting context, the page sets the thread's
// PageContext through the setters below, then calls the record operations and
// form builders. An object is used by one thread; its setters write that
// thread's PageContext, which every object on the thread shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/web/scripting_context.h"

namespace mervox {

class address : public Object {
 public:
  // PafScriptPending starts True; the page context is not touched.
  address();
  std::string_view ClassName() const override { return "address"; }

  // The last SQL text that a method of this object built; the page may overwrite it.
  std::string LastSql;
  // The last captured error text or diagnostic; never cleared by the object.
  std::string LastError;

  // Sets PageContext.AdminMode: True only when the host has authenticated the
  // request as an administrator's and its cookie "ADMIN" holds True (any case).
  // A missing context or request raises error 91 (the flag is then False).
  void OnStartPage(const std::shared_ptr<web::ScriptingContext>& PassedScriptingContext);

  // The setters: each writes one field of PageContext and cannot fail.
  void SysDebug(bool bDebug);                       // DebugMode
  void OnErrorOnly(bool bErrOnly);                  // ErrorsOnly
  void RemoteHostIP(const std::string& IPAddress);  // CallerIP
  // ConnectionString, also when "" (unlike a method's connection-string argument).
  void Connection(const std::string& connectionString);
  void TextID(int32_t TxtID);  // TextSetId
  // WebTextCache / WebConfigCache: a shared reference to the page's dictionary
  // (nullptr empties the field; the next lookup then creates an empty one).
  void appDictShowText(std::shared_ptr<AppDictionary> dictObjDictShowText);
  void appDictWebConfig(std::shared_ptr<AppDictionary> dictDictWebConfig);

 private:
  // True until BuildAddress has emitted the address-finder script include once.
  [[maybe_unused]] bool PafScriptPending;
};

}  // namespace mervox
