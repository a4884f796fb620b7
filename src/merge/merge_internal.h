// What the MailMerge sources share: the connection rule of the methods that
// take a connection string, and the connections they open themselves. Same
// thread rule as PageContext.
#pragma once

#include <string>

#include "mervox/db/connection.h"
#include "mervox/general.h"

namespace mervox::merge_internal {

// A non-empty argument replaces the thread's connection string for good.
inline void AdoptConnectionString(const std::string& connection_string) {
  if (!connection_string.empty()) CurrentPageContext().ConnectionString = connection_string;
}

// A connection of its own on the thread's connection string.
inline db::Connection OpenContextConnection() {
  db::Connection connection;
  connection.Open(CurrentPageContext().ConnectionString);
  return connection;
}

}  // namespace mervox::merge_internal
