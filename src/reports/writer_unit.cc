// The report writers' unit of work; the undos ride on the unit's own.
#include "reports/writer_unit.h"

#include <utility>

namespace mervox::reports {

void WriterUnit::OnFailure(Object& owner, std::function<void()> undo) {
  // Null for an object that no shared_ptr owns (the caller's own).
  db::UnitOfWork::OnRollback(std::move(undo), owner.weak_from_this().lock());
}

void WriterUnit::RememberKey(Object& owner, int16_t& field) {
  OnFailure(owner, [&field, old = field] { field = old; });
}

}  // namespace mervox::reports
