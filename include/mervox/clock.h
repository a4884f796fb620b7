// The one clock and random source of the library. Both are process-wide and
// replaceable (tests fix the time); the defaults are the system clock in local
// time and the OS random source. Replacing them is not thread-safe: do it before
// other threads use the library, or from a test fixture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "mervox/variant.h"

namespace mervox {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now, as VB's Now.
  virtual Date Now() = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills out with random bytes; throws AutomationError when the source fails.
  virtual void Fill(std::span<uint8_t> out) = 0;
};

// The current clock / random source (never null).
Clock& CurrentClock();
RandomSource& CurrentRandom();
// Replace them; nullptr restores the default.
void SetClock(std::shared_ptr<Clock> clock);
void SetRandomSource(std::shared_ptr<RandomSource> random);

// Conveniences.
inline Date Now() { return CurrentClock().Now(); }

// A clock that always answers the same time, for tests and scripted runs.
class FixedClock : public Clock {
 public:
  explicit FixedClock(Date at) : at_(at) {}
  Date Now() override { return at_; }
  void Set(Date at) { at_ = at; }

 private:
  Date at_;
};

}  // namespace mervox
