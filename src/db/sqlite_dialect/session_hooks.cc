/*
 * Ties one SQLite connection to the state behind the library's own SQL functions. Install gives
 * SQLite this object as the authorizer's context, so preparing a statement calls back into
 * Authorize, which notes the first table inserted into and any taint. BeginStatement and
 * EndStatement bracket the run, and EndStatement turns those notes into the batch's identity.
 * Statements the hooks prepare themselves go under InternalScope, so that they leave no notes.
 */
#include "db/sqlite_dialect/session_hooks.h"

#include "db/sqlite_dialect/authorizer.h"
#include "db/sqlite_dialect/catalogue.h"

namespace mervox::db::sqlite {

int SessionHooks::Install(sqlite3* db) {
  db_ = db;
  sqlite3_set_authorizer(db, &SessionHooks::Authorize, this);
  return RegisterFunctions(db, &batch_);
}

int SessionHooks::Authorize(void* self, int action, const char* a, const char* b,
                            const char* database, const char*) {
  auto* s = static_cast<SessionHooks*>(self);
  if (s->internal_) return SQLITE_OK;
  // The first insert noted stays until the next Begin or End, so a later one, such as a trigger's,
  // does not replace it.
  if (action == SQLITE_INSERT && a && s->insert_table_.empty()) s->insert_table_ = a;
  // A session left with lasting state is not reused.
  if (LeavesConnectionState(action, a, b, database)) s->tainted_ = true;
  return SQLITE_OK;
}

void SessionHooks::BeginStatement() {
  insert_table_.clear();
  changes_before_ = sqlite3_total_changes64(db_);
}

void SessionHooks::EndStatement() {
  // The change count rules out an INSERT that stored no row, after which the engine's last rowid
  // would still be that of an earlier insert.
  if (!insert_table_.empty() && sqlite3_total_changes64(db_) > changes_before_ &&
      HasIdentity(insert_table_)) {
    batch_.identity = sqlite3_last_insert_rowid(db_);
  }
  insert_table_.clear();
}

std::vector<std::string> SessionHooks::ColumnNames(const std::string& statement) {
  std::vector<std::string> names;
  InternalScope internal(&internal_);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, statement.data(), static_cast<int>(statement.size()), &stmt,
                         nullptr) == SQLITE_OK &&
      stmt) {
    for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
      // SQLite gives null when it runs out of memory; an empty name keeps the later names at their
      // column's index.
      const char* name = sqlite3_column_name(stmt, i);
      names.emplace_back(name ? name : "");
    }
  }
  sqlite3_finalize(stmt);
  return names;
}

int SessionHooks::ExecInternal(const char* sql) {
  InternalScope internal(&internal_);
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SessionHooks::EnsureCatalogue() {
  if (catalogue_ready_) return SQLITE_OK;
  int rc = ExecInternal(kCatalogueSql);
  // Only success is remembered, so a failed creation is tried again at the next call.
  if (rc == SQLITE_OK) catalogue_ready_ = true;
  return rc;
}

void SessionHooks::Reset() {
  batch_.identity.reset();
  batch_.now.reset();
  insert_table_.clear();
  sqlite3_set_last_insert_rowid(db_, 0);
}

bool SessionHooks::HasIdentity(const std::string& table) {
  // Asked afresh each time (another connection may change the schema), of a
  // statement kept prepared, which the engine prepares again after a change.
  InternalScope internal(&internal_);
  return HasIdentityColumn(db_, table, &identity_stmt_);
}

void SessionHooks::FinalizeKept() noexcept {
  sqlite3_finalize(identity_stmt_);
  // Nulled so that the destructor may finalize again after an explicit call: SQLite ignores a null
  // statement.
  identity_stmt_ = nullptr;
}

}  // namespace mervox::db::sqlite
