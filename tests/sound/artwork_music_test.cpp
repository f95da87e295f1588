// The game's generated music and effects through libmikmod: the module taken by the XM loader, at
// most four channels, one to two minutes long; every effect through the game's effect loader.
#include <gtest/gtest.h>
#include <mikmod.h>

#include <cstdio>
#include <cstring>

#include "platform/error_state.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"

namespace {

// Playing time from the order list, the pattern lengths and the initial speed and tempo (the tune
// writes no speed or tempo changes): a tick lasts 2.5 / tempo seconds.
double ModuleSeconds(const MODULE* m) {
  long rows = 0;
  for (int i = 0; i < m->numpos; ++i) {
    rows += m->pattrows[m->positions[i]];
  }
  return rows * m->initspeed * 2.5 / m->inittempo;
}

class ArtworkSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModulePathForTests();
    ResetErrorStateForTests();
  }
  void TearDown() override {
    ResetModulePathForTests();
    ResetErrorStateForTests();
  }
};

TEST_F(ArtworkSound, TheMusicIsAnXmModuleOfFourChannelsAndOneToTwoMinutes) {
  char path[512];
  std::snprintf(path, sizeof path, "%s/audio/music.xm", TESSAROCK_GAME_DIR);
  // The player has registered the XM loader alone; it must take the module.
  MODULE* module = Player_Load(path, 32, 0);
  ASSERT_NE(module, nullptr) << MikMod_strerror(MikMod_errno);
  EXPECT_NE(std::strstr(module->modtype, "XM"), nullptr) << module->modtype;
  EXPECT_LE(module->numchn, 4);
  EXPECT_GE(module->numins, 3);
  const double seconds = ModuleSeconds(module);
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
  RecordProperty("music_seconds", static_cast<int>(seconds));
  RecordProperty("music_channels", module->numchn);
  std::printf("audio\\music.xm: %d channels, %.1f s\n", module->numchn, seconds);
  Player_Free(module);
}

TEST_F(ArtworkSound, TheGameLoadsItsMusicAndEveryEffect) {
  MusicHandle music;
  LoadMusic(&music, ModulePath(L"audio\\music.xm"));
  EXPECT_TRUE(music.Loaded());
  for (const wchar_t* name :
       {L"audio\\click.wav", L"audio\\levelstart.wav", L"audio\\newblock.wav", L"audio\\rowup.wav",
        L"audio\\explode.wav", L"audio\\columnmerge.wav", L"audio\\trouble.wav", L"audio\\welldone.wav",
        L"audio\\gameover.wav", L"audio\\starttrouble.wav"}) {
    SoundEffect effect;
    LoadEffect(&effect, ModulePath(name));
    EXPECT_TRUE(effect.Loaded()) << static_cast<char>(name[6]);
  }
  EXPECT_FALSE(TheErrorState().errorActive);
}

}  // namespace
