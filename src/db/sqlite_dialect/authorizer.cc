/*
 * Sorts authorizer actions by whether they change the connection itself, and reads a table's key
 * columns to tell whether it has an identity.
 */
#include "db/sqlite_dialect/authorizer.h"

#include <string_view>

namespace mervox::db::sqlite {
namespace {

// Pragmas that only read, although they take an argument.
bool IsReadingPragma(const char* name) {
  for (const char* reading :
       {"table_info", "table_xinfo", "table_list", "index_info", "index_xinfo", "index_list",
        "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check"}) {
    if (sqlite3_stricmp(name, reading) == 0) return true;
  }
  return false;
}

}  // namespace

bool LeavesConnectionState(int action, const char* a, const char* b, const char* database) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return true;
    case SQLITE_PRAGMA:
      return b && !(a && IsReadingPragma(a));
    // Reading a temp table ends here; creating or filling one reaches the default and answers
    // true.
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      return false;
    default:
      return database && sqlite3_stricmp(database, "temp") == 0;
  }
}

bool HasIdentityColumn(sqlite3* db, const std::string& table, sqlite3_stmt** kept) {
  // The aggregate gives one row even for an unknown table, with count 0. A two-column key counts 2
  // and INT PRIMARY KEY gives "int", so none of these is an identity.
  static constexpr char kQuestion[] =
      "SELECT count(*), max(lower(type)) FROM pragma_table_info(?1) WHERE pk > 0";
  sqlite3_stmt* stmt = kept ? *kept : nullptr;
  if (!stmt) {
    const int rc =
        kept ? sqlite3_prepare_v3(db, kQuestion, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
             : sqlite3_prepare_v2(db, kQuestion, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return false;
    }
    if (kept) *kept = stmt;
  }
  bool identity = false;
  sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1) {
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    identity = type && std::string_view(reinterpret_cast<const char*>(type)) == "integer";
  }
  if (kept) {
    // The binding points into table without a copy, so a kept statement must drop it before
    // returning.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
  return identity;
}

}  // namespace mervox::db::sqlite
