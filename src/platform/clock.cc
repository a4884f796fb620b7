// The process-wide clock and random source, with their system defaults.
#include "mervox/clock.h"

#include <sys/random.h>
#include <time.h>

#include <cerrno>

namespace mervox {

namespace {

// Supplies the current time and random bytes through two process-wide slots, each filled with a
// system default on first use. The setters swap the object in a slot, so a reference from
// CurrentClock or CurrentRandom stays valid only while something still owns that object.
constexpr int32_t kInternalError = 51;  // the platform's "Internal error"

class SystemClock : public Clock {
 public:
  Date Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tm counts years from 1900 and months from 0. Nanoseconds are cut, not rounded: 1999999 gives
    // 1 ms.
    return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
  }
};

class SystemRandom : public RandomSource {
 public:
  void Fill(std::span<uint8_t> out) override {
    size_t done = 0;
    // getrandom may deliver fewer bytes than asked, so each pass continues at the first unfilled
    // byte.
    while (done < out.size()) {
      ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw AutomationError(kInternalError, "The system random source failed");
      }
      done += static_cast<size_t>(n);
    }
  }
};

std::shared_ptr<Clock>& ClockSlot() {
  static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
  return slot;
}

std::shared_ptr<RandomSource>& RandomSlot() {
  static std::shared_ptr<RandomSource> slot = std::make_shared<SystemRandom>();
  return slot;
}

}  // namespace

Clock& CurrentClock() { return *ClockSlot(); }

RandomSource& CurrentRandom() { return *RandomSlot(); }

void SetClock(std::shared_ptr<Clock> clock) {
  // Null brings back the system default, so CurrentClock can dereference the slot without a check.
  ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void SetRandomSource(std::shared_ptr<RandomSource> random) {
  RandomSlot() = random ? std::move(random) : std::make_shared<SystemRandom>();
}

}  // namespace mervox
