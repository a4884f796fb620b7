/*
 * Checks the page context that each thread has for itself: its starting values, its separation
 * from other threads, and the two ways to set its connection string. Tests in one binary normally
 * run on the same thread and so share one context, which is why the fixture resets it before and
 * after each test.
 */
#include "mervox/page_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "mervox/collections.h"
#include "mervox/general.h"

namespace mervox {
namespace {

class PageContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPageContext(); }
  void TearDown() override { ResetPageContext(); }
};

TEST_F(PageContextTest, StartsEmpty) {
  const PageContext& context = CurrentPageContext();
  EXPECT_EQ(context.ConnectionString, "");
  EXPECT_FALSE(context.DebugMode);
  EXPECT_FALSE(context.ErrorsOnly);
  EXPECT_EQ(context.CallerIP, "");
  EXPECT_EQ(context.TextSetId, 0);
  EXPECT_EQ(context.ParameterSetConnection, nullptr);
  EXPECT_EQ(context.WebConfigCache, nullptr);
  EXPECT_EQ(context.WebTextCache, nullptr);
  EXPECT_FALSE(context.AdminMode);
}

TEST_F(PageContextTest, EachThreadHasItsOwn) {
  PageContext& mine = CurrentPageContext();
  mine.ConnectionString = "Driver=SQLite3;Database=main.db";
  mine.TextSetId = 7;
  mine.AdminMode = true;
  mine.WebTextCache = std::make_shared<MemoryAppDictionary>();

  // The starting values differ from the expected ones, so the checks fail if the thread never
  // writes them.
  std::string seen_connection = "unset";
  int32_t seen_text_set = -1;
  bool seen_admin = true;
  bool seen_cache = true;
  std::string other_written;
  std::thread other([&] {
    PageContext& theirs = CurrentPageContext();
    seen_connection = general::GetConnectionString();
    seen_text_set = theirs.TextSetId;
    seen_admin = theirs.AdminMode;
    seen_cache = theirs.WebTextCache != nullptr;
    theirs.ConnectionString = "Driver=SQLite3;Database=other.db";
    theirs.CallerIP = "10.0.0.2";
    other_written = general::GetConnectionString();
  });
  // The lambda writes to these locals by reference, so the join must come before they are read or
  // go out of scope.
  other.join();

  EXPECT_EQ(seen_connection, "");
  EXPECT_EQ(seen_text_set, 0);
  EXPECT_FALSE(seen_admin);
  EXPECT_FALSE(seen_cache);
  EXPECT_EQ(other_written, "Driver=SQLite3;Database=other.db");
  // GetConnectionString follows the calling thread: the other thread read back other.db, this one
  // still reads main.db.
  EXPECT_EQ(general::GetConnectionString(), "Driver=SQLite3;Database=main.db");
  EXPECT_EQ(mine.CallerIP, "");
  EXPECT_EQ(mine.TextSetId, 7);
}

TEST_F(PageContextTest, ConnectionStringRules) {
  PageContext& context = CurrentPageContext();
  AdoptConnectionString("Driver=SQLite3;Database=a.db");
  EXPECT_EQ(context.ConnectionString, "Driver=SQLite3;Database=a.db");
  // The two setters differ only in how they treat "": this one ignores it, the next one stores it.
  AdoptConnectionString("");  // a method left its argument out: the context's stays
  EXPECT_EQ(context.ConnectionString, "Driver=SQLite3;Database=a.db");
  CopyConnectionString("");  // a setter takes "" too
  EXPECT_EQ(context.ConnectionString, "");

  // The context's string, whatever it is, is what a connection opens on.
  EXPECT_THROW(OpenContextConnection(), AutomationError);
  // Replaces the "" on which the open above had to fail. The query then shows that the returned
  // connection really works.
  CopyConnectionString("Driver=SQLite3;Database=:memory:");
  db::Connection connection = OpenContextConnection();
  EXPECT_EQ(CStr(connection.Execute("SELECT 1 + 1").Field(0)), "2");
}

}  // namespace
}  // namespace mervox
