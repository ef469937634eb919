// The device clock, random draws and reports of the engine.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/engine/device_clock.h"
#include "platform/engine/engine.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;

// Checks both directions against fixed values. One day is 86400 s * 10^7 = 864'000'000'000 ticks,
// and 2000-01-01 lies 730119 days after the start, which gives 630'822'816'000'000'000.
TEST(DeviceClockTest, TicksCountFromTheFirstOfJanuaryOfYearOne) {
  struct Case {
    const char* text;
    int64_t ticks;
  };
  // Known values of the 100-ns tick count of the proleptic Gregorian calendar.
  const Case cases[] = {
      {"0001-01-01T00:00:00", 0},
      {"0001-01-02T00:00:00", 864'000'000'000},
      {"2000-01-01T00:00:00", 630'822'816'000'000'000},
      {"2024-02-29T12:30:15", 638'448'066'150'000'000},
      {"9999-12-31T23:59:59", 3'155'378'975'990'000'000},
  };
  for (const Case& c : cases) {
    const auto t = LocalDateTime::Parse(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->ToTicks(), c.ticks) << c.text;
    EXPECT_EQ(LocalDateTime::FromTicks(c.ticks).ToString(), c.text);
  }
}

TEST(DeviceClockTest, ParseRefusesWhatIsNotADateAndTime) {
  // The format is strict: two-digit fields, a "T" between date and time, nothing after the
  // seconds. The sign in "+026" matters because common number parsers accept one. Hour 24 and year
  // 0 are out of range.
  for (const char* bad : {"", "2026-02-30T10:00:00", "2026-13-01T10:00:00", "2026-01-01 10:00:00",
                          "2026-01-01T24:00:00", "2026-1-01T10:00:00", "0000-01-01T00:00:00",
                          "2026-01-01T10:00:00Z", "+026-01-01T10:00:00"}) {
    EXPECT_FALSE(LocalDateTime::Parse(bad)) << bad;
  }
  // A real leap day and the last second of a day must still pass.
  EXPECT_TRUE(LocalDateTime::Parse("2024-02-29T23:59:59"));
}

TEST(DeviceClockTest, AdvancesWithFramesAndMovesBothWays) {
  EngineConfig config;
  config.fps = 30;
  config.clockStart = LocalDateTime::Parse("2026-12-31T23:59:59");
  Engine engine(std::move(config));
  // Thirty frames at 30 per second are one second, which carries through every field into the new
  // year.
  for (int i = 0; i < 30; ++i)
    engine.Frame();
  EXPECT_EQ(engine.clock().Now().ToString(), "2027-01-01T00:00:00");
  // One day and half a second back from midnight is 23:59:59.5, and the text form drops the
  // fraction.
  engine.clock().Advance(-86400.5);
  EXPECT_EQ(engine.clock().Now().ToString(), "2026-12-30T23:59:59");
  // Frame steps of 1/30 s never drift: 30 000 frames are 1000 s exactly.
  const int64_t before = engine.clock().NowTicks();
  // A step of 1/30 s is 333333.33 ticks. Cutting each to whole ticks would lose about 10000 ticks
  // over the 30000 steps, so the fraction has to be carried along to stay within one tick.
  for (int i = 0; i < 30000; ++i)
    engine.clock().Advance(1.0 / 30.0);
  EXPECT_NEAR(static_cast<double>(engine.clock().NowTicks() - before), 1000.0 * 1e7, 1.0);
}

TEST(EngineRandomTest, SameSeedSameDrawsAndRangesStayInBounds) {
  EngineConfig a;
  a.seed = 42;
  EngineConfig b;
  b.seed = 42;
  Engine one(std::move(a));
  Engine two(std::move(b));
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is exclusive, so 199 is the highest draw. Both engines must be asked for the
    // same draws in the same order to stay in step.
    const int x = one.RandomRange(100, 200);
    EXPECT_EQ(x, two.RandomRange(100, 200));
    EXPECT_GE(x, 100);
    EXPECT_LT(x, 200);
    sawLow |= x == 100;
    sawHigh |= x == 199;
    const float u = one.RandomValue();
    EXPECT_EQ(u, two.RandomValue());
    EXPECT_GE(u, 0.0f);
    EXPECT_LE(u, 1.0f);
  }
  // With 2000 draws over 100 values, missing either end is very unlikely, and the fixed seed makes
  // the outcome the same on each run.
  EXPECT_TRUE(sawLow && sawHigh);
}

// A seed replays the same draws whichever standard library the game was built with (their own
// distributions draw differently), down to the widest range.
TEST(EngineRandomTest, ASeedGivesTheSameDrawsOnEveryBuild) {
  EngineConfig config;
  config.seed = 7;
  Engine engine(std::move(config));
  // The expected values pin the whole sequence: an extra draw, or one left out, shifts those that
  // follow.
  std::vector<int> small;
  for (int i = 0; i < 6; ++i)
    small.push_back(engine.RandomRange(-50, 51));
  EXPECT_THAT(small, ElementsAre(-43, -28, 28, -18, -6, 48));
  // This range is 2^32 - 1 wide, more than an int can hold, so its width has to be computed in a
  // larger or unsigned type.
  std::vector<int> wide;
  for (int i = 0; i < 3; ++i)
    wide.push_back(
        engine.RandomRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  EXPECT_THAT(wide, ElementsAre(959775638, -190761370, 2052949339));
  // Scaling by 2^24 is exact in a float and gives whole numbers here, so the draws can be compared
  // without a tolerance.
  std::vector<float> unit;
  for (int i = 0; i < 4; ++i)
    unit.push_back(engine.RandomValue() * static_cast<float>(1u << 24));
  EXPECT_THAT(unit, ElementsAre(5167597.0f, 9034462.0f, 4427018.0f, 8407406.0f));
}

}  // namespace
}  // namespace scopeline
