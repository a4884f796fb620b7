/*
 * Finds out whether a writer is atomic by making its row writes fail from a chosen point on.
 * InstallTriggers puts a countdown behind the tables, and ExpectRefusalsLeaveNothing resets it to
 * 1, 2, 3 and so on, running the writer each time. The countdown is rolled back together with the
 * writer's rows, so its value afterwards tells whether writes stood.
 */
#include "support/write_refusal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "mervox/db/unit_of_work.h"
#include "support/automation_error.h"
#include "support/site_fixture.h"

namespace mervox::testing {
namespace {

// Tables leaves this table out, so it gets no trigger of its own and does not count as a change in
// the before and after comparison.
constexpr char kCountdown[] = "refusal_countdown";

// Sorted by name, because AllRows compares tables by position. SQLite's own tables are skipped, as
// it allows no triggers on them.
std::vector<std::string> Tables(const TestDatabase& db) {
  std::vector<std::string> names;
  for (const auto& row :
       QueryRows(db,
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                 "LIKE 'sqlite%' AND name <> '" +
                     std::string(kCountdown) + "' ORDER BY name")) {
    names.push_back(row[0]);
  }
  return names;
}

std::vector<Rows> AllRows(const TestDatabase& db) {
  std::vector<Rows> all;
  for (const std::string& table : Tables(db))
    all.push_back(QueryRows(db, "SELECT * FROM " + table));
  return all;
}

// Runs sql beside the library (triggers are beyond its dialect), unsynced.
void Raw(const TestDatabase& db, const std::string& sql) {
  sqlite3* raw = nullptr;
  // ASSERT_EQ returns from Raw only; the caller carries on with the failure recorded.
  ASSERT_EQ(sqlite3_open(db.path().c_str(), &raw), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(
      sqlite3_exec(raw, ("PRAGMA synchronous = OFF;\n" + sql).c_str(), nullptr, nullptr, &error),
      SQLITE_OK)
      << error;
  // SQLite allocates the message and leaves freeing it to the caller; freeing null does nothing.
  sqlite3_free(error);
  sqlite3_close(raw);
}

// Every row write of any table counts down; from 0 on each is refused. The
// countdown is written in the writer's transaction, so it rolls back with it.
void InstallTriggers(const TestDatabase& db, bool end_transaction) {
  std::string sql = std::string("CREATE TABLE ") + kCountdown + " (n INTEGER);\n";
  sql += std::string("INSERT INTO ") + kCountdown + " VALUES (1);\n";
  for (const std::string& table : Tables(db)) {
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
      // The trigger counts first and then tests: from n = 3 two writes pass (2, 1) and the third
      // reaches 0 and is refused. ABORT undoes the refused statement with its own decrement, so
      // the next write reaches 0 again. ROLLBACK undoes the whole transaction.
      sql += std::string("CREATE TRIGGER \"refuse_") + table + "_" + event + "\" BEFORE " + event +
             " ON \"" + table + "\" BEGIN UPDATE " + kCountdown + " SET n = n - 1; SELECT RAISE(" +
             (end_transaction ? "ROLLBACK" : "ABORT") + ", '" + kRefusal +
             "') WHERE (SELECT n FROM " + kCountdown + ") <= 0; END;\n";
    }
  }
  Raw(db, sql);
}

}  // namespace

void ExpectRefusalsLeaveNothing(const TestDatabase& db, bool end_transaction, const char* failure,
                                const std::function<std::string()>& writer) {
  // Taken before the triggers exist; each refused run must match this one snapshot.
  const std::vector<Rows> before = AllRows(db);
  InstallTriggers(db, end_transaction);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("row writes refused from number " + std::to_string(n) + " on");
    // Ends the loop for a writer that never succeeds. A writer of w row writes gets through at n =
    // w + 1, so 98 is the most this allows.
    ASSERT_LT(n, 100) << "the writer never got through";
    Raw(db, std::string("UPDATE ") + kCountdown + " SET n = " + std::to_string(n));
    std::string answer, description;
    const int32_t error = AutomationErrorNumber([&] { answer = writer(); }, &description);
    EXPECT_FALSE(db::UnitOfWork::Active());
    const int remaining =
        std::stoi(QueryRows(db, std::string("SELECT n FROM ") + kCountdown)[0][0]);
    // Four row writes at n = 5 leave 1, so the run stood. When everything was rolled back, the
    // countdown is n again. A writer that wrote no row also leaves n and is treated as refused.
    if (remaining < n) {
      // Writes stood: then none may have been refused, and the writer succeeded.
      EXPECT_GT(remaining, 0) << "a refused writer left writes behind";
      EXPECT_EQ(error, 0) << description;
      if (failure) {
        EXPECT_NE(answer, failure);
      }
      return;
    }
    EXPECT_EQ(AllRows(db), before);
    if (error != 0) {
      // The message must be the refusal's own, so that an unrelated error does not pass for it.
      EXPECT_NE(description.find(kRefusal), std::string::npos) << description;
    } else {
      EXPECT_EQ(answer, failure ? failure : "(an error)");
    }
  }
}

}  // namespace mervox::testing
