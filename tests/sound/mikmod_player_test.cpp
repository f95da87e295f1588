// CMikModPlayer, LoadEffect and LoadMusic on the headless device, whose audio stream keeps what it
// is given and drains by the virtual clock.
#include "sound/mikmod_player.h"

#include <gtest/gtest.h>
#include <mikmod.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"
#include "sound/mikmod_output_driver.h"
#include "tests/sound/sound_files.h"

namespace {

using sound_files::MakeModule;
using sound_files::MakeWave;
using sound_files::ModuleShape;
using sound_files::WaveShape;

constexpr int16_t kAudible = 500;

std::string MakeFolder() {
  char pattern[] = "/tmp/tsndXXXXXX";
  const char* made = mkdtemp(pattern);
  std::string folder = made != nullptr ? made : "/tmp";
  std::filesystem::create_directories(folder + "/audio");
  return folder;
}

host::HeadlessConfig ConfigFor(const std::string& folder) {
  host::HeadlessConfig config;
  config.executableFolder = folder;
  return config;
}

class SoundTest : public testing::Test {
 protected:
  SoundTest() : folder_(MakeFolder()), device_(ConfigFor(folder_)), scoped_(device_) {
    ResetModulePathForTests();
    ResetErrorStateForTests();
    ResetSoundPlayerForTests();
  }
  ~SoundTest() override {
    ResetSoundPlayerForTests();
    ResetErrorStateForTests();
    ResetModulePathForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Writes a file under the game folder and returns its full design path.
  std::wstring Write(const wchar_t* relative, const sound_files::Bytes& bytes) {
    const std::wstring path = ModulePath(relative);
    EXPECT_TRUE(sound_files::WriteFile(device_.NativePath(path), bytes));
    return path;
  }

  // Frames at 24 a second: the clock moves on to the next frame's time, then the player updates.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      const uint32_t next = static_cast<uint32_t>((frame_ + 1) * 1000 / 24);
      const uint32_t now = static_cast<uint32_t>(frame_ * 1000 / 24);
      device_.AdvanceTime(next - now);
      ++frame_;
      player_.Update();
    }
  }

  host::HeadlessAudioStream& Audio() { return device_.CapturedAudio(); }
  // Where the next mixed sample will land in the captured signal.
  size_t Mark() { return Audio().Captured().size(); }
  int Peak(size_t from) {
    int peak = 0;
    const std::vector<int16_t>& captured = Audio().Captured();
    for (size_t i = from; i < captured.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(captured[i])));
    }
    return peak;
  }
  std::wstring ErrorText() { return std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2; }

  std::string folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  CMikModPlayer& player_ = SoundPlayer();
  int64_t frame_ = 0;
};

// --- Music ----------------------------------------------------------------------------------------

TEST_F(SoundTest, MusicPlaysAndIsHeard) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  ASSERT_TRUE(music.Loaded());
  EXPECT_FALSE(TheErrorState().errorActive);
  EXPECT_FALSE(music.module->wrap);

  ASSERT_TRUE(player_.PlayMusic(&music));
  Frames(24);
  EXPECT_GT(Peak(0), kAudible);
  EXPECT_TRUE(Player_Active());
}

TEST_F(SoundTest, MusicOffRunsOnSilentlyAndOnAgainStartsFromTheBeginning) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  ASSERT_TRUE(player_.PlayMusic(&music));
  Frames(6);

  player_.SetMusicOn(false);
  // libmikmod applies a module's volume at its next tick: 20 ms at 125 BPM, 882 samples.
  const size_t off = Mark() + 882;
  const int positionAtOff = music.module->sngpos * 100 + music.module->patpos;
  Frames(12);
  EXPECT_EQ(Peak(off), 0);
  EXPECT_TRUE(Player_Active());
  EXPECT_GT(music.module->sngpos * 100 + music.module->patpos, positionAtOff) << "kept its position running";

  // As the menus do it: the switch, then the music again.
  player_.SetMusicOn(true);
  ASSERT_TRUE(player_.PlayMusic(&music));
  EXPECT_EQ(music.module->sngpos, 0);
  const size_t on = Mark();
  Frames(6);
  EXPECT_GT(Peak(on), kAudible);
}

