// The clock and random source interfaces, with a fixed clock for tests. The ones
// in use belong to the library's environment (mervox/env.h), which also holds
// the system defaults.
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

// The system's own: local time now, and the OS random source (getrandom).
std::shared_ptr<Clock> SystemClock();
std::shared_ptr<RandomSource> SystemRandom();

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
