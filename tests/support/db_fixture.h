// Test helpers for the embedded database. TempDatabase is a fresh database
// built from the schema (with or without the demo data) in a temporary folder
// of its own, removed again with the object. FixedClockScope fixes the
// library clock for its lifetime. SiteTest (site_fixture.h) combines both with
// the page context for a test fixture. Each object belongs to one test; the
// clock is process-wide, so tests that fix it must not run in parallel threads
// of one process.
#pragma once

#include <memory>
#include <string>

#include "mervox/db/connection.h"
#include "mervox/env.h"

namespace mervox::testing {

class TempDatabase {
 public:
  // Builds the database; raises DbError when the schema fails.
  explicit TempDatabase(bool with_demo_data = true);
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }  // a folder the test may also use
  std::string connection_string() const { return db::EmbeddedConnectionString(path_); }
  // An open connection to the database.
  db::Connection Open() const;

 private:
  std::string dir_;
  std::string path_;
};

// The time SiteTest fixes: Tuesday 5 March 2024, 10:30:00 local time.
Date DefaultTestTime();

// Fixes the library clock while it lives; restores the default clock after.
class FixedClockScope {
 public:
  explicit FixedClockScope(Date at = DefaultTestTime());
  ~FixedClockScope();
  FixedClockScope(const FixedClockScope&) = delete;
  FixedClockScope& operator=(const FixedClockScope&) = delete;

  void Set(Date at) { clock_->Set(at); }

 private:
  std::shared_ptr<FixedClock> clock_;
};

}  // namespace mervox::testing
