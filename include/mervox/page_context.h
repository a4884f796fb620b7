// PageContext: the per-thread record shared by every object of the library on
// one thread (connection string, debug switches, caller's address, text set,
// the page's dictionaries, administrator flag), and the rules by which the
// library's methods use its connection string. Everything here works on the
// calling thread's record only; nothing locks, and nothing is shared between
// threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mervox/collections.h"
#include "mervox/db/connection.h"

namespace mervox {

// The record. It starts empty/False/0 and is never reset by the library: a
// value written while one request runs stays for every later request on the
// same thread.
struct PageContext {
  std::string ConnectionString;
  bool DebugMode = false;
  bool ErrorsOnly = false;
  std::string CallerIP;
  int32_t TextSetId = 0;
  std::shared_ptr<db::Connection> ParameterSetConnection;
  std::shared_ptr<AppDictionary> WebConfigCache;
  std::shared_ptr<AppDictionary> WebTextCache;
  bool AdminMode = false;
};

// This thread's page context.
PageContext& CurrentPageContext();
// Back to the start values (for test fixtures; the library never calls it).
void ResetPageContext();

// The rule of every method with a connection-string argument: a non-empty
// connection_string replaces the context's, and stays replaced whatever the
// call does next; "" leaves the context's as it is.
void AdoptConnectionString(const std::string& connection_string);
// The setters' rule: connection_string replaces the context's, also when "".
void CopyConnectionString(const std::string& connection_string);
// A new connection opened on the context's connection string, for a method that
// reads through a connection of its own. A string that cannot open raises.
db::Connection OpenContextConnection();

}  // namespace mervox
