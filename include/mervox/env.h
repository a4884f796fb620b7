// The environment of the library: the services it takes from the machine, kept
// together in one object as leveldb's Env does. The clock (VB's Now, getdate()
// on the embedded engine), the random source (GUIDs, order identifiers) and the
// log sink (where the unattended host's message boxes and registration problems
// go). Each defaults to the system's own: local time, the OS random source,
// lines on stderr. Tests and the host replace single services; nullptr puts the
// system default back. Replacing is not thread-safe: do it before other threads
// use the library, or from a test fixture. Using the services is thread-safe as
// far as the installed implementations are.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/clock.h"

namespace mervox {

// Receives the library's log lines: a title and a text, as a message box has.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(std::string_view title, std::string_view text) = 0;
};

// A sink that keeps what it receives, for tests and scripted runs.
class MemoryLogSink : public LogSink {
 public:
  struct Entry {
    std::string title;
    std::string text;
  };
  void Write(std::string_view title, std::string_view text) override;
  std::vector<Entry> Entries() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class Env {
 public:
  Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // The services in use (never null).
  Clock& clock() const { return *clock_; }
  RandomSource& random() const { return *random_; }
  LogSink& log() const { return *log_; }

  // Replace one service; nullptr restores the system default.
  void SetClock(std::shared_ptr<Clock> clock);
  void SetRandom(std::shared_ptr<RandomSource> random);
  void SetLog(std::shared_ptr<LogSink> log);
  // Every service back to the system default.
  void Reset();

 private:
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<RandomSource> random_;
  std::shared_ptr<LogSink> log_;
};

// The library's one environment.
Env& CurrentEnv();

// Conveniences.
inline Clock& CurrentClock() { return CurrentEnv().clock(); }
inline RandomSource& CurrentRandom() { return CurrentEnv().random(); }
inline Date Now() { return CurrentEnv().clock().Now(); }
inline void Log(std::string_view title, std::string_view text) {
  CurrentEnv().log().Write(title, text);
}

}  // namespace mervox
