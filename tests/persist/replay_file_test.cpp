// The replay's binary form: round trip, the caps, and what damaged or foreign bytes decode to.
#include "persist/replay_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Encodes a filled replay record to bytes and decodes it back, then spoils the record or the bytes
// to see what each side refuses. SampleReplay is the valid start that every test copies and
// changes. Its actions must stay in frame order and end with a Hit, because one test overwrites
// the last byte as that hit's cell. The encoder shows a refusal by an empty string, the decoder by
// its ReplayDecodeResult.
ReplayRecord SampleReplay() {
  ReplayRecord r;
  r.gameVersion = "1.0.0";
  r.layout = 1;
  r.seed = 0x0123456789ABCDEFull;
  r.day = 20261221;
  r.cellSize = 11;
  r.frames = 90000;
  r.finished = true;
  r.finalScore = 18450;
  r.fieldHash = 0xFEDCBA9876543210ull;
  // Frames 40 and 300 carry two actions each and the last action falls on frame 90000, equal to
  // frames, so the round trip covers a gap of zero and an action at the very end.
  r.actions = {
      {40, ReplayAction::Hit, 14, 14},        {40, ReplayAction::Hit, 0, 1},          {41, ReplayAction::AskQuit, 0, 0},
      {99, ReplayAction::AnswerNo, 0, 0},     {300, ReplayAction::CellSize, 14, 0},   {300, ReplayAction::Mute, 0, 0},
      {5000, ReplayAction::LevelStart, 0, 0}, {80000, ReplayAction::Continue, 16, 0}, {90000, ReplayAction::Hit, 7, 3},
  };
  return r;
}

TEST(ReplayFile, DecodesToTheRecordItWasMadeFrom) {
  const ReplayRecord r = SampleReplay();
  const std::string bytes = EncodeReplay(r);
  ASSERT_FALSE(bytes.empty());
  ReplayRecord back;
  ASSERT_EQ(DecodeReplay(bytes, back), ReplayDecodeResult::Ok);
  EXPECT_EQ(back, r);
  // A negative score (never made in play) keeps its value too.
  ReplayRecord negative = r;
  negative.finalScore = -7;
  ASSERT_EQ(DecodeReplay(EncodeReplay(negative), back), ReplayDecodeResult::Ok);
  EXPECT_EQ(back.finalScore, -7);
}

TEST(ReplayFile, HoldsTenMinutesOfHitsInAFewBytesEach) {
  // A hit every second for ten minutes, one frame apart or far apart: the gaps cost a byte or two.
  ReplayRecord r = SampleReplay();
  r.actions.clear();
  r.frames = 14400;
  // Starting at 10 in steps of 24 gives 600 hits, the last at frame 14386. The two remainders keep
  // every hit on the field: 0 to 14 and 1 to 14.
  for (uint32_t f = 10; f < r.frames; f += 24) {
    r.actions.push_back({f, ReplayAction::Hit, static_cast<uint8_t>(f % 15), static_cast<uint8_t>(f % 14 + 1)});
  }
  // For 600 hits the limit is 60 + 1800 = 1860 bytes: 60 for the fixed fields and three for each
  // hit.
  EXPECT_LT(EncodeReplay(r).size(), 60 + r.actions.size() * 3);
}

