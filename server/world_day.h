// The days of today's game as the server sees them (UTC), and which days' games it takes now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Yesterday's game is taken until this hour (UTC) of today: a player at UTC-12 who starts it before
// their midnight has two hours to finish it and send it.
constexpr int kYesterdayUntilHourUtc = 14;

// "YYYY-MM-DD" of the UTC day a moment (Unix seconds) falls on.
std::string UtcDayText(int64_t unix_seconds);
// Today's day, then yesterday's while its window is open.
std::vector<std::string> DaysTakenAt(int64_t unix_seconds);
// True for a real calendar day written YYYY-MM-DD (1970 to 9999).
bool ValidDay(const std::string& day);
