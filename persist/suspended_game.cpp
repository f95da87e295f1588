// The suspended game's keys: written as the game left it, read only when the whole of it could be the game's.
#include "persist/suspended_game.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/code_page.h"
#include "persist/saved_game_text.h"

namespace {

// Turns a suspended game into text keys and back, refusing the whole game when one value fails.
// Writing copies the record's fields into the config file's keys. Reading works on a copy of the
// record: a small reader object finds each key, parses it strictly and keeps the reason for a
// refusal, while the rules object supplies the limits. Order matters, because some limits come
// from values read earlier: the block counter needs its interval, and the line count needs the
// level, layout and table. The copy replaces the caller's record only after the last check.
constexpr const char* kParameterKeys[] = {"savelayout", "savetable", "saveseed", "savevariant"};

int DigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  // 99 is above every base in use, so the caller's single test against the base also refuses
  // characters that are no digit at all.
  return 99;
}

// The forms strtol with base 0 reads, but all of the text and within 32 bits ("0x" alone, "12 34"
// or "5x" is no number). Our own, so every C library reads them alike.
bool WholeNumber(const char* text, int32_t& value) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    // The leading 0 is not skipped, so "0" alone still has a digit to read and gives 0. "010"
    // gives 8, and "08" is refused because 8 is no octal digit.
    base = 8;
  }
  if (*p == '\0') {
    return false;
  }
  int64_t magnitude = 0;
  for (; *p != '\0'; ++p) {
    const int digit = DigitValue(*p);
    if (digit >= base) {
      return false;
    }
    magnitude = magnitude * base + digit;
    // Checked at every digit, so a long text cannot overflow the 64-bit sum. The bound is one
    // above INT32_MAX to let -2147483648 through.
    if (magnitude > 0x80000000LL) {
      return false;
    }
  }
  const int64_t n = negative ? -magnitude : magnitude;
  // Only +2147483648 can still be too large here.
  if (n > INT32_MAX) {
    return false;
  }
  value = static_cast<int32_t>(n);
  return true;
}

// The reader of one suspended game: each step finds its key, reads it whole and holds it to the
// rules, or says why not in `why`.
class SuspendedGameReader {
 public:
  // Both references are kept, not copied, so the file and the reason string must outlive the
  // reader.
  SuspendedGameReader(const QEX_ConfigFile& file, std::string& why) : file_(file), why_(why) {}

  // GetInt's forms (decimal, 0x hex, 0 octal, a sign), all of the value, within 32 bits.
  bool Number(const char* key, int32_t& value) {
    const char* const text = Present(key);
    if (text == nullptr) {
      return false;
    }
    if (!WholeNumber(text, value)) {
      return Refuse(std::string(key) + " is \"" + Shown(text) + "\", not a number");
    }
    return true;
  }

  // A number outside the range has already been stored in value when this returns false, so
  // callers pass fields of a scratch record.
  bool NumberWithin(const char* key, int32_t low, int32_t high, int32_t& value, const char* range) {
    if (!Number(key, value)) {
      return false;
    }
    if (value < low || value > high) {
      return Refuse(std::string(key) + " is " + std::to_string(value) + ", " + range);
    }
    return true;
  }

  // Plain decimal digits within 64 bits.
  bool Seed(uint64_t& value) {
    const char* const text = Present("saveseed");
    if (text == nullptr) {
      return false;
    }
    uint64_t n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      const auto digit = static_cast<uint64_t>(*p - '0');
      // The division tests for overflow before it can happen: after 1844674407370955161 a final 5
      // gives exactly UINT64_MAX and passes, while a 6 is refused. A sign or a space fails the
      // digit test.
      if (*p < '0' || *p > '9' || n > (UINT64_MAX - digit) / 10) {
        return Refuse("saveseed is \"" + Shown(text) + "\", not a seed");
      }
      n = n * 10 + digit;
    }
    // An empty text never enters the loop and would otherwise pass as seed 0.
    if (*text == '\0') {
      return Refuse("saveseed is empty");
    }
    value = n;
    return true;
  }

  const char* Present(const char* key) {
    const char* const text = file_.Find(key);
    if (text == nullptr) {
      Refuse(std::string(key) + " is missing");
    }
    return text;
  }

  // Returns false so that a caller can record the reason and fail in one statement.
  bool Refuse(std::string reason) {
    why_ = std::move(reason);
    return false;
  }

 private:
  // What a reason quotes of a value: enough to find it in the file.
  static std::string Shown(const char* text) {
    std::string shown(text);
    if (shown.size() > 24) {
      shown = shown.substr(0, 24) + "...";
    }
    return shown;
  }

  const QEX_ConfigFile& file_;
  std::string& why_;
};

}  // namespace