TEST(ReplayFile, RefusesWhatCannotBeWrittenInsteadOfCuttingIt) {
  struct Case {
    const char* what;
    void (*spoil)(ReplayRecord&);
  };
  // Each lambda spoils one thing in a valid record, so an empty result points to that rule alone.
  // Frame 10 goes back because the action before it is at 40, and 90001 lies past the end at
  // 90000.
  const Case cases[] = {
      {"frames over the cap", [](ReplayRecord& r) { r.frames = kMaxReplayFrames + 1; }},
      {"actions over the cap", [](ReplayRecord& r) { r.actions.resize(kMaxReplayActions + 1); }},
      {"an action after the end", [](ReplayRecord& r) { r.actions.back().frame = r.frames + 1; }},
      {"frames going back", [](ReplayRecord& r) { r.actions[1].frame = 10; }},
      {"a hit off the field", [](ReplayRecord& r) { r.actions[0].a = 15; }},
      {"no cell size", [](ReplayRecord& r) { r.cellSize = 0; }},
      {"a version with a line break", [](ReplayRecord& r) { r.gameVersion = "1.0\n"; }},
      {"a version too long", [](ReplayRecord& r) { r.gameVersion.assign(33, '1'); }},
  };
  for (const Case& c : cases) {
    ReplayRecord r = SampleReplay();
    c.spoil(r);
    EXPECT_TRUE(EncodeReplay(r).empty()) << c.what;
  }
  // Exactly at the caps is a replay.
  ReplayRecord r = SampleReplay();
  r.frames = kMaxReplayFrames;
  r.actions.assign(kMaxReplayActions, ReplayAction{kMaxReplayFrames, ReplayAction::AskQuit, 0, 0});
  const std::string bytes = EncodeReplay(r);
  ASSERT_FALSE(bytes.empty());
  EXPECT_LE(bytes.size(), kMaxReplayBytes);
  ReplayRecord back;
  EXPECT_EQ(DecodeReplay(bytes, back), ReplayDecodeResult::Ok);
}

TEST(ReplayFile, DamagedOrForeignBytesAreToldApartAndLeaveTheRecordAlone) {
  const std::string good = EncodeReplay(SampleReplay());
  std::string newer = good;
  // Byte 4 follows the four letters TSRP and holds the format number. A 2 there reads as a newer
  // format, while the 0 in the cases below is corrupt.
  newer[4] = 2;
  std::string trailing = good + "x";
  std::string offField = good;
  // A field of 15 by 15 has cells 0 to 224, so 225 is the first value off it.
  offField[offField.size() - 1] = static_cast<char>(225);  // the last hit's cell
  struct Case {
    std::string bytes;
    ReplayDecodeResult expected;
  };
  // The length 5 given with "TSRP\0" keeps the zero byte, which would otherwise end the string
  // after the mark.
  const Case cases[] = {
      {"", ReplayDecodeResult::NotAReplay},
      {"TSR", ReplayDecodeResult::NotAReplay},
      {"\x89PNG\r\n\x1a\n", ReplayDecodeResult::NotAReplay},
      {std::string("TSRP\0", 5), ReplayDecodeResult::Corrupt},
      {newer, ReplayDecodeResult::NewerFormat},
      {trailing, ReplayDecodeResult::Corrupt},
      {offField, ReplayDecodeResult::Corrupt},
      {good.substr(0, good.size() - 1), ReplayDecodeResult::Corrupt},
      {good.substr(0, 20), ReplayDecodeResult::Corrupt},
  };
  for (const Case& c : cases) {
    ReplayRecord r = SampleReplay();
    // The good bytes carry 18450, so a decoder that filled the record before finding the damage
    // would replace this 1.
    r.finalScore = 1;
    EXPECT_EQ(DecodeReplay(c.bytes, r), c.expected) << c.bytes.size() << " bytes";
    EXPECT_EQ(r.finalScore, 1);
  }
  for (const ReplayDecodeResult result : {ReplayDecodeResult::NotAReplay, ReplayDecodeResult::TooLong}) {
    EXPECT_STRNE(ReplayDecodeMessage(result), "");
  }
}

TEST(ReplayFile, ACountTheBytesCannotHoldTakesNoMemory) {
  ReplayRecord r = SampleReplay();
  r.actions.clear();
  std::string bytes = EncodeReplay(r);
  // The count is the last byte (0): make it the cap, with nothing behind it.
  bytes.pop_back();
  // The count is stored seven bits to a byte, lowest first, with the high bit meaning that more
  // follow: 0x40 in the third byte is 64 << 14 = 1048576. A count at the cap is allowed, so the
  // missing actions are what make it Corrupt.
  bytes += "\x80\x80\x40";  // 2^20
  ReplayRecord back;
  EXPECT_EQ(DecodeReplay(bytes, back), ReplayDecodeResult::Corrupt);
  // The count is held against the cap before the missing actions matter, hence TooLong and not
  // Corrupt.
  bytes.back() = 0x41;  // one over the cap
  EXPECT_EQ(DecodeReplay(bytes, back), ReplayDecodeResult::TooLong);
}

}  // namespace
