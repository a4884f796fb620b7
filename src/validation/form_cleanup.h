// ClearData's work: the registrations inserted two or more calendar days ago
// are deleted in slices, each one unit of work that removes whole forms (their
// form rows, then their field rows), so that no slice holds the write lock for
// long and every slice leaves the tables consistent. Slices follow the forms'
// GUID order: each reads, outside any transaction, how far the next few
// thousand expired rows of either table reach, then deletes the expired rows of
// that GUID range. How many rows a slice takes follows the time the last one
// took per row, so that a slice holds the lock for about `target_hold` (its
// commit included, which on a disk that syncs slowly is much of it). Used by
// FormValidator::ClearData; tests and benchmarks pass their own slicing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace mervox::validation {

// How long a slice held the write lock: its deletes, then its commit (which on
// the embedded engine includes a checkpoint, during which writers may go on).
struct SliceTimes {
  std::chrono::steady_clock::duration deletes{};
  std::chrono::steady_clock::duration commit{};
};

struct ClearDataSlicing {
  int32_t first_rows = 4096;  // expired rows of each table the first slice reaches
  int32_t min_rows = 256;
  int32_t max_rows = 65536;
  std::chrono::milliseconds target_hold{200};
  // A pause before each slice after the first, once its range is read: a
  // writer waiting for the lock gets it in between, and on the embedded engine
  // busy writers' checkpoints catch up with the log and rewind it while no
  // slice reads or writes. Without it the log of a site that commits without
  // pause grows by nearly every slice's pages (6 GB for 10 million field rows
  // with 10 ms; 226 MB for 500,000 rows with 10 ms, 31 MB with 100 ms).
  std::chrono::milliseconds gap{100};
  // Called after each slice has committed, with how long its deletes and its
  // commit took.
  std::function<void(const SliceTimes& times)> after_slice;
};

// Deletes the expired registrations on the context's connection string, slice
// by slice. A failing slice rolls back and raises; the slices before it stay.
void ClearExpiredRegistrations(const ClearDataSlicing& slicing);

}  // namespace mervox::validation
