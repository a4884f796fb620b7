// SessionHooks: what the ODBC backend keeps on an SQLite connection that the
// SQLite ODBC driver drives, installed by our extension (extension.h), so that
// it answers as the embedded backend's own connections do: the functions of
// ours and their state, the collation, and an authorizer that notes the table
// each INSERT writes (for SCOPE_IDENTITY()) and anything a statement leaves on
// the connection itself (attached databases, pragma settings, temp objects),
// which no reset undoes. One per connection, used on the connection's thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite_dialect/functions.h"

namespace mervox::db::sqlite {

class SessionHooks {
 public:
  SessionHooks() = default;
  ~SessionHooks() { FinalizeKept(); }
  SessionHooks(const SessionHooks&) = delete;
  SessionHooks& operator=(const SessionHooks&) = delete;

  // Registers the functions of ours and the authorizer on db, which must
  // outlive nothing of this object's use. Returns an SQLite result code.
  int Install(sqlite3* db);
  sqlite3* db() const { return db_; }

  // The state the functions read: the batch's identity, the unit's time.
  BatchState& batch() { return batch_; }

  // Around each statement that the connection runs for the library: Begin
  // before it is prepared, End after it ran to its end. End sets the batch's
  // identity when the statement inserted rows into a table with an identity.
  void BeginStatement();
  void EndStatement();

  // The names the engine gives the columns of statement (prepared, never run),
  // as the embedded backend reads them; empty when it has none or cannot be
  // prepared. The SQLite driver cuts a name at its last '.'.
  std::vector<std::string> ColumnNames(const std::string& statement);

  // Runs a statement of ours (no rows), unseen by the authorizer. Returns an
  // SQLite result code.
  int ExecInternal(const char* sql);
  // Creates the view that answers information_schema.columns, once. Returns an
  // SQLite result code.
  int EnsureCatalogue();

  // Whether a statement changed state of the connection that a reset cannot undo.
  bool tainted() const { return tainted_; }
  // Forgets what a connection's own setup did (the ODBC driver's pragmas).
  void ClearTaint() { tainted_ = false; }
  // Forgets per-batch and cached state, for the connection's next user.
  void Reset();
  // Finalizes the statements the hooks keep prepared on the connection (the
  // question whether a table has an identity): call before the connection
  // closes, which it cannot while one of them lives. Later calls prepare them
  // again.
  void FinalizeKept() noexcept;

 private:
  static int Authorize(void* self, int action, const char* a, const char* b, const char* c,
                       const char* d);
  bool HasIdentity(const std::string& table);

  sqlite3* db_ = nullptr;
  BatchState batch_;
  bool internal_ = false;  // our own statements are running
  bool tainted_ = false;
  bool catalogue_ready_ = false;
  std::string insert_table_;               // the table the statement being run inserts into
  sqlite3_stmt* identity_stmt_ = nullptr;  // HasIdentity's, kept prepared
  int64_t changes_before_ = 0;
};

}  // namespace mervox::db::sqlite
