// The payment card check with the clock fixed on 5 March 2024: the card table,
// the Luhn digit, the expiry against the current month, and the errors of the
// expiry year.
#include "mervox/digests/cccheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/error.h"
#include "support/automation_error.h"
#include "support/db_fixture.h"

namespace mervox {
namespace {

// Each check goes through Check on a newly made cccheck, so no row can depend on what an earlier
// one left in the object.
class CardCheckTest : public ::testing::Test {
 protected:
  // The strings are taken by value, so literals can be passed and anything the call does to its
  // arguments ends with these copies.
  std::string Check(std::string number, std::string type, std::string month, std::string year) {
    return cccheck().fCheckCC(number, type, month, year);
  }
  // gtest builds a new fixture for each test, so the date is fixed before the body runs. The cases
  // that expect 3/2024 to pass depend on it.
  testing::FixedClockScope clock_;  // 5 March 2024
};

TEST_F(CardCheckTest, CardTable) {
  struct Case {
    const char* number;
    const char* type;
    const char* result;
  };
  // Failures are joined with ";" in a fixed order. The Luhn sum of 4111111111111111 is 8 + 7*2 +
  // 8*1 = 30, a multiple of 10; ending in 2 it is 31 and fails. Without the full-width four,
  // fifteen ones remain and sum to 22. A number with no digits sums to 0, which is why those rows
  // lack "Wrong checksum".
  const Case kCases[] = {
      {"4111111111111111", "V", "True"},
      {"4222222222222", "V", "True"},
      {"4111111111111111", "DE", "True"},
      {"4222222222222", "de", "True"},
      {"5555555555554444", "M", "True"},
      {"378282246310005", "A", "True"},
      {"30569309025904", "C", "True"},
      {"6011111111111117", "D", "True"},
      {"3530111333300000", "J", "True"},
      {"6759649826438453", "SW", "True"},
      // Separators are dropped before any check.
      {"4111 1111-1111 1111", "V", "True"},
      {"4111.1111/1111x1111", "v", "True"},
      // Only ASCII digits count: a no-break space drops out, and so does a
      // full-width four.
      {"4111\u00a01111\u00a01111\u00a01111", "V", "True"},
      {"\uff14111111111111111", "V", "Wrong card type;Wrong length;Wrong checksum"},
      // The type is compared exactly after upper-casing: "V " is unknown.
      {"4111111111111111", "V ", "Wrong card type;Wrong length;Unknown cardtype"},
      {"4111111111111112", "V ", "Wrong card type;Wrong length;Wrong checksum;Unknown cardtype"},
      {"4111111111111112", "V", "Wrong checksum"},
      {"5111111111111111", "V", "Wrong card type;Wrong checksum"},
      {"41111111111111111", "V", "Wrong length;Wrong checksum"},
      {"", "M", "Wrong card type;Wrong length"},
      {"no digits", "M", "Wrong card type;Wrong length"},
      {"", "", "Wrong card type;Wrong length;Unknown cardtype"},
      // SW never fails its prefix; 17 digits is not one of its lengths.
      {"12345678901234564", "SW", "Wrong length;Wrong checksum"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Check(c.number, c.type, "3", "2024"), c.result) << c.number << "/" << c.type;
}

// Type O, in either case, is accepted before the other arguments are looked at: "not a year"
// raises an error for type V but does no harm here.
TEST_F(CardCheckTest, TypeOPassesAtOnce) {
  EXPECT_EQ(Check("", "o", "", ""), "True");
  EXPECT_EQ(Check("1234", "O", "x", "not a year"), "True");
}

TEST_F(CardCheckTest, Expiry) {
  struct Case {
    const char* month;
    const char* year;
    bool passes;
  };
  // A card is good through its expiry month, so 3/2024 passes on 5 March and 2/2024 does not. A
  // two-digit year is not widened to 2024, and an empty year is a failed check, not an error.
  const Case kCases[] = {
      {"3", "2024", true},   {"03", "2024", true},  {" 3 ", "2024", true}, {"12", "2024", true},
      {"1", "2025", true},   {"12", "2099", true},  {"2", "2024", false},  {"12", "2023", false},
      {"", "2030", false},   {"3", "", false},      {"", "", false},       {"3", "24", false},
      {"13", "2030", false}, {"0", "2030", false},  {"-1", "2030", false}, {"1.5", "2030", false},
      {"ab", "2030", false}, {"ab", "2024", false}, {"13", "2024", false},
  };
  for (const Case& c : kCases) {
    // The number passes every check for type V, so the expiry alone decides the result.
    EXPECT_EQ(Check("4111111111111111", "V", c.month, c.year),
              c.passes ? "True" : "Invalid expiry date")
        << c.month << "/" << c.year;
  }
}

TEST_F(CardCheckTest, AllFiveFailures) {
  // The year has to convert, because a bad one raises an error instead of adding to the list; the
  // empty month is what fails the expiry.
  EXPECT_EQ(Check("1", "X", "", "2030"),
            "Wrong card type;Wrong length;Wrong checksum;Unknown cardtype;Invalid expiry date");
}

TEST_F(CardCheckTest, YearErrorsCarryNoCardNumber) {
  for (const auto& [year_text, number] :
       {std::pair<const char*, int>{"not a year", kErrTypeMismatch}, {"40000", kErrOverflow}}) {
    const char* year = year_text;  // clang 14 cannot capture a structured binding
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { Check("4111111111111111", "V", "3", year); },
                                             &description),
              number)
        << year;
    // Looking for the first four digits also catches a message that quotes only the start of the
    // number.
    EXPECT_EQ(description.find("4111"), std::string::npos) << description;
  }
}

TEST_F(CardCheckTest, LateBoundCallLeavesTheExpiryAlone) {
  ObjectPtr check = automation::CreateObject("mervox170100.cccheck");
  // The arguments live in a named vector so that the month and year can be read back after the
  // call.
  std::vector<Variant> args = {Variant("4111111111111111"), Variant("V"), Variant(int32_t{3}),
                               Variant(int32_t{2024})};
  EXPECT_EQ(automation::Invoke(check, "fCheckCC", automation::InvokeKind::kMethod, args),
            Variant("True"));
  EXPECT_EQ(args[2], Variant("3"));
  EXPECT_EQ(args[3], Variant("2024"));
}

}  // namespace
}  // namespace mervox
