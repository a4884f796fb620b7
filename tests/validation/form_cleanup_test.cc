// ClearData in slices: each slice one unit of work that removes whole forms,
// slices in GUID order with a bounded number of rows, consistent tables after
// every slice, and a writer beside it that never waits long for the lock.
#include "validation/form_cleanup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "mervox/error.h"
#include "mervox/form_validator.h"
#include "mervox/page_context.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using std::chrono::steady_clock;
using testing::Rows;

constexpr char kOld[] = "2024-03-01 09:00:00";    // expired on the test day (5 March)
constexpr char kFresh[] = "2024-03-04 09:00:00";  // kept

// The GUID of form number n, in GUID order with n.
std::string Guid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
  return text;
}

class FormCleanupTest : public testing::SiteTest {
 protected:
  // A form row (unless without_form) and `fields` field rows, all stored at `when`.
  void Store(int n, int fields, const char* when, bool without_form = false) {
    const std::string guid = "'" + Guid(n) + "'";
    if (!without_form) {
      Exec("INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) VALUES (" + guid +
           ", 5, '" + when + "')");
    }
    for (int i = 0; i < fields; ++i) {
      Exec(
          "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, InsertedDateTime) "
          "VALUES (" +
          guid + ", 'f" + std::to_string(i) + "', 'v', 1, '" + when + "')");
    }
  }

  // Per GUID: form rows and field rows, in GUID order.
  Rows Counts() {
    return Query(
        "SELECT g, (SELECT count(*) FROM FormValidator f WHERE f.FormGuid = g), "
        "(SELECT count(*) FROM FormValidatorData d WHERE d.FormGuid = g) FROM "
        "(SELECT FormGuid AS g FROM FormValidator UNION SELECT FormGuid FROM FormValidatorData) "
        "ORDER BY g");
  }

  static validation::ClearDataSlicing Tiny() {
    validation::ClearDataSlicing slicing;
    slicing.first_rows = slicing.min_rows = slicing.max_rows = 2;
    slicing.gap = std::chrono::milliseconds(0);
    return slicing;
  }
};

// Old forms of 0, 1 and 3 field rows among fresh ones, an old form whose field
// rows went before it, and old field rows of a fresh form (a commit that ran
// across midnight on a server that reads the date per statement).
TEST_F(FormCleanupTest, SlicesRemoveWholeFormsInGuidOrder) {
  Store(1, 3, kOld);
  Store(2, 1, kFresh);
  Store(3, 0, kOld);
  Store(4, 1, kOld);
  Store(5, 3, kOld, /*without_form=*/true);
  Store(6, 2, kFresh);
  Store(7, 1, kOld);
  Store(8, 0, kFresh);
  Exec(
      "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, InsertedDateTime) "
      "VALUES ('" +
      Guid(8) + "', 'late', 'v', 1, '" + kOld + "')");
  Store(9, 3, kOld);

  // After each slice: a form is there with all its field rows, or gone.
  std::vector<Rows> after_each;
  validation::ClearDataSlicing slicing = Tiny();
  slicing.after_slice = [&](const validation::SliceTimes&) { after_each.push_back(Counts()); };
  StartTap();
  validation::ClearExpiredRegistrations(slicing);
  std::vector<std::string> sent = Sent();
  std::erase_if(sent, [](const std::string& sql) { return sql.starts_with("SELECT g,"); });
  const std::vector<int> whole_fields = {0, 3, 1, 0, 1, 3, 2, 1, 1, 3};
  for (const Rows& rows : after_each) {
    for (const auto& row : rows) {
      const int n = std::stoi(row[0].substr(0, 8), nullptr, 16);
      if (row[1] == "1") {
        EXPECT_EQ(std::stoi(row[2]), whole_fields[n]) << "form " << n;
      }
    }
  }
  EXPECT_EQ(Counts(), (Rows{{Guid(2), "1", "1"}, {Guid(6), "1", "2"}, {Guid(8), "1", "1"}}));

  // At most two expired rows of either table per slice, by GUID: up to 1, then
  // (1, 4], (4, 5], (5, 8] and (8, 9]. The field row that is older than its
  // fresh form stays.
  ASSERT_EQ(after_each.size(), 5u);
  const std::string g1 = "'" + Guid(1) + "'", g4 = "'" + Guid(4) + "'";
  EXPECT_EQ(sent[0],
            "SELECT TOP 2 FormGuid FROM FormValidatorData WHERE "
            "DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 ORDER BY FormGuid ");
  EXPECT_EQ(sent[1],
            "SELECT TOP 2 FormGuid FROM FormValidator WHERE "
            "DATEDIFF(d,GETDATE(),InsertedDateTime) <= -2 AND FormGuid <= " +
                g1 + " ORDER BY FormGuid ");
  EXPECT_EQ(sent[2],
            "DELETE FROM FormValidator WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) <= "
            "-2 AND FormGuid <= " +
                g1 + " ");
  EXPECT_EQ(sent[7],
            "DELETE FROM FormValidatorData WHERE DATEDIFF(d,GETDATE(),InsertedDateTime) "
            "<= -2 AND FormGuid > " +
                g1 + " AND FormGuid <= " + g4 +
                " AND NOT EXISTS (SELECT 'X' FROM FormValidator fv WHERE fv.FormGuid = "
                "FormValidatorData.FormGuid) ");
  EXPECT_EQ(sent.size(), 5u * 4 + 2);  // four per slice, and the two that find nothing
  EXPECT_EQ(Query("SELECT Name FROM FormValidatorData WHERE FormGuid = '" + Guid(8) + "'"),
            (Rows{{"late"}}));
}

