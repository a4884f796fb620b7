// The thread's page context.
#include "common/common_internal.h"
#include "mervox/general.h"

namespace mervox {
namespace {

thread_local PageContext tls_page_context;

}  // namespace

PageContext& CurrentPageContext() { return tls_page_context; }

void ResetPageContext() { tls_page_context = PageContext{}; }

namespace general::internal {

AppDictionary& EnsureDictionary(std::shared_ptr<AppDictionary>& field) {
  if (!field) field = std::make_shared<MemoryAppDictionary>();
  return *field;
}

}  // namespace general::internal
}  // namespace mervox