TEST_F(SoundTest, MusicThatEndsStartsAgainOnTheNextUpdate) {
  MusicHandle music;
  // One pattern of four 40 ms rows: the module ends every 160 ms.
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({.orders = 1, .rows = 4})).c_str());
  ASSERT_TRUE(player_.PlayMusic(&music));
  int restarts = 0;
  bool ended = false;
  for (int i = 0; i < 48; ++i) {
    ended = ended || !Player_Active();
    Frames(1);
    if (ended && Player_Active()) {
      ++restarts;
      ended = false;
    }
  }
  EXPECT_GE(restarts, 4);
  EXPECT_EQ(player_.currentMusic, &music);
}

TEST_F(SoundTest, ASecondLoadMusicIntoTheSameHandleLoadsNothing) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  MODULE* const first = music.module;
  ASSERT_NE(first, nullptr);
  LoadMusic(&music, ModulePath(L"audio\\missing.xm"));
  EXPECT_EQ(music.module, first);
  EXPECT_FALSE(TheErrorState().errorActive);
}

// --- Effects --------------------------------------------------------------------------------------

TEST_F(SoundTest, EffectsOffSilenceWhatPlaysAndWhatStartsUntilSwitchedOnAgain) {
  SoundEffect loop;
  SoundEffect click;
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  // Long enough to be still playing when asked, after the mixer has run ahead of the clock.
  LoadEffect(&click, Write(L"audio\\click.wav", MakeWave({.frames = 22050})).c_str());
  ASSERT_TRUE(loop.Loaded() && click.Loaded());

  ASSERT_TRUE(player_.PlayEffect(&loop, true));
  Frames(2);
  EXPECT_GT(Peak(0), kAudible);

  player_.SetEffectsOn(false);
  const size_t off = Mark();
  ASSERT_TRUE(player_.PlayEffect(&click, false));
  EXPECT_GE(click.Voice(), 4);
  EXPECT_LE(click.Voice(), 11);
  EXPECT_FALSE(player_.VoiceStopped(click.Voice())) << "started on its voice, at volume 0";
  Frames(2);
  EXPECT_EQ(Peak(off), 0);

  player_.SetEffectsOn(true);
  player_.StopEffects();
  Frames(6);  // let what was mixed silently play out
  const size_t on = Mark();
  ASSERT_TRUE(player_.PlayEffect(&click, false));
  Frames(6);
  EXPECT_GT(Peak(on), kAudible);
}

TEST_F(SoundTest, ALoopingEffectKeepsItsVoiceWhenEveryEffectVoiceIsBusy) {
  SoundEffect loop;
  SoundEffect click;
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  LoadEffect(&click, Write(L"audio\\click.wav", MakeWave({.frames = 22050})).c_str());
  Frames(6);  // the queue is full: everything below starts before the mixer next runs
  ASSERT_TRUE(player_.PlayEffect(&loop, true));
  const int32_t looping = loop.Voice();
  ASSERT_NE(looping, -1);

  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(player_.PlayEffect(&click, false));
    EXPECT_NE(click.Voice(), looping);
  }
  Frames(12);  // longer than the loop's 100 ms
  EXPECT_FALSE(player_.VoiceStopped(looping));

  // Eight loops hold all eight voices: nothing else gets one.
  std::vector<std::unique_ptr<SoundEffect>> loops;
  for (int i = 0; i < 7; ++i) {
    loops.push_back(std::make_unique<SoundEffect>());
    LoadEffect(loops.back().get(), ModulePath(L"audio\\trouble.wav"));
    ASSERT_TRUE(player_.PlayEffect(loops.back().get(), true));
  }
  EXPECT_FALSE(player_.PlayEffect(&click, false));
  EXPECT_EQ(click.Voice(), -1);
  EXPECT_FALSE(player_.VoiceStopped(looping));
}

TEST_F(SoundTest, AModuleOfMoreThanFourChannelsLeavesAllEightEffectVoicesToTheSwitches) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({.channels = 6})).c_str());
  ASSERT_TRUE(music.Loaded());
  SoundEffect loop;
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  std::vector<int32_t> voices;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(player_.PlayEffect(&loop, true));
    voices.push_back(loop.Voice());
  }
  Frames(6);
  EXPECT_GT(Peak(0), kAudible);

  player_.SetEffectsOn(false);
  const size_t off = Mark();
  Frames(6);
  EXPECT_EQ(Peak(off), 0) << "every effect voice silenced, wherever the music's voices end";
  player_.StopEffects();
  for (const int32_t voice : voices) {
    EXPECT_TRUE(player_.VoiceStopped(voice)) << voice;
  }
}

