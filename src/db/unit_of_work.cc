// UnitOfWork: the thread's active unit, its one session, and the backend that
// the connections joining it hold.
#include "mervox/db/unit_of_work.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "db/backend.h"

namespace mervox::db {
namespace {

// Which database a connection string names by its text: for the embedded
// engine the path of its file (made absolute, links resolved, so that the
// spellings of one path meet), for ODBC the string itself.
std::string NameKey(const ConnectionTarget& target, const std::string& connection_string) {
  if (target.backend != BackendKind::kSqlite) return "odbc:" + connection_string;
  // A path that exists: realpath(3) resolves it as weakly_canonical does, with
  // half the calls of the system.
  if (char* resolved = realpath(target.database.c_str(), nullptr)) {
    std::string key = std::string("sqlite:") + resolved;
    free(resolved);
    return key;
  }
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(target.database, ec);
  if (ec) path = std::filesystem::path(target.database).lexically_normal();
  return "sqlite:" + path.string();
}

// Which database a connection string names now: the embedded file by its
// device and inode, so that every path to one file meets (by the path when it
// cannot be read); for ODBC the string itself.
std::string FileKey(const ConnectionTarget& target, const std::string& connection_string) {
  struct stat st;
  if (target.backend == BackendKind::kSqlite && !target.database.empty() &&
      stat(target.database.c_str(), &st) == 0) {
    return "sqlite-file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  return NameKey(target, connection_string);
}

}  // namespace

struct UnitOfWork::State {
  // The unit's database as it was at the first open: its FileKey, and the
  // connection strings and NameKeys known to name it. A string met again joins
  // without looking at the file, so a file replaced under its name while the
  // unit runs never draws part of the unit's work into the new one.
  std::string file;
  std::vector<std::string> strings;
  std::vector<std::string> names;
  std::unique_ptr<Backend> session;  // null until the first open, and after the end
  bool failed = false;
  struct Undo {
    std::shared_ptr<const void> keep;
    std::function<void()> run;
  };
  std::vector<Undo> undos;  // OnRollback's, in the order recorded

  // Before each statement: the unit's statements never run outside its
  // transaction, even when the engine ended it after a failure.
  void EnsureTransaction() {
    if (session->InTransaction()) return;
    failed = true;
    session->BeginWrite();
  }

  // Ends the unit: commits when asked and nothing failed, else rolls back and
  // runs the undos.
  void End(bool commit) {
    std::vector<Undo> pending = std::exchange(undos, {});
    std::unique_ptr<Backend> s = std::move(session);
    const bool stands = commit && !failed && (!s || s->InTransaction());
    if (stands && s) {
      try {
        s->CommitWrite();
      } catch (...) {
        failed = true;
        RunUndos(pending);
        throw;
      }
    }
    if (stands) return;
    failed = true;
    if (s) s->RollbackWrite();
    RunUndos(pending);
  }

  static void RunUndos(std::vector<Undo>& pending) {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) it->run();
  }

  // Notes that connection_string names the unit's database.
  void Remember(const std::string& connection_string, std::string name) {
    strings.push_back(connection_string);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  // Whether connection_string names the unit's database: a string or path
  // already met does, whatever its file is now; another one when it names the
  // file the unit began in, or (ODBC) its session reaches the same server,
  // database and login, or the same SQLite file.
  bool Serves(const std::string& connection_string) {
    if (std::find(strings.begin(), strings.end(), connection_string) != strings.end()) return true;
    const ConnectionTarget target = ParseConnectionString(connection_string);
    std::string name = NameKey(target, connection_string);
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        FileKey(target, connection_string) != file &&
        !ReachesSameDatabase(*session, connection_string)) {
      return false;
    }
    Remember(connection_string, std::move(name));
    return true;
  }
};

namespace {

thread_local std::shared_ptr<UnitOfWork::State> active_unit;

// What a connection that joined the unit holds: the unit's session, on loan.
// A failure of any statement fails the whole unit, whoever traps the error.
class JoinedSession : public Backend {
 public:
  explicit JoinedSession(std::shared_ptr<UnitOfWork::State> unit) : unit_(std::move(unit)) {}

  Recordset Execute(const std::string& sql, std::string* adapted) override {
    Backend& s = Session();
    try {
      unit_->EnsureTransaction();
      return s.Execute(sql, adapted);
    } catch (...) {
      unit_->failed = true;
      throw;
    }
  }
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params,
                                std::string* adapted) override {
    Backend& s = Session();
    try {
      unit_->EnsureTransaction();
      return s.CallProcedure(name, params, adapted);
    } catch (...) {
      unit_->failed = true;
      throw;
    }
  }
  // The unit's transaction is the unit's to end.
  void BeginWrite() override {}
  void CommitWrite() override {}
  void RollbackWrite() noexcept override {}
  bool InTransaction() const override { return unit_->session && unit_->session->InTransaction(); }
  std::string Describe() const override {
    return unit_->session ? unit_->session->Describe() : std::string();
  }

 private:
  Backend& Session() {
    if (!unit_->session) RaiseClosed();  // the unit has ended
    return *unit_->session;
  }

  std::shared_ptr<UnitOfWork::State> unit_;
};

}  // namespace

std::unique_ptr<Backend> JoinUnitOfWork(const std::string& connection_string) {
  const std::shared_ptr<UnitOfWork::State>& unit = active_unit;
  if (!unit) return nullptr;
  if (!unit->session) {
    std::unique_ptr<Backend> session;
    try {
      session = OpenBackend(connection_string);
      session->BeginWrite();
    } catch (...) {
      unit->failed = true;
      throw;
    }
    unit->session = std::move(session);
    const ConnectionTarget target = ParseConnectionString(connection_string);
    unit->file = FileKey(target, connection_string);
    unit->Remember(connection_string, NameKey(target, connection_string));
  } else if (!unit->Serves(connection_string)) {
    return nullptr;  // another database: a session of its own, outside the unit
  }
  return std::make_unique<JoinedSession>(unit);
}

UnitOfWork::UnitOfWork() {
  if (active_unit) {
    state_ = active_unit;
  } else {
    state_ = std::make_shared<State>();
    active_unit = state_;
    outermost_ = true;
  }
}

UnitOfWork::~UnitOfWork() {
  if (done_) return;
  state_->failed = true;
  if (!outermost_) return;
  if (active_unit == state_) active_unit.reset();
  state_->End(/*commit=*/false);
}

bool UnitOfWork::Commit() {
  if (done_) return committed_;
  done_ = true;
  if (!outermost_) {
    committed_ = !state_->failed;
    return committed_;
  }
  if (active_unit == state_) active_unit.reset();
  state_->End(/*commit=*/true);
  committed_ = !state_->failed;
  return committed_;
}

void UnitOfWork::FailActive() {
  if (active_unit) active_unit->failed = true;
}

void UnitOfWork::OnRollback(std::function<void()> undo, std::shared_ptr<const void> keep) {
  if (active_unit) active_unit->undos.push_back(State::Undo{std::move(keep), std::move(undo)});
}

bool UnitOfWork::Active() { return active_unit != nullptr; }

bool UnitOfWork::ActiveFailed() { return active_unit && active_unit->failed; }

}  // namespace mervox::db
