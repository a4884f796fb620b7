// The environment's services: replacing the clock, the random source and the log sink.
#include "mervox/env.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>

namespace mervox {
namespace {

// Yields 0, 1, 2 and so on, carrying on from one Fill to the next, so a test can state the exact
// bytes it expects.
class CountingRandom : public RandomSource {
 public:
  void Fill(std::span<uint8_t> out) override {
    for (uint8_t& b : out) b = next_++;
  }

 private:
  uint8_t next_ = 0;
};

class ClockTest : public testing::Test {
 protected:
  // The environment is shared by the whole test binary. Resetting here, which gtest does even
  // after a failed ASSERT, keeps one test's clock, random source or sink out of the next.
  void TearDown() override { CurrentEnv().Reset(); }
};

TEST_F(ClockTest, FixedClockReplacesAndNullRestores) {
  auto fixed = std::make_shared<FixedClock>(MakeDate(2020, 5, 6, 7, 8, 9));
  CurrentEnv().SetClock(fixed);
  EXPECT_EQ(Now(), MakeDate(2020, 5, 6, 7, 8, 9));
  // Moving the clock after it was installed shows that Now() asks the shared object at each call
  // and keeps no time from SetClock.
  fixed->Set(MakeDate(2021, 1, 1));
  EXPECT_EQ(Now(), MakeDate(2021, 1, 1));
  CurrentEnv().SetClock(nullptr);
  EXPECT_NE(Now(), MakeDate(2021, 1, 1));
}

TEST_F(ClockTest, DefaultClockIsLocalTime) {
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  // A tm counts years from 1900 and months from 0, hence the two corrections.
  Date expected = MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec);
  // Within a few seconds of the C library's local time.
  EXPECT_NEAR(Now().oa, expected.oa, 5.0 / 86400);
}

TEST_F(ClockTest, RandomSourceReplacesAndNullRestores) {
  CurrentEnv().SetRandom(std::make_shared<CountingRandom>());
  std::array<uint8_t, 4> bytes{};
  CurrentRandom().Fill(bytes);
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0, 1, 2, 3}));

  CurrentEnv().SetRandom(nullptr);
  std::array<uint8_t, 64> a{}, b{};
  CurrentRandom().Fill(a);
  CurrentRandom().Fill(b);
  // Two 64-byte draws from a random source practically never agree.
  EXPECT_NE(a, b);
}

TEST_F(ClockTest, LogSinkReceivesTitleAndTextUntilRestored) {
  auto sink = std::make_shared<MemoryLogSink>();
  CurrentEnv().SetLog(sink);
  Log("Word Error: 5", "line one\r\nline two");
  ASSERT_EQ(sink->Entries().size(), 1u);
  EXPECT_EQ(sink->Entries()[0].title, "Word Error: 5");
  EXPECT_EQ(sink->Entries()[0].text, "line one\r\nline two");
  CurrentEnv().SetLog(nullptr);
  testing::internal::CaptureStderr();
  Log("title", "text");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "title: text\n");
  // Still one entry: the second Log went to stderr alone.
  EXPECT_EQ(sink->Entries().size(), 1u);
}

}  // namespace
}  // namespace mervox
