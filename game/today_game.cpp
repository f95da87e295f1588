// Today's game: the calendar day by the proleptic Gregorian rules (days to civil date, integers only), and a seed
// mixed from it so that neighbouring days give unrelated games.
#include "game/today_game.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int64_t kSecondsADay = 86400;
// 0001-01-01 and 9999-12-31 as days from 1970-01-01.
constexpr int64_t kFirstDay = -719162;
constexpr int64_t kLastDay = 2932896;

// SplitMix64's finaliser: every bit of the day reaches every bit of the seed.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

uint32_t UtcDay(int64_t utcSeconds) {
  int64_t days = utcSeconds / kSecondsADay;
  if (utcSeconds % kSecondsADay < 0) {
    --days;
  }
  days = std::clamp(days, kFirstDay, kLastDay);
  // Days to year, month and day, with years beginning on 1 March so that the leap day comes last.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return static_cast<uint32_t>(year * 10000 + month * 100 + day);
}

uint64_t TodaySeed(uint32_t day) {
  return Mix(0x5465737361726F63ull ^ (static_cast<uint64_t>(day) * 0x9E3779B97F4A7C15ull));
}

std::string DayText(uint32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", day / 10000 % 10000, day / 100 % 100, day % 100);
  return text;
}

std::string TodayResultText(uint32_t day, int32_t score, int32_t levelIndex) {
  // Grouped by appending, not by inserting into the digits: GCC 12 at -O3 reads an insert in a loop
  // as an overlapping copy and -Werror makes that false warning fatal.
  const std::string plain = std::to_string(std::max(score, 0));
  std::string digits;
  digits.reserve(plain.size() + plain.size() / 3);
  for (size_t at = 0; at < plain.size(); ++at) {
    if (at > 0 && (plain.size() - at) % 3 == 0) {
      digits += ',';
    }
    digits += plain[at];
  }
  return "Tessarock " + DayText(day) + ": " + digits + " points, level " + std::to_string(levelIndex + 1);
}
