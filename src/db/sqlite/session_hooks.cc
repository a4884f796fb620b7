/*
 * Watches one SQLite connection through its authorizer callback to learn which table a statement
 * inserts into and whether the connection picks up lasting state. The authorizer runs while a
 * statement is prepared, so BeginStatement must come before the prepare and EndStatement after the
 * last step. EndStatement then turns the noted table and the change count into the batch's
 * identity, which the registered SQL functions read from the shared batch state.
 */
#include "db/sqlite/session_hooks.h"

#include "db/sqlite/catalogue.h"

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

// SQLite keeps the raw addresses of this object and of batch_, so the object must not move and
// must outlive the connection.
int SessionHooks::Install(sqlite3* db) {
  db_ = db;
  sqlite3_set_authorizer(db, &SessionHooks::Authorize, this);
  return RegisterFunctions(db, &batch_);
}

int SessionHooks::Authorize(void* self, int action, const char* a, const char* b,
                            const char* database, const char*) {
  auto* s = static_cast<SessionHooks*>(self);
  if (s->internal_) return SQLITE_OK;
  // The first insert wins: inserts made by triggers are reported after the statement's own and
  // must not replace it.
  if (action == SQLITE_INSERT && a && s->insert_table_.empty()) s->insert_table_ = a;
  // What outlives a statement on the connection itself: attached databases,
  // pragma settings and temp objects. A session that saw any of them is not reused.
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      s->tainted_ = true;
      break;
    case SQLITE_PRAGMA:
      if (b && !(a && IsReadingPragma(a))) s->tainted_ = true;
      break;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      break;
    default:
      if (database && sqlite3_stricmp(database, "temp") == 0) s->tainted_ = true;
  }
  return SQLITE_OK;
}

void SessionHooks::BeginStatement() {
  insert_table_.clear();
  changes_before_ = sqlite3_total_changes64(db_);
}

void SessionHooks::EndStatement() {
  // An INSERT ... SELECT that matches no row leaves the change count as it was; without this test
  // an earlier insert's rowid would be reported.
  if (!insert_table_.empty() && sqlite3_total_changes64(db_) > changes_before_ &&
      HasIdentity(insert_table_)) {
    batch_.identity = sqlite3_last_insert_rowid(db_);
  }
  insert_table_.clear();
}

// Compiles the first statement of the text without running it; one that fails to compile gives an
// empty list.
std::vector<std::string> SessionHooks::ColumnNames(const std::string& statement) {
  std::vector<std::string> names;
  InternalScope internal(this);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, statement.data(), static_cast<int>(statement.size()), &stmt,
                         nullptr) == SQLITE_OK &&
      stmt) {
    for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
      const char* name = sqlite3_column_name(stmt, i);
      names.emplace_back(name ? name : "");
    }
  }
  sqlite3_finalize(stmt);
  return names;
}

int SessionHooks::ExecInternal(const char* sql) {
  InternalScope internal(this);
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SessionHooks::EnsureCatalogue() {
  if (catalogue_ready_) return SQLITE_OK;
  int rc = ExecInternal(kCatalogueSql);
  if (rc == SQLITE_OK) catalogue_ready_ = true;
  return rc;
}

// Leaves tainted_ set, as clearing these values does not undo a lasting change.
void SessionHooks::Reset() {
  batch_.identity.reset();
  batch_.now.reset();
  insert_table_.clear();
  sqlite3_set_last_insert_rowid(db_, 0);
}

bool SessionHooks::HasIdentity(const std::string& table) {
  // Asked afresh each time: another connection may change the schema.
  // An identity column is a single INTEGER PRIMARY KEY (the rowid).
  sqlite3_stmt* stmt = nullptr;
  bool identity = false;
  InternalScope internal(this);
  if (sqlite3_prepare_v2(db_,
                         "SELECT count(*), max(lower(type)) FROM pragma_table_info(?1) "
                         "WHERE pk > 0",
                         -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    // A two-column key counts 2 and is no identity; "INT" fails the type test below, since just
    // "INTEGER" aliases the rowid.
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1) {
      const unsigned char* type = sqlite3_column_text(stmt, 1);
      identity = type && std::string(reinterpret_cast<const char*>(type)) == "integer";
    }
  }
  sqlite3_finalize(stmt);
  return identity;
}

}  // namespace mervox::db::sqlite