TEST_F(SoundTest, StopEffectsLeavesTheMusicPlaying) {
  MusicHandle music;
  SoundEffect loop;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  ASSERT_TRUE(player_.PlayMusic(&music));
  ASSERT_TRUE(player_.PlayEffect(&loop, true));
  Frames(3);

  player_.StopEffects();
  EXPECT_TRUE(player_.VoiceStopped(loop.Voice()));
  const size_t stopped = Mark();
  Frames(12);
  EXPECT_TRUE(Player_Active());
  EXPECT_GT(Peak(stopped), kAudible);
}

TEST_F(SoundTest, AnEffectStoppedInTheFrameItBeganIsNeverHeard) {
  SoundEffect click;
  SoundEffect loop;
  LoadEffect(&click, Write(L"audio\\click.wav", MakeWave({})).c_str());
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  Frames(6);  // the queue is full, so the mixer does not run at once
  const size_t from = Mark();
  ASSERT_TRUE(player_.PlayEffect(&click, false));
  ASSERT_TRUE(player_.PlayEffect(&loop, true));
  EXPECT_FALSE(player_.VoiceStopped(loop.Voice()));
  player_.StopVoice(loop.Voice());  // the blocks dropped back at once
  player_.StopEffects();            // the game screen was left
  EXPECT_TRUE(player_.VoiceStopped(loop.Voice()));
  Frames(12);
  EXPECT_EQ(Peak(from), 0);
}

TEST_F(SoundTest, TheGameStopsItsOwnLoopByItsVoice) {
  SoundEffect loop;
  LoadEffect(&loop, Write(L"audio\\trouble.wav", MakeWave({})).c_str());
  ASSERT_TRUE(player_.PlayEffect(&loop, true));
  Frames(6);
  EXPECT_FALSE(player_.VoiceStopped(loop.Voice()));
  player_.StopVoice(loop.Voice());
  EXPECT_TRUE(player_.VoiceStopped(loop.Voice()));
  EXPECT_TRUE(player_.VoiceStopped(-1));
}

TEST_F(SoundTest, EmptyHandlesPlayNothing) {
  SoundEffect effect;
  MusicHandle music;
  EXPECT_FALSE(player_.PlayEffect(&effect, false));
  EXPECT_FALSE(player_.PlayEffect(nullptr, false));
  EXPECT_FALSE(player_.PlayMusic(&music));
  EXPECT_FALSE(player_.PlayMusic(nullptr));
  EXPECT_EQ(effect.Voice(), -1);
  EXPECT_EQ(player_.currentMusic, nullptr);
}

// --- Freeing what still plays ---------------------------------------------------------------------

TEST_F(SoundTest, FreeingASampleStopsTheVoiceThatPlaysIt) {
  const std::wstring path = Write(L"audio\\trouble.wav", MakeWave({}));
  auto destroyed = std::make_unique<SoundEffect>();
  LoadEffect(destroyed.get(), path.c_str());
  ASSERT_TRUE(player_.PlayEffect(destroyed.get(), true));
  const int32_t destroyedVoice = destroyed->Voice();

  SoundEffect reloaded;
  LoadEffect(&reloaded, path.c_str());
  ASSERT_TRUE(player_.PlayEffect(&reloaded, true));
  const int32_t reloadedVoice = reloaded.Voice();
  Frames(2);

  // One more, freed before the mixer has even started it.
  auto unheard = std::make_unique<SoundEffect>();
  LoadEffect(unheard.get(), path.c_str());
  ASSERT_TRUE(player_.PlayEffect(unheard.get(), false));
  unheard.reset();

  destroyed.reset();
  LoadEffect(&reloaded, path.c_str());  // what reloading a screen's resources does
  EXPECT_TRUE(player_.VoiceStopped(destroyedVoice));
  EXPECT_TRUE(player_.VoiceStopped(reloadedVoice));
  EXPECT_TRUE(reloaded.Loaded());
  EXPECT_EQ(reloaded.Voice(), -1);

  const size_t after = Mark();
  Frames(12);  // the mixer runs on; under the sanitizers a freed sample read would stop here
  EXPECT_EQ(Peak(after), 0);
}

