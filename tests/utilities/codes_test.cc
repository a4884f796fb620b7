// Date codes with the clock fixed: known codes, the same code for a whole week
// and a new one on Sunday, week 54, every day of 2000 to 2099, and modCode.
#include "mervox/codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/env.h"
#include "mervox/text.h"
#include "support/automation_error.h"
#include "support/db_fixture.h"
#include "support/interface_order.h"
#include "support/settings_scope.h"

namespace mervox {
namespace {

class CodesTest : public ::testing::Test {
 protected:
  std::string Old(Date at) {
    clock_.Set(at);
    return codes_.GetCodes().AsString();
  }
  std::string New(Date at) {
    clock_.Set(at);
    return codes_.GetNewCodes().AsString();
  }
  testing::FixedClockScope clock_;
  testing::SettingsScope settings_;
  Codes codes_;
};

// Each row: the date, then the code of GetCodes and of GetNewCodes, worked out
// by hand from 127 x year + week (+ 11 for GetCodes), its logarithm's text and
// the slices at 5, 3, 9, 7 shifted by 33 (less 94 above 126).
TEST_F(CodesTest, KnownCodes) {
  struct Case {
    Date at;
    const char* old_code;
    const char* new_code;
  };
  const Case kCases[] = {
      {MakeDate(2024, 3, 5, 10, 30), "fQy#", "WQQF"},        // week 10: 3069, 3058
      {MakeDate(2024, 3, 10), "hQFG", "XQPp"},               // week 11
      {MakeDate(2028, 12, 30, 23, 59, 59), "xXZ)", "jXyw"},  // week 53
      {MakeDate(2028, 12, 31), "yXU=", "lX5("},              // Sunday: week 54
      {MakeDate(2000, 3, 5), "9Ce7", ".%e}"},                // 22 and 11
      // 2000, week 1: GetNewCodes takes the logarithm of 1, exactly 0.
      {MakeDate(2000, 1, 1), "|(9r", "!!!!"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Old(c.at), c.old_code) << IsoDateText(c.at);
    EXPECT_EQ(New(c.at), c.new_code) << IsoDateText(c.at);
  }
}

TEST_F(CodesTest, SameForAWeekNewOnSunday) {
  const std::string old_code = Old(MakeDate(2024, 3, 3)), new_code = New(MakeDate(2024, 3, 3));
  for (int day = 3; day <= 9; ++day) {
    for (int hour : {0, 12, 23}) {
      EXPECT_EQ(Old(MakeDate(2024, 3, day, hour, 59, 59)), old_code) << day;
      EXPECT_EQ(New(MakeDate(2024, 3, day, hour, 59, 59)), new_code) << day;
    }
  }
  EXPECT_NE(Old(MakeDate(2024, 3, 10)), old_code);
  EXPECT_NE(New(MakeDate(2024, 3, 10)), new_code);
  EXPECT_NE(Old(MakeDate(2025, 3, 4)), old_code);  // the same week of another year
}

TEST_F(CodesTest, EveryDayFrom2000To2099GivesFourCharacters) {
  const Date first = MakeDate(2000, 1, 1), last = MakeDate(2099, 12, 31);
  int failures = 0;
  for (double day = first.oa; day <= last.oa && failures < 5; ++day) {
    for (bool old_codes : {true, false}) {
      std::string code;
      int32_t error = testing::AutomationErrorNumber(
          [&] { code = old_codes ? Old(Date{day}) : New(Date{day}); });
      if (error != 0 || text::Len(code) != 4) {
        ++failures;
        ADD_FAILURE() << IsoDateText(Date{day}) << (old_codes ? " GetCodes" : " GetNewCodes")
                      << ": error " << error << ", \"" << code << "\"";
      }
    }
  }
}

TEST_F(CodesTest, ModCodeShiftsAndWritesBack) {
  struct Case {
    Variant code;
    const char* character;
    Variant after;
  };
  const Case kCases[] = {
      {Variant("07"), "(", Variant(40.0)},
      {Variant("93"), "~", Variant(126.0)},  // at the limit: kept
      {Variant("94"), "!", Variant(33.0)},   // above it: less 94
      {Variant(int16_t{5}), "&", Variant(int32_t{38})},
      {Variant(int32_t{60}), "]", Variant(int32_t{93})},
      {Variant(), "!", Variant(int32_t{33})},
  };
  for (const Case& c : kCases) {
    Variant code = c.code;
    EXPECT_EQ(codes_.modCode(code), Variant(c.character)) << CStr(c.code);
    EXPECT_EQ(code, c.after) << CStr(c.code);
  }
  Variant text("x"), null = Variant::Null(), big(int32_t{400}), huge(int32_t{40000}),
                     negative(int32_t{-40});
  EXPECT_AUTOMATION_ERROR(codes_.modCode(text), kErrTypeMismatch);
  EXPECT_AUTOMATION_ERROR(codes_.modCode(null), kErrInvalidNull);
  EXPECT_AUTOMATION_ERROR(codes_.modCode(big), kErrInvalidArgument);
  EXPECT_EQ(big, Variant(int32_t{339}));  // stored before the character failed
  // No character code, however far outside 0..255 (not an overflow of 16 bits).
  EXPECT_AUTOMATION_ERROR(codes_.modCode(huge), kErrInvalidArgument);
  EXPECT_AUTOMATION_ERROR(codes_.modCode(negative), kErrInvalidArgument);
}

TEST_F(CodesTest, ConstantsComeFromTheSettings) {
  LibrarySettings s;
  s.codes.slices = {3, 3, 3, 3};
  settings_.Set(s);
  EXPECT_EQ(Old(MakeDate(2024, 3, 5)), "QQQQ");  // "48" + 33 = 81
  s.codes.week_less = 10;
  settings_.Set(s);
  EXPECT_AUTOMATION_ERROR(Old(MakeDate(2000, 1, 2)), kErrInvalidArgument);  // 0 - 10 + 1
}

// The clock is read once per call, so a call that straddles midnight on
// Saturday still gives one week's code.
TEST_F(CodesTest, ReadsTheClockOnce) {
  class CountingClock : public Clock {
   public:
    Date Now() override {
      ++reads;
      return MakeDate(2024, 3, 5);
    }
    int reads = 0;
  };
  auto clock = std::make_shared<CountingClock>();
  CurrentEnv().SetClock(clock);
  codes_.GetCodes();
  EXPECT_EQ(clock->reads, 1);
  codes_.GetNewCodes();
  EXPECT_EQ(clock->reads, 2);
  CurrentEnv().SetClock(nullptr);
}

TEST_F(CodesTest, LateBound) {
  const automation::ClassInfo* info = automation::FindClass("Codes");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(testing::MemberNames(*info),
            (std::vector<std::string>{"GetCodes", "modCode", "GetNewCodes"}));
  ObjectPtr codes = automation::CreateObject("mervox170100.Codes");
  std::vector<Variant> args = {Variant("07")};
  EXPECT_EQ(automation::Invoke(codes, "modCode", automation::InvokeKind::kMethod, args),
            Variant("("));
  EXPECT_EQ(args[0], Variant(40.0));
  EXPECT_EQ(automation::Invoke(codes, "GetCodes", automation::InvokeKind::kMethod),
            Variant("fQy#"));
}

}  // namespace
}  // namespace mervox
