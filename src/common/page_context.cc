// The thread's page context and its connection-string rules.
#include "mervox/page_context.h"

#include "common/common_internal.h"

namespace mervox {
namespace {

// Each thread works on its own context, so these functions need no lock, and a connection string
// set on one thread is unseen by others.
thread_local PageContext tls_page_context;

}  // namespace

PageContext& CurrentPageContext() { return tls_page_context; }

void ResetPageContext() { tls_page_context = PageContext{}; }

// An empty argument keeps the current string, whereas CopyConnectionString would overwrite it with
// the empty one.
void AdoptConnectionString(const std::string& connection_string) {
  if (!connection_string.empty()) tls_page_context.ConnectionString = connection_string;
}

void CopyConnectionString(const std::string& connection_string) {
  tls_page_context.ConnectionString = connection_string;
}

// Opens a new connection on every call; the caller owns it.
db::Connection OpenContextConnection() {
  db::Connection connection;
  connection.Open(tls_page_context.ConnectionString);
  return connection;
}

namespace general::internal {

AppDictionary& EnsureDictionary(std::shared_ptr<AppDictionary>& field) {
  if (!field) field = std::make_shared<MemoryAppDictionary>();
  return *field;
}

}  // namespace general::internal
}  // namespace mervox
