// What the sources of the duplicate search share: the parts of a column key.
#pragma once

#include <string>

namespace mervox::dedupe_internal {

struct ColumnKey {
  std::string table;   // never written into a statement unquoted
  std::string column;  // letters, digits and underscores only
};

// The table and column of "table.column" (split at the first "."). A key
// without a table part or whose column is no plain identifier fails with 5.
ColumnKey SplitKey(const std::string& key);

}  // namespace mervox::dedupe_internal
