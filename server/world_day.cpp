/*
 * Turns Unix seconds into UTC day texts and checks such texts, both by the calendar types of
 * std::chrono.
 */
#include "server/world_day.h"

#include <chrono>
#include <cstdio>

std::string UtcDayText(int64_t unix_seconds) {
  using namespace std::chrono;
  // floor rounds towards the past, so -1 second is 1969-12-31; a plain cast would give 1970-01-01.
  const year_month_day date{floor<days>(sys_seconds{seconds{unix_seconds}})};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

std::vector<std::string> DaysTakenAt(int64_t unix_seconds) {
  std::vector<std::string> days{UtcDayText(unix_seconds)};
  // The second % lifts negative remainders into range: -1 becomes 86'399.
  const int64_t into_today = ((unix_seconds % 86'400) + 86'400) % 86'400;
  if (into_today < kYesterdayUntilHourUtc * 3'600) {
    days.push_back(UtcDayText(unix_seconds - 86'400));
  }
  return days;
}

bool ValidDay(const std::string& day) {
  unsigned y = 0, m = 0, d = 0;
  char end = 0;
  if (day.size() != 10 || day[4] != '-' || day[7] != '-' ||
      std::sscanf(day.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &end) != 3) {
    return false;
  }
  // sscanf also takes signs and leading spaces, so "+1" would pass as a month without this.
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (day[static_cast<std::size_t>(i)] < '0' || day[static_cast<std::size_t>(i)] > '9') {
      return false;
    }
  }
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(y)), std::chrono::month(m),
                                         std::chrono::day(d)};
  return y >= 1970 && date.ok();
}
