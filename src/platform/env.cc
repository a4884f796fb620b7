// The library's environment with its system defaults: the system clock in local
// time, the OS random source and a log sink that writes lines to stderr.
#include "mervox/env.h"

#include <sys/random.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

namespace mervox {

namespace {

constexpr int32_t kInternalError = 51;  // the platform's "Internal error"

class SystemClockImpl : public Clock {
 public:
  Date Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
  }
};

class SystemRandomImpl : public RandomSource {
 public:
  void Fill(std::span<uint8_t> out) override {
    size_t done = 0;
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

// One line per entry: "title: text" (the text's line breaks kept).
class StderrLogSink : public LogSink {
 public:
  void Write(std::string_view title, std::string_view text) override {
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
  }

 private:
  std::mutex mutex_;
};

std::shared_ptr<LogSink> SystemLog() {
  static const std::shared_ptr<LogSink> sink = std::make_shared<StderrLogSink>();
  return sink;
}

}  // namespace

std::shared_ptr<Clock> SystemClock() {
  static const std::shared_ptr<Clock> clock = std::make_shared<SystemClockImpl>();
  return clock;
}

std::shared_ptr<RandomSource> SystemRandom() {
  static const std::shared_ptr<RandomSource> random = std::make_shared<SystemRandomImpl>();
  return random;
}

void MemoryLogSink::Write(std::string_view title, std::string_view text) {
  std::lock_guard lock(mutex_);
  entries_.push_back({std::string(title), std::string(text)});
}

std::vector<MemoryLogSink::Entry> MemoryLogSink::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void MemoryLogSink::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

Env::Env() { Reset(); }

void Env::SetClock(std::shared_ptr<Clock> clock) {
  clock_ = clock ? std::move(clock) : SystemClock();
}

void Env::SetRandom(std::shared_ptr<RandomSource> random) {
  random_ = random ? std::move(random) : SystemRandom();
}

void Env::SetLog(std::shared_ptr<LogSink> log) { log_ = log ? std::move(log) : SystemLog(); }

void Env::Reset() {
  SetClock(nullptr);
  SetRandom(nullptr);
  SetLog(nullptr);
}

Env& CurrentEnv() {
  // Never destroyed, so registrations and late static destructors may still log.
  static Env* env = new Env();
  return *env;
}

}  // namespace mervox