TEST_F(SoundTest, FreeingThePlayingModuleLeavesThePlayerWithoutMusic) {
  auto music = std::make_unique<MusicHandle>();
  LoadMusic(music.get(), Write(L"audio\\music.xm", MakeModule({})).c_str());
  ASSERT_TRUE(player_.PlayMusic(music.get()));
  Frames(2);
  music.reset();
  EXPECT_EQ(player_.currentMusic, nullptr);
  Frames(12);
  EXPECT_FALSE(Player_Active());
}

// --- Loading errors -------------------------------------------------------------------------------

struct BadWave {
  const char* what;
  sound_files::Bytes bytes;
};

TEST_F(SoundTest, AWaveLibMikModCannotTakeIsRefusedWithCantOpenAndThePath) {
  sound_files::Bytes notRiff = MakeWave({});
  notRiff[0] = 'X';
  sound_files::Bytes dataBeforeFormat = MakeWave({});
  std::swap_ranges(dataBeforeFormat.begin() + 12, dataBeforeFormat.begin() + 16, dataBeforeFormat.begin() + 36);
  const std::vector<BadWave> cases = {
      {"stereo", MakeWave({.channels = 2})},
      {"zero channels", MakeWave({.channels = 0})},
      {"truncated", MakeWave({.cutDataBytes = 100})},
      {"header only", MakeWave({.cutDataBytes = 4410})},
      {"zero rate", MakeWave({.rate = 0})},
      {"rate past any recording", MakeWave({.rate = 201283106})},
      {"fewer frames than a mixing step may jump", MakeWave({.frames = 15})},
      {"not PCM", MakeWave({.formatTag = 3})},
      {"24-bit", MakeWave({.bits = 24})},
      {"not RIFF", notRiff},
      {"data chunk first", dataBeforeFormat},
      {"empty file", {}},
  };
  for (const BadWave& bad : cases) {
    SCOPED_TRACE(bad.what);
    ResetErrorStateForTests();
    const std::wstring path = Write(L"audio\\bad.wav", bad.bytes);
    SoundEffect effect;
    LoadEffect(&effect, path.c_str());
    EXPECT_FALSE(effect.Loaded());
    EXPECT_EQ(ErrorText(), L"Can't open " + path);
    EXPECT_STREQ(TheErrorState().errorAdvice, L"Please reinstall the software");
    EXPECT_FALSE(player_.PlayEffect(&effect, false));
  }
}

TEST_F(SoundTest, PlainMonoWavesLoad) {
  const std::vector<WaveShape> shapes = {
      {.bits = 16}, {.bits = 8}, {.rate = 11025, .bits = 8}, {.rate = 192000, .frames = 16}};
  for (const WaveShape& shape : shapes) {
    SoundEffect effect;
    LoadEffect(&effect, Write(L"audio\\good.wav", MakeWave(shape)).c_str());
    EXPECT_TRUE(effect.Loaded()) << shape.bits << "-bit at " << shape.rate;
    EXPECT_EQ(effect.sample->length, shape.frames);
  }
  EXPECT_FALSE(TheErrorState().errorActive);
}

TEST_F(SoundTest, AMissingFileReportsCantOpenWithTheFullPath) {
  SoundEffect effect;
  const std::wstring wave = ModulePath(L"audio\\missing.wav");
  LoadEffect(&effect, wave.c_str());
  EXPECT_FALSE(effect.Loaded());
  EXPECT_EQ(ErrorText(), L"Can't open " + wave);

  ResetErrorStateForTests();
  MusicHandle music;
  const std::wstring module = ModulePath(L"audio\\missing.xm");
  LoadMusic(&music, module.c_str());
  EXPECT_FALSE(music.Loaded());
  EXPECT_EQ(ErrorText(), L"Can't open " + module);

  ResetErrorStateForTests();
  LoadMusic(&music, Write(L"audio\\garbage.xm", MakeWave({})).c_str());
  EXPECT_FALSE(music.Loaded());
  EXPECT_TRUE(TheErrorState().errorActive);
}

// --- The output driver ----------------------------------------------------------------------------

