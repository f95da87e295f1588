// The generated sounds through the game's own mixer (the real module and effects, libmikmod at the
// player's settings, rendered into memory): each at its written level, and the busiest moment of
// play under the mixer's clamp. Prints the measured table.
#include "tools/artwork/mix_levels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"
#include "tests/support/mix_render.h"

namespace {

constexpr double kTolerance = 2.0;  // dB either side of the written level
constexpr double kSampleRate = 22050.0;

std::wstring EffectPath(const char* name) {
  std::wstring path = L"audio\\";
  for (const char* c = name; *c != '\0'; ++c) {
    path += static_cast<wchar_t>(*c);
  }
  return ModulePath((path + L".wav").c_str());
}

class MixLevels : public testing::Test {
 protected:
  MixLevels() : scoped_(device_) {
    ResetModulePathForTests();
    ResetErrorStateForTests();
  }
  ~MixLevels() override {
    ResetErrorStateForTests();
    ResetModulePathForTests();
  }

  void Load(SoundEffect* effect, const char* name) {
    LoadEffect(effect, EffectPath(name).c_str());
    ASSERT_TRUE(effect->Loaded()) << name;
  }
  void LoadTheMusic() {
    LoadMusic(&music_, ModulePath(L"audio\\music.xm"));
    ASSERT_TRUE(music_.Loaded());
  }
  // One effect alone, as the game plays it, measured over its own length (given in seconds).
  sound::MixLevel PlayAlone(const char* name, double* seconds = nullptr) {
    SoundEffect effect;
    Load(&effect, name);
    const double length = sound::EffectSeconds(effect);
    const size_t mark = render_.Mark();
    // The trouble effect loops in the game; one turn of the loop is the sound.
    EXPECT_TRUE(SoundPlayer().PlayEffect(&effect, std::string(name) == "trouble")) << name;
    render_.Seconds(length + 0.5);
    const sound::MixLevel level = render_.LevelFrom(render_.FirstSound(mark), length);
    SoundPlayer().StopEffects();
    render_.Seconds(0.2);
    if (seconds != nullptr) {
      *seconds = length;
    }
    return level;
  }
  // Frames from the start of the render to the one whose mix holds `sample`.
  static int FrameOf(size_t sample) {
    return static_cast<int>(static_cast<double>(sample / 2) / kSampleRate * sound::MixRender::kFramesPerSecond);
  }

  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  sound::MixRender render_{device_};
  MusicHandle music_;
};

TEST_F(MixLevels, EveryEffectPlaysAtItsWrittenLevel) {
  std::printf("%-13s %6s %9s %9s\n", "effect", "length", "RMS dBFS", "peak dBFS");
  for (const mix::EffectLevel& target : mix::kEffects) {
    double seconds = 0.0;
    const sound::MixLevel level = PlayAlone(target.name, &seconds);
    std::printf("%-13s %5.2fs %9.1f %9.1f\n", target.name, seconds, level.rmsDbfs, level.peakDbfs);
    EXPECT_NEAR(level.rmsDbfs, target.rmsDbfs, kTolerance) << target.name;
    EXPECT_NEAR(level.peakDbfs, target.peakDbfs, kTolerance) << target.name;
    EXPECT_EQ(level.clamped, 0u) << target.name;
  }
}

TEST_F(MixLevels, TheMusicPlaysAtItsWrittenLevelUnderTheRewards) {
  // The rewards first: once started, the music plays on.
  const char* const rewards[] = {"explode", "welldone", "levelstart"};
  double rewardRms[std::size(rewards)];
  for (size_t i = 0; i < std::size(rewards); ++i) {
    rewardRms[i] = PlayAlone(rewards[i]).rmsDbfs;
  }
  LoadTheMusic();
  const double seconds = sound::MusicSeconds(music_);
  ASSERT_GT(seconds, 30.0);
  const size_t mark = render_.Mark();
  ASSERT_TRUE(SoundPlayer().PlayMusic(&music_));
  render_.Seconds(seconds);
  const size_t first = render_.FirstSound(mark);
  const sound::MixLevel level = render_.LevelFrom(first, seconds);
  double quietest = 0.0;
  double loudest = -120.0;
  const size_t quarter = static_cast<size_t>(kSampleRate / 4) * 2;
  for (size_t at = first; at + quarter <= render_.Mark(); at += quarter) {
    const double rms = render_.LevelFrom(at, 0.25).rmsDbfs;
    quietest = std::min(quietest, rms);
    loudest = std::max(loudest, rms);
  }
  std::printf("music %.1fs: RMS %.1f dBFS (quarter seconds %.1f to %.1f), peak %.1f dBFS\n", seconds, level.rmsDbfs,
              quietest, loudest, level.peakDbfs);
  EXPECT_NEAR(level.rmsDbfs, mix::kMusicRmsDbfs, kTolerance);
  EXPECT_NEAR(level.peakDbfs, mix::kMusicPeakDbfs, kTolerance);
  EXPECT_EQ(level.clamped, 0u);
  // Under every reward as they really mix, by about 6 dB: each within 2 dB of its written level
  // alone would still let them meet.
  for (size_t i = 0; i < std::size(rewards); ++i) {
    EXPECT_GE(rewardRms[i] - level.rmsDbfs, 4.0) << rewards[i];
  }
}

// The loudest bars of the music with the trouble loop running, and within half a second two
// explosions, two new blocks, a column merge and a rising line: more than the rules let meet,
// tried at several alignments with the music's loudest sample.
TEST_F(MixLevels, TheBusiestMomentOfPlayPeaksNearFullScaleWithoutClipping) {
  LoadTheMusic();
  SoundEffect trouble, explode, newBlock, columnMerge, rowUp;
  Load(&trouble, "trouble");
  Load(&explode, "explode");
  Load(&newBlock, "newblock");
  Load(&columnMerge, "columnmerge");
  Load(&rowUp, "rowup");

  // Where the music alone is loudest.
  size_t mark = render_.Mark();
  ASSERT_TRUE(SoundPlayer().PlayMusic(&music_));
  render_.Seconds(sound::MusicSeconds(music_));
  const std::vector<int16_t>& mix = render_.Mix();
  size_t loudestAt = mark;
  for (size_t i = mark; i < mix.size(); ++i) {
    if (std::abs(mix[i]) > std::abs(mix[loudestAt])) {
      loudestAt = i;
    }
  }
  const int loudestFrame = FrameOf(loudestAt - render_.FirstSound(mark));

  struct Cue {
    int frame;
    SoundEffect* effect;
  };
  const Cue cues[] = {{0, &explode}, {0, &newBlock}, {3, &explode}, {7, &columnMerge}, {9, &newBlock}, {11, &rowUp}};
  double busiest = -120.0;
  size_t clamped = 0;
  for (int lead = 0; lead <= 12; lead += 2) {
    const int start = std::max(12, loudestFrame - lead);
    ASSERT_TRUE(SoundPlayer().PlayMusic(&music_));
    render_.Frames(start - 12);
    ASSERT_TRUE(SoundPlayer().PlayEffect(&trouble, true));
    render_.Frames(12);
    mark = render_.Mark();
    int frame = 0;
    for (const Cue& cue : cues) {
      render_.Frames(cue.frame - frame);
      frame = cue.frame;
      SoundPlayer().PlayEffect(cue.effect, false);
    }
    render_.Seconds(1.0);
    const sound::MixLevel level = render_.LevelFrom(mark, 1.5);
    busiest = std::max(busiest, level.peakDbfs);
    clamped += level.clamped;
    SoundPlayer().StopEffects();
  }
  std::printf("busiest moment: peak %.1f dBFS, %zu samples at the clamp\n", busiest, clamped);
  EXPECT_EQ(clamped, 0u);
  EXPECT_NEAR(busiest, mix::kBusyPeakDbfs, kTolerance);
}

}  // namespace
