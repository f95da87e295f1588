// Today's game: the UTC day of a moment, its seed, and the result text a player shares.
#include "game/today_game.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TodayGame, TheDayIsTheUtcCalendarDay) {
  struct Case {
    int64_t seconds;
    uint32_t day;
  };
  const Case cases[] = {
      {0, 19700101},
      {-1, 19691231},
      {1797811200 - 1, 20261220},
      {1797811200, 20261221},
      {1797811200 + 86399, 20261221},
      {1709164800, 20240229},   // a leap day
      {951868800, 20000301},    // the day after 2000's leap day
      {-2203891200, 19000301},  // 1900 had none
      {INT64_MIN, 10101},
      {INT64_MAX, 99991231},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UtcDay(c.seconds), c.day) << c.seconds;
  }
}

TEST(TodayGame, EveryEditionGetsTheSameSeedForADayAndAnotherTheNextDay) {
  // The number itself is pinned: the web build's run of this test must reach it too.
  EXPECT_EQ(TodaySeed(20261221), 0x0bb106286a3a0c9full);
  EXPECT_NE(TodaySeed(20261222), TodaySeed(20261221));
  EXPECT_NE(TodaySeed(20271221), TodaySeed(20261221));
}

TEST(TodayGame, TheResultTextReadsAsAPlayerWritesIt) {
  EXPECT_EQ(TodayResultText(20261221, 18450, 4), "Tessarock 2026-12-21: 18,450 points, level 5");
  EXPECT_EQ(TodayResultText(20260105, 0, 0), "Tessarock 2026-01-05: 0 points, level 1");
  EXPECT_EQ(TodayResultText(20260105, 1234567, 3), "Tessarock 2026-01-05: 1,234,567 points, level 4");
  EXPECT_EQ(TodayResultText(20260105, 999, 3), "Tessarock 2026-01-05: 999 points, level 4");
}

}  // namespace
