// address: construction, request start and the page-context setters.
#include "mervox/address.h"

#include "mervox/error.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {

// Keeps what the page hands over in the context that CurrentPageContext() returns, not in members
// of the object. OnStartPage derives AdminMode from the request, while most other setters store
// the one value they are given; the connection string goes through CopyConnectionString instead.
address::address() : PafScriptPending(true) {}

void address::OnStartPage(const std::shared_ptr<web::ScriptingContext>& PassedScriptingContext) {
  PageContext& context = CurrentPageContext();
  // Cleared before the request is checked, so a start that raises kErrObjectNotSet leaves
  // AdminMode false and not as an earlier start set it.
  context.AdminMode = false;
  if (!PassedScriptingContext || !PassedScriptingContext->Request()) Raise(kErrObjectNotSet);
  const web::Request& request = *PassedScriptingContext->Request();
  // The cookie alone is the client's word; the host's signal must agree.
  context.AdminMode =
      request.IsAuthenticatedAdministrator() && text::EqualsNoCase(request.Cookie("ADMIN"), "True");
}

void address::SysDebug(bool bDebug) { CurrentPageContext().DebugMode = bDebug; }

void address::OnErrorOnly(bool bErrOnly) { CurrentPageContext().ErrorsOnly = bErrOnly; }

void address::RemoteHostIP(const std::string& IPAddress) {
  CurrentPageContext().CallerIP = IPAddress;
}

void address::Connection(const std::string& connectionString) {
  CopyConnectionString(connectionString);
}

void address::TextID(int32_t TxtID) { CurrentPageContext().TextSetId = TxtID; }

void address::appDictShowText(std::shared_ptr<AppDictionary> dictObjDictShowText) {
  // The pointer is moved in, not the dictionary, so the page and the context share one object.
  CurrentPageContext().WebTextCache = std::move(dictObjDictShowText);
}

void address::appDictWebConfig(std::shared_ptr<AppDictionary> dictDictWebConfig) {
  CurrentPageContext().WebConfigCache = std::move(dictDictWebConfig);
}

}  // namespace mervox
