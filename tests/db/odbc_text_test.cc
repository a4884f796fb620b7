// What the ODBC backend reads in texts: the values an error must hide, the
// T-SQL batches after which a session is not reused, named parameters as ODBC
// markers, and a server's MONEY texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "db/odbc/odbc_error.h"
#include "db/odbc/odbc_values.h"
#include "db/odbc/sql_text.h"

namespace mervox::db::odbc {
namespace {

// Runs tables of literal texts through the ODBC backend's text functions and compares the results;
// no server or connection is needed. Where a table drives the checks, its loop uses non-fatal
// expectations and streams the input, so one wrong row is named and the later rows still run. The
// tests share no state and can run in any order.
TEST(OdbcRedactor, HidesWhatTheConnectionStringNames) {
  // Braces quote the password in the ODBC way: the semicolon inside does not end the value, and }}
  // stands for one }. The value to hide is therefore pa;ss}x, which is how the third case spells
  // it.
  const Redactor r(
      "Driver={SQL Server};Server=db01.example.org;uid=web;PWD={pa;ss}}x};Database=Site");
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Login failed for user 'web'.", "Login failed for user '***'."},
      {"Login failed for user 'WEB'.", "Login failed for user '***'."},
      {"password pa;ss}x refused", "password *** refused"},
      {"cannot reach DB01.EXAMPLE.ORG on site", "cannot reach *** on ***"},
      // A value shorter than four characters only where it stands apart.
      {"web server webmaster", "*** server webmaster"},
      {"Driver={SQL Server};Server=db01.example.org;uid=web;PWD={pa;ss}}x};Database=Site", "***"},
      {"nothing of it here", "nothing of it here"},
  };
  for (const auto& c : cases) EXPECT_EQ(r.Apply(c.text), c.shown) << c.text;
  // An empty connection string names no values, so the text must come back unchanged.
  EXPECT_EQ(Redactor("").Apply("as it was"), "as it was");
}

TEST(OdbcSessionState, BatchesThatOutliveThemselves) {
  struct {
    const char* batch;
    // SET counts by what it sets: a session option such as DATEFORMAT does, while NOCOUNT, a
    // variable or the SET clause of an UPDATE does not. Words inside quotes, brackets or comments
    // do not count either.
    bool leaves_state;
    // The rows that are true here are true for leaves_state as well, but not the other way round:
    // USE changes the session without touching a transaction.
    bool controls_transaction;
  } cases[] = {
      {"SET NOCOUNT ON\r\nSELECT 1", false, false},
      {"UPDATE t SET a = 1, b = 2 WHERE c = 3", false, false},
      {"UPDATE t SET t.a = 1", false, false},
      {"DECLARE @x INT\nSET @x = 5\nSELECT @x", false, false},
      {"SELECT 'SET DATEFORMAT dmy', [#x] FROM t -- USE other", false, false},
      {"SELECT [commit], 'ROLLBACK' FROM t /* BEGIN TRAN */", false, false},
      {"SET DATEFORMAT dmy\nSELECT 1", true, false},
      {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED", true, false},
      {"SET IDENTITY_INSERT t ON", true, false},
      {"USE other", true, false},
      {"CREATE TABLE #work (a INT)", true, false},
      {"SELECT * INTO #copy FROM t", true, false},
      {"BEGIN TRAN\nUPDATE t SET a = 1", true, true},
      {"BEGIN TRANSACTION", true, true},
      {"UPDATE t SET a = 1\r\nCOMMIT", true, true},
      {"IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION", true, true},
      {"SAVE TRANSACTION before_change", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeavesSessionState(c.batch), c.leaves_state) << c.batch;
    EXPECT_EQ(ControlsTransaction(c.batch), c.controls_transaction) << c.batch;
  }
}

TEST(OdbcParameters, NamedParametersBecomeMarkersInOrder) {
  PositionalStatement p =
      ToPositional("SELECT a FROM t WHERE b = @B AND c = '@b' AND d = @a OR e = @b", {"@a", "@b"});
  EXPECT_FALSE(p.error);
  EXPECT_EQ(p.text, "SELECT a FROM t WHERE b = ? AND c = '@b' AND d = ? OR e = ?");
  // One index into the given names for every marker, from left to right: @B is 1 despite its case,
  // @a is 0, @b is 1 again. A name used twice needs its value bound twice, since ODBC markers have
  // no names.
  EXPECT_EQ(p.order, (std::vector<size_t>{1, 0, 1}));
  struct {
    const char* statement;
    const char* error;
  } undeclared[] = {
      {"SELECT @ref", "Must declare the scalar variable \"@ref\"."},
      {"SELECT ?", "Must declare the scalar variable \"?\"."},
      {"SELECT :ref", "Must declare the scalar variable \":ref\"."},
  };
  for (const auto& c : undeclared) {
    // No expected text is empty, so a statement accepted without an error fails the comparison
    // through value_or.
    EXPECT_EQ(ToPositional(c.statement, {}).error.value_or(""), c.error) << c.statement;
  }
}

// A server's MONEY text reads as Currency, rounded half away from zero to four
// places; beyond Currency's range (also by rounding) it reads as a Double.
TEST(OdbcValues, ServerMoneyTextReadsAsCurrencyWithinItsRange) {
  // Currency counts ten-thousandths in 64 bits, so this limit is the amount 922337203685477.5807.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const Column money{"m", SQL_DECIMAL, DeclaredType::kCurrency};
  const struct {
    const char* text;
    Variant value;
  } cases[] = {
      {"12.3456", Variant(Currency{123456})},
      {"-1.00005", Variant(Currency{-10001})},
      {".5", Variant(Currency{5000})},
      {"922337203685477.5807", Variant(Currency{kMax})},
      {"-922337203685477.5808", Variant(Currency{kMin})},
      {"922337203685477.5808", Variant(922337203685477.5808)},
      {"922337203685477.58075", Variant(922337203685477.58075)},
      {"-922337203685477.5809", Variant(-922337203685477.5809)},
      {"922337203685478", Variant(922337203685478.0)},
  };
  // For example, -1.00005 is -10000.5 ten-thousandths and rounds away from zero to -10001.
  // 922337203685477.58075 would round up to one more than kMax, so a Double is expected.
  for (const auto& c : cases) {
    EXPECT_EQ(ValueFromText(c.text, money, Dialect::kTsql), c.value) << c.text;
  }
}

}  // namespace
}  // namespace mervox::db::odbc
