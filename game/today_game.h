// Today's game: every player on every edition gets the same blocks on the same UTC day, and a new game the next day.
#pragma once

#include <cstdint>
#include <string>

// The UTC day holding a moment (seconds since 1970-01-01 00:00 UTC) as yyyymmdd; moments before
// year 1 or after year 9999 read as those years' ends.
uint32_t UtcDay(int64_t utcSeconds);
// The seed of the day's game: the same number from the same day on every edition.
uint64_t TodaySeed(uint32_t day);
// "2026-12-21".
std::string DayText(uint32_t day);
// The result to share: "Tessarock 2026-12-21: 18,450 points, level 5" (the level counted from 1).
std::string TodayResultText(uint32_t day, int32_t score, int32_t levelIndex);
