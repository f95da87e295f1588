// SaveSettings survives the process being killed at any moment: the file is always one whole save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "game/game_core.h"
#include "persist/settings_file.h"
#include "tests/persist/settings_fixture.h"

namespace {

class SettingsFileCrashTest : public SettingsFixture {};

// Two records whose files differ in length and in every suspended-game line.
SettingsRecord Quiet() {
  SettingsRecord r;
  LoadSettings(r, GameCore::SuspendRules());
  return r;
}

SettingsRecord Suspended() {
  SettingsRecord r = Quiet();
  r.level = 3;
  r.continueLevel = 3;
  r.musicOn = false;
  r.gameSaved = true;
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    r.savedGrid[k] = k % 5 - 1;
  }
  r.savedNewBlocks = L"2,0,0,0,0,0,3,0,0,0,0,0,0,";
  r.savedScore = 123456;
  r.savedLines = 7;
  r.savedNextLineTimeout = 7;
  return r;
}

TEST_F(SettingsFileCrashTest, KilledWhileSavingLeavesOneWholeFile) {
  const SettingsRecord quiet = Quiet();
  const SettingsRecord suspended = Suspended();
  ASSERT_TRUE(SaveSettings(suspended));
  const std::string suspendedBytes = DataFile();
  ASSERT_TRUE(SaveSettings(quiet));
  const std::string quietBytes = DataFile();
  ASSERT_NE(quietBytes.size(), suspendedBytes.size());

  constexpr int kKills = 300;
  std::mt19937 random(6);
  std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
  int whole = 0;
  int quietSeen = 0;
  int suspendedSeen = 0;
  int killedMidSave = 0;  // a new file was left beside the old one
  bool suspendedFile = false;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The first save always changes the file, so even a slow disk shows old and new content.
      const bool startQuiet = suspendedFile;
      for (;;) {
        SaveSettings(startQuiet ? quiet : suspended);
        SaveSettings(startQuiet ? suspended : quiet);
      }
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const std::string bytes = DataFile();
    killedMidSave += folder_.Exists("Tessarock.dat.tmp") ? 1 : 0;
    const bool isQuiet = bytes == quietBytes;
    const bool isSuspended = bytes == suspendedBytes;
    ASSERT_TRUE(isQuiet || isSuspended) << "kill " << kill << " left " << bytes.size() << " bytes";
    SettingsRecord loaded;
    ASSERT_TRUE(LoadSettings(loaded, GameCore::SuspendRules()));
    ASSERT_EQ(loaded.gameSaved, isSuspended);
    ASSERT_EQ(loaded.savedScore, isSuspended ? suspended.savedScore : 0);
    ++whole;
    suspendedFile = isSuspended;
    quietSeen += isQuiet ? 1 : 0;
    suspendedSeen += isSuspended ? 1 : 0;
  }
  // Both contents turned up, so the kills fell among the child's saves rather than before them.
  EXPECT_GT(quietSeen, 0);
  EXPECT_GT(suspendedSeen, 0);
  std::printf("kills tried %d, files found whole %d (old or new: %d quiet, %d suspended), killed mid-save %d\n", kKills,
              whole, quietSeen, suspendedSeen, killedMidSave);
  RecordProperty("kills", kKills);
  RecordProperty("whole", whole);
  RecordProperty("killed_mid_save", killedMidSave);
}

}  // namespace
