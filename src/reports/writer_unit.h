// WriterUnit: what every public writer of the report classes opens first. It is
// a db::UnitOfWork (one transaction, joined by the inner writers and loads it
// calls), and it keeps the objects in step with the database: the keys that
// objects take from inserts, and the page instance a new-page call adds, are
// given back when the unit ends without its work standing, because the rows
// they name were rolled back with it (see db::UnitOfWork::OnRollback).
#pragma once

#include <functional>

#include "mervox/db/unit_of_work.h"
#include "mervox/object.h"

namespace mervox::reports {

class WriterUnit {
 public:
  WriterUnit() = default;
  WriterUnit(const WriterUnit&) = delete;
  WriterUnit& operator=(const WriterUnit&) = delete;

  // Ends this writer's part of the unit (see db::UnitOfWork::Commit).
  void Commit() { work_.Commit(); }

  // Records undo for a rollback of the unit active on this thread; owner is
  // kept alive until the unit ends. Nothing outside a writer.
  static void OnFailure(Object& owner, std::function<void()> undo);
  // Shorthand: field goes back to the value it has now.
  static void RememberKey(Object& owner, int16_t& field);

 private:
  db::UnitOfWork work_;
};

}  // namespace mervox::reports
