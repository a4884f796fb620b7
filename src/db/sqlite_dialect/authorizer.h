// What the authorizers of both kinds of SQLite connection of ours share: the
// embedded backend's sessions (db/sqlite/sqlite_backend.h) and the connections
// the SQLite ODBC driver opens (session_hooks.h). Used on the connection's
// thread.
#pragma once

#include <sqlite3.h>

#include <string>

namespace mervox::db::sqlite {

// Whether an action the authorizer is asked about (arguments as
// sqlite3_set_authorizer passes them) leaves state on the connection itself
// that outlives the statement and that no reset undoes: an attached or
// detached database, a pragma setting (not a pragma that only reads), a temp
// object. A session that saw one is closed, not reused.
bool LeavesConnectionState(int action, const char* a, const char* b, const char* database);

// Marks the statements run in its scope as our own, which the authorizer lets
// pass unseen: *flag is true inside, as it was before afterwards.
class InternalScope {
 public:
  explicit InternalScope(bool* flag) : flag_(flag), before_(*flag) { *flag = true; }
  ~InternalScope() { *flag_ = before_; }
  InternalScope(const InternalScope&) = delete;
  InternalScope& operator=(const InternalScope&) = delete;

 private:
  bool* flag_;
  bool before_;
};

// Whether table of db has an identity column: a single INTEGER PRIMARY KEY
// (the rowid). Asked of the schema as it stands; false when it cannot be
// read. Run it within an InternalScope. With kept, the question's statement
// is prepared into *kept at the first call and reused (reset) after; the
// caller finalizes it before the connection closes.
bool HasIdentityColumn(sqlite3* db, const std::string& table, sqlite3_stmt** kept = nullptr);

}  // namespace mervox::db::sqlite