// The "continue" key, which ReadSuspendedGame also requires, is not written here.
void WriteSuspendedGame(const SettingsRecord& record, QEX_ConfigFile& file) {
  file.SetInt("savescore", record.savedScore);
  file.SetInt("savestate", record.savedState);
  file.SetWide("savegrid", EncodeGrid(record.savedGrid).c_str());
  file.SetWide("savenewblocks", record.savedNewBlocks.c_str());
  file.SetInt("savestateindex", record.savedStateIndex);
  file.SetInt("savenextlineindex", record.savedNextLineIndex);
  file.SetInt("savelines", record.savedLines);
  file.SetInt("savenextlinetimeout", record.savedNextLineTimeout);
  file.SetBool("saveintrouble", record.savedInTrouble);
  // A game without parameters is written without their four keys, so it reads back as the same
  // kind of game rather than as one with layout -1.
  if (record.savedLayout != SettingsRecord::kNoSavedLayout) {
    file.SetInt("savelayout", record.savedLayout);
    file.SetInt("savetable", record.savedLevelTable);
    // Written as decimal text, the form Seed reads, since the value can need all 64 bits.
    file.Set("saveseed", std::to_string(record.savedSeed).c_str());
    file.SetInt("savevariant", record.savedVariant);
  }
}

bool ReadSuspendedGame(const QEX_ConfigFile& file, const SuspendedGameRules& rules, SettingsRecord& record,
                       std::string& why) {
  SuspendedGameReader read(file, why);
  // Read into a copy: a game refused anywhere leaves the record as it was.
  SettingsRecord game = record;
  int32_t inTrouble = 0;
  // The chain stops at the first failure, so why names that one. The interval is read before the
  // counter it bounds: with an interval of 20 the counter may be 0 to 19, and the minimum of 1
  // keeps that range from being empty. savelines is only parsed here, as its limit depends on
  // parameters read later.
  if (!read.NumberWithin("continue", 0, rules.LevelCount() - 1, game.continueLevel, "not a level of the table") ||
      !read.NumberWithin("savescore", 0, INT32_MAX, game.savedScore, "below 0") ||
      !read.Number("savestate", game.savedState) ||
      !read.NumberWithin("savestateindex", 0, INT32_MAX, game.savedStateIndex, "below 0") ||
      !read.NumberWithin("savenextlinetimeout", 1, INT32_MAX, game.savedNextLineTimeout, "not an interval") ||
      !read.NumberWithin("savenextlineindex", 0, game.savedNextLineTimeout - 1, game.savedNextLineIndex,
                         "outside its interval") ||
      !read.Number("savelines", game.savedLines) ||
      !read.NumberWithin("saveintrouble", 0, 1, inTrouble, "neither 0 nor 1")) {
    return false;
  }
  if (!rules.IsGameState(game.savedState)) {
    return read.Refuse("savestate is " + std::to_string(game.savedState) + ", not a state of the game");
  }
  game.savedInTrouble = inTrouble != 0;

  const char* const grid = read.Present("savegrid");
  if (grid == nullptr) {
    return false;
  }
  if (!ReadGrid(grid, game.savedGrid)) {
    return read.Refuse("savegrid is not 225 cells each empty (-1) or a colour (0 to 3)");
  }
  const char* const blocks = read.Present("savenewblocks");
  if (blocks == nullptr) {
    return false;
  }
  game.savedNewBlocks = codepage::AnsiToWide(blocks);
  std::vector<WaitingBlockRecord> line;
  // The parsed blocks serve only as a check; the record keeps the text itself.
  if (!ReadWaitingLine(game.savedNewBlocks, rules.WaitingLineLength(), line)) {
    return read.Refuse("savenewblocks is not a waiting line of 0 to " + std::to_string(rules.WaitingLineLength()) +
                       " resting blocks of the game's colours");
  }

  // The parameters go together: none of them is a game saved before games had them.
  int parameterKeys = 0;
  for (const char* key : kParameterKeys) {
    parameterKeys += file.Find(key) != nullptr ? 1 : 0;
  }
  // The fields are reset because the copy may still hold the parameters of an earlier game.
  if (parameterKeys == 0) {
    game.savedLayout = SettingsRecord::kNoSavedLayout;
    game.savedLevelTable = 0;
    game.savedSeed = 0;
    game.savedVariant = 0;
  } else {
    // With one to three of the keys there, the first one missing in this order gives the reason:
    // savetable alone is refused with "savelayout is missing".
    if (!read.Number("savelayout", game.savedLayout) || !read.Number("savetable", game.savedLevelTable) ||
        !read.Seed(game.savedSeed) || !read.Number("savevariant", game.savedVariant)) {
      return false;
    }
    // A stored -1 would pass for a game without parameters, so it is refused before the rules are
    // asked.
    if (game.savedLayout == SettingsRecord::kNoSavedLayout ||
        !rules.KnowsParameters(game.savedLayout, game.savedLevelTable, game.savedVariant)) {
      return read.Refuse("savelayout, savetable and savevariant (" + std::to_string(game.savedLayout) + ", " +
                         std::to_string(game.savedLevelTable) + ", " + std::to_string(game.savedVariant) +
                         ") are not a game the game plays");
    }
  }

  // The level is already known to be in the table, as LineQuota needs. With a quota of 8,
  // savelines may be 0 to 8.
  const int32_t quota = rules.LineQuota(game.continueLevel, game.savedLayout, game.savedLevelTable);
  if (game.savedLines < 0 || game.savedLines > quota) {
    return read.Refuse("savelines is " + std::to_string(game.savedLines) + ", outside the level's 0 to " +
                       std::to_string(quota));
  }
  // Set only once every check has passed. The other settings came along in the copy, so the move
  // leaves them unchanged.
  game.gameSaved = true;
  record = std::move(game);
  return true;
}
