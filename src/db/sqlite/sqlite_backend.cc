#include "db/sqlite/sqlite_backend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "db/busy_timeout.h"
#include "db/sqlite/sqlite_error.h"
#include "db/sqlite/statement_cache.h"
#include "db/sqlite_dialect/adapt_cache.h"
#include "db/sqlite_dialect/authorizer.h"
#include "db/sqlite_dialect/catalogue.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/error_text.h"
#include "db/sqlite_dialect/procedure_text.h"
#include "db/sqlite_dialect/values.h"
#include "mervox/env.h"
#include "mervox/text.h"

namespace mervox::db::sqlite {
namespace {

struct StatementGuard {
  sqlite3_stmt* stmt;
  ~StatementGuard() { sqlite3_finalize(stmt); }
};

// Actions that change the schema (of main or temp).
bool IsSchemaChange(int action) {
  switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<SqliteSession> SqliteSession::Open(const std::string& path) {
  if (path.empty()) {
    throw SqliteError(kDbErrOpen, "The connection string names no embedded database file.", 0);
  }
  std::unique_ptr<SqliteSession> s(new SqliteSession());
  // Without SQLITE_OPEN_CREATE: a missing file is an error, never a new
  // database. A session belongs to one thread (as its Connection does), so
  // the engine need not lock the connection around every call.
  int rc =
      sqlite3_open_v2(path.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    int code = s->db_ ? sqlite3_extended_errcode(s->db_) : rc;
    throw SqliteError(
        kDbErrOpen,
        std::string("The embedded database cannot be opened: ") + sqlite3_errstr(rc) + ".", code);
  }
  sqlite3_extended_result_codes(s->db_, 1);
  sqlite3_busy_handler(s->db_, &SqliteSession::WaitWhileBusy, s.get());
  sqlite3_set_authorizer(s->db_, &SqliteSession::Authorize, s.get());
  rc = RegisterFunctions(s->db_, &s->batch_);
  if (rc != SQLITE_OK) s->Fail(rc);
  // WAL lets readers work beside one writer. The mode stays with the file, so
  // this changes only databases made before; one that cannot switch (busy, a
  // read-only folder) keeps its mode. It is also the first read of the file:
  // a file that is no database fails here.
  rc = s->ExecInternal("PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) {
    int code = sqlite3_extended_errcode(s->db_);
    if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) {
      throw SqliteError(kDbErrOpen, ErrorText(code, sqlite3_errmsg(s->db_), s->db_), code);
    }
  }
  // The file the session holds, so that a reuse can tell it from a file that
  // replaced it under the same name. Unknown identity: never reused.
  struct stat st;
  int moved = 1;
  if (stat(path.c_str(), &st) == 0 &&
      sqlite3_file_control(s->db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
      moved == 0) {
    s->file_known_ = true;
    s->file_dev_ = st.st_dev;
    s->file_ino_ = st.st_ino;
  }
  return s;
}

int SqliteSession::WaitWhileBusy(void* self, int attempts) {
  auto* s = static_cast<SqliteSession*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (attempts == 0) {
    s->busy_since_ = now;
    s->busy_limit_ = std::chrono::milliseconds(BusyTimeoutMs());
  }
  if (now - s->busy_since_ >= s->busy_limit_) return 0;
  // Short steps, growing to 2 ms and varied a little per process, so that a
  // writer that has waited long is not passed again and again by newcomers
  // while another holds the lock (the engine's own handler sleeps up to 100 ms).
  static thread_local uint32_t jitter = static_cast<uint32_t>(getpid()) * 2654435761u;
  jitter = jitter * 1664525u + 1013904223u;
  const int step_us = std::min(100 << std::min(attempts, 5), 2000) + static_cast<int>(jitter % 250);
  std::this_thread::sleep_for(std::chrono::microseconds(step_us));
  return 1;
}

SqliteSession::~SqliteSession() {
  prepared_.Clear();
  for (sqlite3_stmt* stmt :
       {schema_stmt_, procedure_stmt_, begin_stmt_, commit_stmt_, rollback_stmt_}) {
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db_);
}

int SqliteSession::Authorize(void* self, int action, const char* a, const char* b,
                             const char* database, const char*) {
  auto* s = static_cast<SqliteSession*>(self);
  if (action == SQLITE_INSERT && a && s->insert_table_.empty()) s->insert_table_ = a;
  if (IsSchemaChange(action)) s->schema_statement_ = true;
  if (s->internal_) return SQLITE_OK;
  // A session left with lasting state is not reused.
  if (LeavesConnectionState(action, a, b, database)) s->tainted_ = true;
  return SQLITE_OK;
}

bool SqliteSession::ResetForReuse() {
  if (tainted_ || !file_known_) return false;
  if (!sqlite3_get_autocommit(db_) &&
      (ExecKept(&rollback_stmt_, "ROLLBACK") != SQLITE_OK || !sqlite3_get_autocommit(db_))) {
    return false;
  }
  // The cached statements stay prepared. Each use resets its statement, so
  // none should still be running: outside a transaction, one that is would
  // still hold its read of the database.
  if (sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE) return false;
  batch_.identity.reset();
  insert_table_.clear();
  sqlite3_set_last_insert_rowid(db_, 0);
  return true;
}

int64_t SqliteSession::SchemaVersion() {
  InternalScope internal(&internal_);
  if (!schema_stmt_ &&
      sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &schema_stmt_,
                         nullptr) != SQLITE_OK) {
    return -1;
  }
  int64_t version =
      sqlite3_step(schema_stmt_) == SQLITE_ROW ? sqlite3_column_int64(schema_stmt_, 0) : -1;
  sqlite3_reset(schema_stmt_);
  return version;
}

bool SqliteSession::ServesFile(const std::string& path) const {
  // The device and inode were those of the descriptor the engine holds when
  // the session opened; while it holds the file open, no other file can have
  // them.
  struct stat st;
  ++ThisThreadStatementCounters().file_checks;
  return file_known_ && stat(path.c_str(), &st) == 0 && st.st_dev == file_dev_ &&
         st.st_ino == file_ino_;
}

void SqliteSession::Fail(int rc) {
  int code = sqlite3_extended_errcode(db_);
  if (code == 0) code = rc;
  throw SqliteError(kDbErrStatement, ErrorText(code, sqlite3_errmsg(db_), db_), code);
}

int SqliteSession::ExecInternal(const char* sql) {
  InternalScope internal(&internal_);
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SqliteSession::ExecKept(sqlite3_stmt** kept, const char* sql) {
  InternalScope internal(&internal_);
  if (!*kept) {
    ++ThisThreadStatementCounters().prepared;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, kept, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  int rc = sqlite3_step(*kept);
  sqlite3_reset(*kept);  // keeps the error for sqlite3_errmsg and the extended code
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteSession::BeginWrite() {
  int rc = ExecKept(&begin_stmt_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) Fail(rc);
  batch_.now = CurrentClock().Now();
}

void SqliteSession::CommitWrite() {
  batch_.now.reset();
  int rc = ExecKept(&commit_stmt_, "COMMIT");
  if (rc == SQLITE_OK) return;
  int code = sqlite3_extended_errcode(db_);
  std::string message = ErrorText(code ? code : rc, sqlite3_errmsg(db_), db_);
  RollbackWrite();
  throw SqliteError(kDbErrStatement, message, code ? code : rc);
}

void SqliteSession::RollbackWrite() noexcept {
  batch_.now.reset();
  if (!sqlite3_get_autocommit(db_)) ExecKept(&rollback_stmt_, "ROLLBACK");
}

bool SqliteSession::InTransaction() const { return !sqlite3_get_autocommit(db_); }

bool SqliteSession::HasIdentity(const std::string& table) {
  // Known per table until the schema changes, by this or any other connection.
  int64_t version = SchemaVersion();
  if (version != schema_version_ || version < 0) {
    identity_tables_.clear();
    schema_version_ = version;
  }
  std::string key = text::LCase(table);
  auto it = identity_tables_.find(key);
  if (it != identity_tables_.end()) return it->second;
  InternalScope internal(&internal_);
  bool identity = HasIdentityColumn(db_, table);
  identity_tables_[key] = identity;
  return identity;
}

std::string SqliteSession::Describe() const {
  static const std::string description =
      std::string("sqlite (embedded engine ") + sqlite3_libversion() + ")";
  return description;
}

void SqliteSession::EnsureCatalogue() {
  if (catalogue_ready_) return;
  InternalScope internal(&internal_);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, kCatalogueSql, nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) Fail(rc);
  catalogue_ready_ = true;
}

SqliteSession::Rows SqliteSession::Run(const std::string& statement, const Binder* binder,
                                       bool keep_rows) {
  Rows out;
  // Most statements come again: their prepared form is reused.
  if (const PreparedCache::Entry* cached = prepared_.Take(statement)) {
    Step(cached->stmt, cached->inserts, binder, nullptr, keep_rows, /*cached=*/true, &out);
    return out;
  }
  const char* p = statement.c_str();
  const char* end = p + statement.size();
  while (p < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const bool whole_text = p == statement.c_str();
    insert_table_.clear();
    schema_statement_ = false;
    ++ThisThreadStatementCounters().prepared;
    int rc = sqlite3_prepare_v3(db_, p, static_cast<int>(end - p), SQLITE_PREPARE_PERSISTENT, &stmt,
                                &tail);
    if (rc != SQLITE_OK) Fail(rc);
    if (!tail || tail <= p) {  // the engine read nothing: never loop on the same text
      sqlite3_finalize(stmt);
      throw SqliteError(kDbErrStatement, "The statement text could not be read.", SQLITE_ERROR);
    }
    p = tail;
    if (!stmt) continue;  // only blanks or comments were left
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Kept when it is the whole text; statements that change the schema are
    // not, so that their next run reaches the authorizer again.
    bool keep = whole_text && p == end && !schema_statement_;
    std::string inserts = insert_table_;
    if (keep) prepared_.Put(statement, PreparedCache::Entry{stmt, inserts});
    Step(stmt, inserts, binder, nullptr, keep_rows && !out.has_columns, keep, &out);
  }
  return out;
}

bool SqliteSession::RunShaped(const ShapedStatement& statement, const Literals& literals,
                              bool keep_rows, Rows* out) {
  const PreparedCache::Entry* entry = prepared_.Take(statement.sql);
  if (!entry) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const char* end = statement.sql.data() + statement.sql.size();
    insert_table_.clear();
    schema_statement_ = false;
    ++ThisThreadStatementCounters().prepared;
    int rc = sqlite3_prepare_v3(db_, statement.sql.data(), static_cast<int>(statement.sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    bool fits = rc == SQLITE_OK && stmt && !schema_statement_ &&
                sqlite3_bind_parameter_count(stmt) == static_cast<int>(statement.slots.size());
    while (fits && tail < end && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    fits = fits && tail == end;
    // A parameter in a column's name: the literal would have named it.
    for (int i = 0, n = fits ? sqlite3_column_count(stmt) : 0; i < n; ++i) {
      const char* name = sqlite3_column_name(stmt, i);
      if (name && std::strchr(name, '?')) fits = false;
    }
    if (!fits) {
      sqlite3_finalize(stmt);
      return false;
    }
    entry = prepared_.Put(statement.sql, PreparedCache::Entry{stmt, insert_table_});
  }
  Literals bound = literals;
  bound.slots = &statement.slots;
  Step(entry->stmt, entry->inserts, nullptr, &bound, keep_rows, /*cached=*/true, out);
  return true;
}

void SqliteSession::Step(sqlite3_stmt* stmt, const std::string& inserts, const Binder* binder,
                         const Literals* literals, bool keep_rows, bool cached, Rows* out) {
  // A cached statement is reset and cleared for its next use, any other one
  // finalized.
  struct Guard {
    sqlite3_stmt* stmt;
    bool cached;
    ~Guard() {
      if (cached) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
      } else {
        sqlite3_finalize(stmt);
      }
    }
  } guard{stmt, cached};
  if (binder) {
    (*binder)(stmt);
  } else if (literals) {
    for (size_t k = 0; k < literals->slots->size(); ++k) {
      const ShapeLiteral& literal = (*literals->literals)[(*literals->slots)[k]];
      const std::string_view token =
          literals->tsql.substr(literal.begin, literal.end - literal.begin);
      const int index = static_cast<int>(k) + 1;
      if (literal.text) {
        // The batch's text outlives the run; the value undone lives in scratch_
        // only until the next literal, so the engine copies it.
        std::string_view value = TextLiteralValue(token, &scratch_);
        sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()),
                          value.data() == scratch_.data() ? SQLITE_TRANSIENT : SQLITE_STATIC);
      } else {
        sqlite3_bind_int64(stmt, index, NumberLiteralValue(token));
      }
    }
  } else if (sqlite3_bind_parameter_count(stmt) > 0) {
    const char* name = sqlite3_bind_parameter_name(stmt, 1);
    throw SqliteError(kDbErrStatement, UndeclaredVariableError(name ? name : "?"), SQLITE_ERROR);
  }
  // The columns, their names and declared types are read after the first
  // step: a kept statement that another connection's schema change expired is
  // prepared again there, and may then have other columns.
  int columns = 0;
  bool keep = false;
  std::vector<DeclaredType> declared;
  int64_t changes_before = sqlite3_total_changes64(db_);
  for (bool first = true;; first = false) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(rc);
    if (first) {
      columns = sqlite3_column_count(stmt);
      keep = keep_rows && columns > 0 && !out->has_columns;
      if (keep) {
        out->has_columns = true;
        for (int i = 0; i < columns; ++i) {
          const char* name = sqlite3_column_name(stmt, i);
          out->names.emplace_back(name ? name : "");
        }
      }
    }
    if (rc == SQLITE_DONE) break;
    if (!keep) continue;
    std::vector<Variant> row;
    row.reserve(columns);
    if (declared.empty()) {
      declared.reserve(columns);
      for (int i = 0; i < columns; ++i) declared.push_back(ColumnDeclaredType(stmt, i));
    }
    for (int i = 0; i < columns; ++i) row.push_back(ColumnValue(stmt, i, declared[i]));
    out->rows.push_back(std::move(row));
  }
  if (!inserts.empty() && sqlite3_total_changes64(db_) > changes_before && HasIdentity(inserts)) {
    batch_.identity = sqlite3_last_insert_rowid(db_);
  }
}

Recordset SqliteSession::Execute(const std::string& sql, std::string* adapted) {
  RefuseNul(sql, BackendKind::kSqlite, SQLITE_ERROR);
  batch_.identity.reset();
  if (std::shared_ptr<Shape> shape = ShapeCached(sql, &scan_)) {
    *adapted = shape->Text(sql, scan_.literals);
    if (!shape->refused.empty()) throw SqliteError(kDbErrStatement, shape->refused, SQLITE_ERROR);
    if (shape->uses_catalogue) EnsureCatalogue();
    const ShapeScan& scan = scan_;  // the session's own, kept for its capacity
    const Literals literals{sql, &scan.literals, nullptr};
    Recordset first;
    bool have_first = false;
    for (const ShapedStatement& statement : shape->statements) {
      Rows rows;
      if (statement.slots.empty()) {
        rows = Run(statement.pieces.front(), nullptr, !have_first);
      } else if (!RunShaped(statement, literals, !have_first, &rows)) {
        ForgetShape(*shape);
        rows = Run(statement.Text(sql, scan.literals), nullptr, !have_first);
      }
      if (!have_first && rows.has_columns) {
        first = Recordset(std::move(rows.names), std::move(rows.rows));
        have_first = true;
      }
    }
    return first;
  }
  std::shared_ptr<const CachedBatch> cached = AdaptCached(sql);
  const AdaptedBatch& batch = cached->batch;
  *adapted = cached->joined;
  if (!batch.refused.empty()) throw SqliteError(kDbErrStatement, batch.refused, SQLITE_ERROR);
  if (batch.uses_catalogue) EnsureCatalogue();
  Recordset first;
  bool have_first = false;
  for (const std::string& statement : batch.statements) {
    Rows rows = Run(statement, nullptr, !have_first);
    if (!have_first && rows.has_columns) {
      first = Recordset(std::move(rows.names), std::move(rows.rows));
      have_first = true;
    }
  }
  return first;
}

}  // namespace mervox::db::sqlite
