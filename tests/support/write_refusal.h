// A check for writers that must be one unit of work: the database refuses the
// writer's row writes from the nth on (triggers on every table of the embedded
// database), for n = 1, 2, ... until a run gets through without a refusal.
//
//   ExpectRefusalsLeaveNothing(db_, /*end_transaction=*/false, "0",
//                              [] { address a; return std::to_string(a.AddOrganisation("X")); });
//
// Every refused run must leave every row as it was and either raise the
// refusal (an AutomationError naming kRefusal) or answer `failure`; the run
// that gets through must stand and answer something else. A null failure
// means the writer answers nothing and must raise. The triggers stay on the
// database for the rest of the test.
#pragma once

#include <functional>
#include <string>

#include "support/test_backend.h"

namespace mervox::testing {

// The message of the refusal.
inline constexpr char kRefusal[] = "refused by the test";

// end_transaction: the refusal also ends the transaction (as a full disk or an
// I/O error does); else only the refused statement fails.
void ExpectRefusalsLeaveNothing(const TestDatabase& db, bool end_transaction, const char* failure,
                                const std::function<std::string()>& writer);

}  // namespace mervox::testing
