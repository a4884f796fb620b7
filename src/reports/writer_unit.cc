// The report writers' unit of work and the undo journal of its outermost writer.
#include "reports/writer_unit.h"

#include <memory>
#include <utility>
#include <vector>

namespace mervox::reports {
namespace {

struct Undo {
  ObjectPtr keep_alive;  // null for an object that no shared_ptr owns (the caller's own)
  std::function<void()> run;
};

struct Journal {
  int depth = 0;  // report writers open on this thread
  std::vector<Undo> undos;
};

thread_local Journal journal;

}  // namespace

WriterUnit::WriterUnit() : outermost_(journal.depth == 0) { ++journal.depth; }

WriterUnit::~WriterUnit() {
  --journal.depth;
  if (!outermost_) return;
  std::vector<Undo> undos = std::move(journal.undos);
  journal.undos.clear();
  if (work_.committed()) return;
  for (auto it = undos.rbegin(); it != undos.rend(); ++it) it->run();
}

void WriterUnit::OnFailure(Object& owner, std::function<void()> undo) {
  if (journal.depth == 0) return;
  journal.undos.push_back(Undo{owner.weak_from_this().lock(), std::move(undo)});
}

void WriterUnit::RememberKey(Object& owner, int16_t& field) {
  OnFailure(owner, [&field, old = field] { field = old; });
}

}  // namespace mervox::reports