TEST_F(SoundTest, AtMostFourBuffersAreQueuedAndTheQueueNeverRunsDry) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  ASSERT_TRUE(player_.PlayMusic(&music));
  const uint32_t fourBuffers = sound::kOutputBuffersQueued * sound::MaxOutputBufferBytes();
  EXPECT_EQ(sound::MaxOutputBufferBytes(), 1103u * 4);

  Frames(240);  // ten seconds at 24 frames a second
  EXPECT_LE(Audio().MaxQueuedBytesSeen(), fourBuffers);
  EXPECT_LE(sound::OutputBuffersQueued(), sound::kOutputBuffersQueued);
  EXPECT_EQ(Audio().Underruns(), 0u);
  // Paced by what has played: ten seconds handed over, plus at most the four buffers queued.
  const uint64_t tenSeconds = 10ull * 22050 * 4;
  EXPECT_GE(Audio().TotalBytesQueued(), tenSeconds);
  EXPECT_LE(Audio().TotalBytesQueued(), tenSeconds + fourBuffers);
}

TEST_F(SoundTest, AClickReachesTheSpeakerWithinTheFourQueuedBuffers) {
  SoundEffect click;
  LoadEffect(&click, Write(L"audio\\click.wav", MakeWave({})).c_str());
  Frames(24);
  for (int attempt = 0; attempt < 5; ++attempt) {
    Frames(attempt + 1);  // clicks at different points of the buffers
    const uint64_t played = Audio().TotalBytesQueued() - Audio().QueuedBytes();
    const size_t from = Mark();
    ASSERT_TRUE(player_.PlayEffect(&click, false));
    Frames(6);
    const std::vector<int16_t>& captured = Audio().Captured();
    size_t first = from;
    while (first < captured.size() && captured[first] == 0) {
      ++first;
    }
    ASSERT_LT(first, captured.size());
    const uint64_t heardAt = uint64_t{first} * sizeof(int16_t);
    EXPECT_LE(heardAt - played, uint64_t{sound::kOutputBuffersQueued} * sound::MaxOutputBufferBytes());
    Frames(6);  // the click plays out before the next
  }
}

// Between frames a still screen asks when to update: when the first of the four queued buffers has
// played. Where nothing could be heard, nothing is mixed and nothing asks to be woken.
TEST_F(SoundTest, TheNextUpdateComesWhenABufferHasPlayedAndNeverWhenNothingCanBeHeard) {
  MusicHandle music;
  LoadMusic(&music, Write(L"audio\\music.xm", MakeModule({})).c_str());
  ASSERT_TRUE(player_.PlayMusic(&music));
  Frames(3);
  WakeTime wake(device_.TickCount());
  player_.NextUpdate(wake);
  ASSERT_TRUE(wake.Set());
  EXPECT_LE(wake.Milliseconds(), sound::kOutputBufferMilliseconds);
  device_.AdvanceTime(wake.Milliseconds());
  const uint64_t before = Audio().TotalBytesQueued();
  player_.Update();
  EXPECT_GT(Audio().TotalBytesQueued(), before) << "a buffer had room again";

  struct Case {
    const char* what;
    bool effects;
    bool music;
    bool audible;
  };
  for (const Case& c : {Case{"both switches off", false, false, true}, Case{"no audio device", true, true, false}}) {
    SCOPED_TRACE(c.what);
    player_.SetEffectsOn(c.effects);
    player_.SetMusicOn(c.music);
    Audio().SetAudible(c.audible);
    Frames(24);  // the four buffers play out
    const uint64_t silent = Audio().TotalBytesQueued();
    Frames(24);
    EXPECT_EQ(Audio().TotalBytesQueued(), silent) << "nothing mixed";
    WakeTime none(device_.TickCount());
    player_.NextUpdate(none);
    EXPECT_FALSE(none.Set());
    player_.SetEffectsOn(true);
    player_.SetMusicOn(true);
    Audio().SetAudible(true);
    Frames(1);
    EXPECT_GT(Audio().TotalBytesQueued(), silent) << "mixed again once it can be heard";
  }
}

TEST_F(SoundTest, WithNoHostThePlayerMixesNothingAndLaterFeedsTheHost) {
  SoundEffect click;
  LoadEffect(&click, Write(L"audio\\click.wav", MakeWave({})).c_str());
  host::Host* const installed = host::InstallHost(nullptr);
  EXPECT_TRUE(player_.PlayEffect(&click, false));
  player_.Update();
  host::InstallHost(installed);
  EXPECT_EQ(Audio().TotalBytesQueued(), 0u);

  Frames(1);
  EXPECT_GT(Peak(0), kAudible);
}

}  // namespace
