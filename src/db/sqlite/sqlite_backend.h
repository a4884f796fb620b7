// The embedded backend: one SQLite connection with the functions of ours, the
// dialect applied to every batch, identities tracked per batch, stored
// procedures read from the table mervox_procedure, and the catalogue view.
// Belongs to one thread. Sessions are reused through the thread's pool
// (session_pool.h), so a session can reset itself to the state of a new one.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/backend.h"
#include "db/sqlite/statement_cache.h"
#include "db/sqlite/statement_shape.h"
#include "db/sqlite_dialect/functions.h"

namespace mervox::db::sqlite {

class SqliteSession : public Backend {
 public:
  // Opens an existing database file; never creates one. Raises DbError.
  static std::unique_ptr<SqliteSession> Open(const std::string& path);
  ~SqliteSession() override;
  SqliteSession(const SqliteSession&) = delete;
  SqliteSession& operator=(const SqliteSession&) = delete;

  Recordset Execute(const std::string& sql, std::string* adapted) override;
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params,
                                std::string* adapted) override;
  // BEGIN IMMEDIATE: the write lock from the start, waiting BusyTimeoutMs().
  void BeginWrite() override;
  void CommitWrite() override;
  void RollbackWrite() noexcept override;
  bool InTransaction() const override;
  std::string Describe() const override;

  // Brings the session back to the state of a freshly opened one for its next
  // user: rolls back an open transaction and forgets per-batch state (its
  // prepared statements and what it knows of the schema stay). False when that
  // cannot be vouched for (a statement changed the connection's settings or
  // temp objects, a statement is still running, the rollback failed); such a
  // session must be closed, not reused.
  bool ResetForReuse();
  // Whether path still names the very file this session has open (same device
  // and inode, not deleted or replaced since).
  bool ServesFile(const std::string& path) const;

 private:
  // Binds the parameters of a prepared statement (raises on an unknown one).
  using Binder = std::function<void(sqlite3_stmt*)>;
  struct Rows {
    bool has_columns = false;
    std::vector<std::string> names;
    std::vector<std::vector<Variant>> rows;
  };

  // The literals of a batch that a shaped statement binds.
  struct Literals {
    std::string_view tsql;
    const std::vector<ShapeLiteral>* literals;
    const std::vector<uint32_t>* slots;
  };

  SqliteSession() = default;
  // Prepares (or takes from the cache) and runs one statement to its end.
  // Without a binder the statement may have no parameters. Rows are kept only
  // when keep_rows.
  Rows Run(const std::string& statement, const Binder* binder, bool keep_rows);
  // Runs one statement of a shape with the literals of its batch bound. False
  // (nothing ran) when the engine does not take the statement so: it does not
  // prepare as one statement, or its parameters or column names are not what
  // the shape says; the caller runs the statement's text instead.
  bool RunShaped(const ShapedStatement& statement, const Literals& literals, bool keep_rows,
                 Rows* out);
  // Binds (with binder, or the literals), steps and reads one prepared
  // statement; then resets it and clears its bindings when cached, else
  // finalizes it. inserts: the table it inserts into ("" for none).
  void Step(sqlite3_stmt* stmt, const std::string& inserts, const Binder* binder,
            const Literals* literals, bool keep_rows, bool cached, Rows* out);
  int64_t SchemaVersion();
  [[noreturn]] void Fail(int rc);
  // Runs one statement of ours (no rows) with the authorizer looking away.
  int ExecInternal(const char* sql);
  // The same for a statement of ours that runs again and again (BEGIN, COMMIT,
  // ROLLBACK), kept prepared in *kept.
  int ExecKept(sqlite3_stmt** kept, const char* sql);
  bool HasIdentity(const std::string& table);
  void EnsureCatalogue();
  static int Authorize(void* self, int action, const char* a, const char* b, const char* c,
                       const char* d);
  // The busy handler: waits in short steps for another connection's lock, up
  // to BusyTimeoutMs() in all (read as the wait begins); 0 (give up) after that.
  static int WaitWhileBusy(void* self, int attempts);

  sqlite3* db_ = nullptr;
  BatchState batch_;
  bool catalogue_ready_ = false;
  bool internal_ = false;  // our own statements are running (the authorizer ignores them)
  bool tainted_ = false;   // a statement changed state that a reset cannot undo
  bool file_known_ = false;
  dev_t file_dev_ = 0;
  ino_t file_ino_ = 0;
  std::string insert_table_;                // the table the statement being prepared inserts into
  bool schema_statement_ = false;           // the statement being prepared changes the schema
  int64_t schema_version_ = -1;             // of the identity cache
  sqlite3_stmt* schema_stmt_ = nullptr;     // PRAGMA schema_version, kept prepared
  sqlite3_stmt* procedure_stmt_ = nullptr;  // the lookup of a procedure's row, kept prepared
  sqlite3_stmt* begin_stmt_ = nullptr;      // BEGIN IMMEDIATE, COMMIT and ROLLBACK, kept prepared
  sqlite3_stmt* commit_stmt_ = nullptr;
  sqlite3_stmt* rollback_stmt_ = nullptr;
  std::unordered_map<std::string, bool> identity_tables_;  // table -> has an identity column
  PreparedCache prepared_;
  ShapeScan scan_;       // of the batch being run
  std::string scratch_;  // a text literal's value with its doubled quotes undone
  std::chrono::steady_clock::time_point busy_since_;  // when the current wait began
  std::chrono::milliseconds busy_limit_{0};           // and how long it may last
};

}  // namespace mervox::db::sqlite
