// UnitOfWork: makes a public writer one transaction. Every public method that
// writes (FormValidator.Commit, address.AmmendLocation, the location writers,
// and every writer added later) opens a UnitOfWork before anything else. Until
// the unit ends, every Connection that the thread opens on the same connection
// string joins one session and one transaction: the writer's own connections
// and those of everything it calls (general.ExecuteSql, GetSqlValue,
// ExecuteReturnIdentity, settings lookups, inner writers). So:
//
// - The transaction begins, at the first open, as a writer (BEGIN IMMEDIATE on
//   the embedded engine): two writers wait for each other up to the busy
//   timeout instead of failing half-way; past it the open raises DbError.
// - getdate() gives one time for all statements of the unit.
// - A UnitOfWork opened while another is active on the thread (an inner writer)
//   joins it; only the outermost one commits.
// - The unit fails as a whole when one of its statements fails (also when a
//   caller traps the error), when a handler traps an error (DebugErrorCapture
//   calls FailActive), or when a joined unit ends without Commit (an exception
//   passing through). The outermost end then rolls back everything; a unit
//   that ends without Commit always rolls back.
// - The statement tap shows exactly the statements the writer sent; BEGIN,
//   COMMIT and ROLLBACK are the unit's own and do not pass it.
//
// A writer answers its failure value when its part did not stand:
//
//   int32_t address::InsertX(...) {
//     db::UnitOfWork work;
//     int32_t result = 0;
//     DebugErrorCapture(LastError, shape, [&] { ...; result = key; work.Commit(); });
//     return work.committed() ? result : 0;
//   }
//
// Without the debug switch an error passes out of the writer and the unit's
// destructor rolls back. A unit belongs to the thread that made it (like the
// page context); connections of other threads never join it. A connection
// string joins when it names the unit's database (for the embedded engine: the
// same file, however the string is spelt; through ODBC: the same string, or
// one whose session names the same SQL Server, database and login, or the same
// SQLite file); one naming another database opens on its own, outside the unit.
// A string (or embedded path) that the unit has met joins again without the
// file being looked at, so a file moved over that name while the unit runs gets
// nothing of it: the unit commits whole in the file it began in, or fails whole.
#pragma once

#include <functional>
#include <memory>

namespace mervox::db {

class UnitOfWork {
 public:
  // Begins a unit on this thread, or joins the one that is active.
  UnitOfWork();
  // Not committed: the unit fails; the outermost one rolls back and ends.
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  // Ends this writer's part. The outermost unit commits when nothing failed and
  // rolls back otherwise, and ends (later opens do not join it); a commit that
  // the engine refuses rolls back and raises DbError. A joined unit writes
  // nothing yet. Returns committed(); a second call changes nothing.
  bool Commit();
  // Whether Commit ran and the work stands: the outermost unit committed, or
  // (joined) nothing of the unit had failed by then.
  bool committed() const { return committed_; }

  // Marks the unit active on this thread as failed; nothing without one.
  static void FailActive();
  // Whether a unit is active on this thread, and whether it has failed.
  static bool Active();
  static bool ActiveFailed();

  // Records undo on the unit active on this thread: run (last recorded first)
  // when the unit ends without its work standing (rolled back, or its commit
  // refused), so that objects give back what they took from rolled-back rows;
  // forgotten when it commits. keep (may be null) is held until then. Nothing
  // without an active unit. undo must not throw.
  static void OnRollback(std::function<void()> undo, std::shared_ptr<const void> keep = nullptr);

  struct State;  // the unit's session and flags, shared with its connections

 private:
  std::shared_ptr<State> state_;
  bool outermost_ = false;
  bool done_ = false;
  bool committed_ = false;
};

}  // namespace mervox::db