// A slice that fails rolls back whole and raises; the slices before it stand.
TEST_F(FormCleanupTest, AFailingSliceKeepsItsFormsWholeAndTheEarlierOnesGone) {
  for (int n = 1; n <= 6; ++n) Store(n, 2, kOld);
  // Made on a connection of the engine's own: the dialect would split its body.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db_.path().c_str(), &raw), SQLITE_OK);
  const std::string trigger =
      "CREATE TRIGGER refuse_form_4 BEFORE DELETE ON FormValidatorData WHEN old.FormGuid = '" +
      Guid(4) + "' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END";
  EXPECT_EQ(sqlite3_exec(raw, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  validation::ClearDataSlicing slicing = Tiny();
  int slices = 0;
  slicing.after_slice = [&](const validation::SliceTimes&) { ++slices; };
  EXPECT_THROW(validation::ClearExpiredRegistrations(slicing), AutomationError);
  EXPECT_EQ(slices, 3);  // forms 1, 2 and 3, one per slice
  EXPECT_EQ(Counts(), (Rows{{Guid(4), "1", "2"}, {Guid(5), "1", "2"}, {Guid(6), "1", "2"}}));
}

// Two million expired field rows (100,000 forms of 20) cleared while another
// thread commits forms in a loop: no commit waits long for the lock, and after
// the slices no form that can be found has lost its rows.
TEST_F(FormCleanupTest, AWriterBesideALargeClearDataNeverWaitsLong) {
  constexpr int kForms = 100000;
  constexpr int kFieldsPerForm = 20;
  Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
       std::to_string(kForms - 1) +
       ") INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) "
       "SELECT printf('%08X-0000-4000-8000-000000000000', i), 5, '" +
       kOld + "' FROM n");
  Exec("WITH RECURSIVE f(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM f WHERE j < " +
       std::to_string(kFieldsPerForm - 1) +
       ") INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, InsertedDateTime) "
       "SELECT FormGuid, 'field' || j, 'value', 1, InsertedDateTime FROM FormValidator, f");
  ASSERT_EQ(Value("SELECT count(*) FROM FormValidatorData"),
            std::to_string(kForms * kFieldsPerForm));

  std::atomic<bool> done{false};
  std::vector<double> waits;  // seconds per commit
  std::string failure;
  std::thread writer([&] {
    CurrentPageContext().ConnectionString = connection_string();
    try {
      while (!done) {
        FormValidator form;
        form.Securita(5);
        for (int i = 0; i < 10; ++i) form.Hidden("f" + std::to_string(i), "", "v");
        const auto start = steady_clock::now();
        form.Commit();
        waits.push_back(std::chrono::duration<double>(steady_clock::now() - start).count());
      }
    } catch (const AutomationError& e) {
      failure = e.description();
    }
  });
  std::vector<double> holds;
  std::string lacking;
  validation::ClearDataSlicing slicing;
  slicing.after_slice = [&](const validation::SliceTimes& times) {
    holds.push_back(std::chrono::duration<double>(times.deletes + times.commit).count());
    if (holds.size() % 8 != 1) return;  // the check reads every form: not after every slice
    const std::string forms_without_rows = Value(
        "SELECT count(*) FROM FormValidator fv WHERE NOT EXISTS (SELECT 'X' FROM "
        "FormValidatorData d WHERE d.FormGuid = fv.FormGuid)");
    if (forms_without_rows != "0" && lacking.empty()) lacking = forms_without_rows;
  };
  const auto start = steady_clock::now();
  validation::ClearExpiredRegistrations(slicing);
  const double took = std::chrono::duration<double>(steady_clock::now() - start).count();
  // A few commits after the last slice too.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  done = true;
  writer.join();

  EXPECT_EQ(failure, "");
  EXPECT_EQ(lacking, "") << "forms found without their rows after a slice";
  EXPECT_EQ(Value("SELECT count(*) FROM FormValidatorData WHERE InsertedDateTime = '" +
                  std::string(kOld) + "'"),
            "0");
  EXPECT_EQ(Value("SELECT count(*) FROM FormValidator WHERE InsertedDateTime = '" +
                  std::string(kOld) + "'"),
            "0");
  ASSERT_FALSE(waits.empty());
  const double longest_wait = *std::max_element(waits.begin(), waits.end());
  const double longest_hold = holds.empty() ? 0 : *std::max_element(holds.begin(), holds.end());
  // About 0.2 s is the aim; the bound leaves room for a loaded machine.
  EXPECT_LT(longest_wait, 2.0);
  EXPECT_EQ(Value("SELECT count(*) FROM FormValidator"), std::to_string(waits.size()));
  std::printf(
      "ClearData of %d field rows: %.2f s in %zu slices, longest hold %.3f s; %zu commits "
      "beside it, longest %.3f s\n",
      kForms * kFieldsPerForm, took, holds.size(), longest_hold, waits.size(), longest_wait);
}

}  // namespace
}  // namespace mervox
