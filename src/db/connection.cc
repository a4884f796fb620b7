// Connection: picks the backend from the connection string and passes every
// statement through the thread's tap.
#include "mervox/db/connection.h"

#include <utility>

#include "db/backend.h"

namespace mervox::db {
namespace {

// One per thread, so it needs no lock and sees only the statements its own thread sends.
struct Tap {
  bool recording = false;
  std::vector<TapEntry> entries;
  std::function<void(const std::string&)> hook;
  bool in_hook = false;
};

Tap& ThreadTap() {
  thread_local Tap tap;
  return tap;
}

// Records a statement as sent; on leaving scope, puts the adapted text into its entry.
class TapRecord {
 public:
  explicit TapRecord(const std::string& sql) {
    Tap& tap = ThreadTap();
    // A statement that the hook itself sends on this thread is still recorded but does not call
    // the hook again, which could recurse without end.
    if (tap.hook && !tap.in_hook) {
      tap.in_hook = true;
      // Clears the flag even when the hook throws; otherwise the hook would stay silent for the
      // rest of the thread.
      struct Leave {
        bool* in_hook;
        ~Leave() { *in_hook = false; }
      } leave{&tap.in_hook};
      tap.hook(sql);
    }
    if (!tap.recording) return;
    tap.entries.push_back(TapEntry{sql, ""});
    // Taken after the hook has run, since statements sent by the hook may have added entries of
    // their own.
    index_ = tap.entries.size() - 1;
  }
  ~TapRecord() {
    Tap& tap = ThreadTap();
    // When nothing was recorded index_ is the largest size_t, so the test fails and no entry is
    // touched. It also fails when the list was cleared during the statement and is now too short.
    if (index_ < tap.entries.size()) tap.entries[index_].adapted = std::move(adapted_);
  }
  std::string* adapted() { return &adapted_; }

 private:
  size_t index_ = static_cast<size_t>(-1);
  std::string adapted_;
};

std::vector<std::string>& ThreadBackendsUsed() {
  thread_local std::vector<std::string> used;
  return used;
}

void NoteBackendUsed(std::string description) {
  if (description.empty()) return;
  std::vector<std::string>& used = ThreadBackendsUsed();
  for (const std::string& d : used) {
    if (d == description) return;
  }
  // Keeps the 16 latest distinct descriptions in order of first use: a seventeenth pushes out the
  // oldest.
  if (used.size() >= 16) used.erase(used.begin());
  used.push_back(std::move(description));
}

}  // namespace

void RaiseClosed() {
  throw DbError(kDbErrClosed,
                "The connection cannot be used to perform this operation. It is either closed or "
                "invalid in this context.");
}

void RefuseNul(std::string_view sql, BackendKind backend, int engine_code) {
  if (sql.find('\0') != std::string_view::npos) {
    throw DbError(kDbErrStatement, "The statement holds a NUL character; nothing of it was run.",
                  backend, engine_code);
  }
}

std::string_view BackendName(BackendKind kind) {
  switch (kind) {
    case BackendKind::kSqlite:
      return "sqlite";
    case BackendKind::kOdbc:
      return "odbc";
  }
  return "";
}

void TapStart() {
  Tap& tap = ThreadTap();
  tap.entries.clear();
  tap.recording = true;
}

// The entries stay readable after the stop; TapStart or TapClear drops them.
void TapStop() { ThreadTap().recording = false; }

// Refers to the calling thread's live list, which the next recorded statement or TapClear changes;
// copy it to keep a snapshot.
const std::vector<TapEntry>& TapEntries() { return ThreadTap().entries; }

void TapClear() { ThreadTap().entries.clear(); }

void TapSetHook(std::function<void(const std::string& sql)> hook) {
  ThreadTap().hook = std::move(hook);
}

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

void Connection::Open(const std::string& connection_string) {
  // Released first, so a failed open leaves the connection closed, not on its former session.
  backend_.reset();
  if (connection_string.find_first_not_of(' ') == std::string::npos) {  // blank, as Trim reads it
    // ADO's own complaint when a page never set its connection string.
    throw DbError(kDbErrOpen, "No connection string was given, so no database can be opened.");
  }
  // The unit's session comes first, because statements on a separate session would run outside its
  // transaction. Null means that this connection opens its own.
  backend_ = JoinUnitOfWork(connection_string);
  if (!backend_) backend_ = OpenBackend(connection_string);
  NoteBackendUsed(backend_->Describe());
}

std::string Connection::Describe() const { return backend_ ? backend_->Describe() : ""; }

// The swap leaves the thread's list empty, so the next call reports only backends opened since
// this one.
std::vector<std::string> TakeBackendsUsed() {
  std::vector<std::string> used;
  used.swap(ThreadBackendsUsed());
  return used;
}

std::unique_ptr<Backend> OpenBackend(const std::string& connection_string) {
  // A thread opens one string again and again: its reading is kept.
  thread_local std::string last_string;
  thread_local ConnectionTarget last_target;
  thread_local bool have_last = false;
  if (!have_last || last_string != connection_string) {
    // If parsing or the copy throws, the next call parses again and cannot pair the old string
    // with a new target.
    have_last = false;  // until both are in place
    last_target = ParseConnectionString(connection_string);
    last_string = connection_string;
    have_last = true;
  }
  const ConnectionTarget& target = last_target;
  switch (target.backend) {
    case BackendKind::kSqlite:
      return OpenSqliteBackend(target.database);
    case BackendKind::kOdbc:
      break;
  }
  // The ODBC backend receives the whole string, as only the embedded engine can be opened from the
  // parsed file name alone.
  return OpenOdbcBackend(connection_string);
}

void Connection::Close() { backend_.reset(); }

bool Connection::IsOpen() const { return backend_ != nullptr; }

Recordset Connection::Execute(const std::string& sql) {
  // Built before the check for a closed connection, so a statement refused there is recorded too.
  TapRecord tap(sql);  // also when the batch fails
  if (!backend_) RaiseClosed();
  return backend_->Execute(sql, tap.adapted());
}

ProcedureResult Connection::CallProcedure(const std::string& name,
                                          const std::vector<Parameter>& params) {
  // The tap sees only the procedure's name, not its parameter values.
  TapRecord tap("{call " + name + "}");
  if (!backend_) RaiseClosed();
  return backend_->CallProcedure(name, params, tap.adapted());
}

}  // namespace mervox::db
