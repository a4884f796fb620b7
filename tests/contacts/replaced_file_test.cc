// A database file replaced under its name while a writer runs (a restore moved
// into place): the writer's unit of work stays in the file it began in, so the
// writer stands whole there or fails whole, and the file now under the name
// gets nothing of it. The replacement is made between any two statements of
// the writer, on the test backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/odbc/session_pool.h"
#include "db/sqlite/session_pool.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/page_context.h"
#include "support/site_fixture.h"

namespace mervox::testing {
namespace {

namespace fs = std::filesystem;

struct Writer {
  const char* name;
  std::function<std::string()> run;  // the writer's answer as text
  const char* failure;               // its answer when it did not stand
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer kWriters[] = {
    {"AddIndividual",
     [] {
       address a;
       AddIndividualArgs x;
       x.Title = "Mr";
       x.Forenames = "Tom";
       x.Surname = "Hale";
       return std::to_string(a.AddIndividual(x));
     },
     "0"},
    {"AmmendLocationEndAndInsert",
     [] {
       address a;
       SaveForm f{.EntityType = "INDIVIDUAL",
                  .SysRef = 12,
                  .EntLocRef = 77,
                  .Address1 = "1 New Street",
                  .Town = "Dover",
                  .Main = "Y",
                  .Type = 3,
                  .InvoiceAddress = true,
                  .LinkToOrgRef = 7,
                  .OverrideAction = 2};
       return std::to_string(a.AmmendLocation(f));
     },
     "0"},
};

// Every row of every table of the embedded file at path, read beside the
// library's sessions.
std::vector<Rows> AllRowsOf(const std::string& path) {
  db::Connection c;
  c.Open(db::EmbeddedConnectionString(path));
  auto rows = [&](const std::string& sql) {
    Rows out;
    for (db::Recordset r = c.Execute(sql); !r.Eof(); r.MoveNext()) {
      std::vector<std::string> row;
      for (int i = 0; i < r.FieldCount(); ++i) {
        row.push_back(r.Field(i).IsNull() ? "NULL" : CStr(r.Field(i)));
      }
      out.push_back(std::move(row));
    }
    return out;
  };
  std::vector<Rows> all;
  for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                "LIKE 'sqlite%' ORDER BY name")) {
    all.push_back(rows("SELECT * FROM \"" + table[0] + "\" ORDER BY rowid"));
  }
  return all;
}

// Closes the idle sessions of this thread, so that nothing holds a file.
void CloseIdleSessions() {
  db::sqlite::CloseIdleSessions();
  db::odbc::CloseIdleSessions();
}

class ReplacedFileTest : public ::testing::TestWithParam<Writer> {
 protected:
  void TearDown() override {
    db::TapSetHook(nullptr);
    CloseIdleSessions();
    ResetPageContext();
  }

  // Ended links are replaced by new ones, not changed in place.
  static constexpr char kSetting[] =
      "UPDATE web_config SET setting = '1' WHERE global_config = 'globalLocationUpdate_3'";

  // A fresh demo database of the test backend named by the page context,
  // with the setting above.
  std::unique_ptr<TestDatabase> FreshDatabase() {
    auto db = std::make_unique<TestDatabase>();
    db->Open().Execute(kSetting);
    ResetPageContext();
    CurrentPageContext().ConnectionString = db->connection_string();
    return db;
  }

  FixedClockScope clock_;
};

TEST_P(ReplacedFileTest, TheWriterStaysWholeInTheFileItBeganIn) {
  const Writer& w = GetParam();
  // What the writer leaves when nothing gets in its way, and how many
  // statements it sends.
  std::vector<Rows> untouched, written;
  size_t statements = 0;
  {
    std::unique_ptr<TestDatabase> db = FreshDatabase();
    untouched = AllRowsOf(db->path());
    db::TapSetHook([&](const std::string&) { ++statements; });
    EXPECT_NE(w.run(), w.failure);
    db::TapSetHook(nullptr);
    CloseIdleSessions();
    written = AllRowsOf(db->path());
  }
  ASSERT_GE(statements, 2u);
  ASSERT_NE(written, untouched);

  for (size_t gap = 1; gap < statements; ++gap) {
    SCOPED_TRACE("replaced after statement " + std::to_string(gap));
    std::unique_ptr<TestDatabase> db = FreshDatabase();
    const std::string path = db->path();
    const std::string moved = db->dir() + "/moved.db";
    // A restore of the database as it was before the writer.
    TempDatabase replacement;
    replacement.Open().Execute(kSetting);
    const std::vector<Rows> replacement_rows = AllRowsOf(replacement.path());
    ASSERT_EQ(replacement_rows, untouched);
    CloseIdleSessions();  // no session may hold the replacement under its old name
    size_t sent = 0;
    db::TapSetHook([&](const std::string&) {
      if (++sent != gap + 1) return;
      // The old file keeps a name of its own with its journal files (so that
      // it can be read afterwards), and another file is moved over its name.
      fs::create_hard_link(path, moved);
      for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix)) fs::rename(path + suffix, moved + suffix);
      }
      fs::rename(replacement.path(), path);
    });
    std::string answer;
    std::string error;
    if (AutomationErrorNumber([&] { answer = w.run(); }, &error) != 0) answer = w.failure;
    db::TapSetHook(nullptr);
    EXPECT_FALSE(db::UnitOfWork::Active());
    ASSERT_GT(sent, gap);
    CloseIdleSessions();

    EXPECT_EQ(AllRowsOf(path), replacement_rows) << "the file moved in got part of the writer";
    const std::vector<Rows> began_in = AllRowsOf(moved);
    if (answer == w.failure) {
      EXPECT_EQ(began_in, untouched) << error;
    } else {
      EXPECT_EQ(began_in, written) << "the writer answered " << answer;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, ReplacedFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervox::testing
