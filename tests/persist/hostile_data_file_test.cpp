// "Tessarock.dat" as something hostile left it: pipes, devices, huge and unreadable files, empty and
// random ones. The load ends at once in bounded memory, and a file it could not read is never written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "game/game_core.h"
#include "persist/settings_store.h"
#include "tests/persist/settings_fixture.h"
#include "tests/support/bounded_run.h"

namespace {

namespace fs = std::filesystem;

// What a file at the path is, without ever opening it: kind, size and change time (and the
// link's target), so "untouched" can be checked for pipes and devices too.
std::string Fingerprint(const std::string& path) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0) {
    return "missing";
  }
  std::string text = std::to_string(info.st_mode) + "/" + std::to_string(info.st_size) + "/" +
                     std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  if (S_ISLNK(info.st_mode)) {
    text += " -> " + fs::read_symlink(path).string();
  }
  return text;
}

struct HostileCase {
  const char* what;
  std::function<void(const std::string& path, host::HeadlessHost& device)> make;
  bool leftAlone;         // there, but unreadable: never written over
  int32_t expectedHigh1;  // 100 is the default table
};

class HostileDataFileTest : public SettingsFixture {
 protected:
  std::string DataPath() const { return folder_.File("Tessarock.dat"); }
};

TEST_F(HostileDataFileTest, EveryKindOfFileLoadsAtOnceInLittleMemoryAndAnUnreadOneIsNeverWritten) {
  const auto writeText = [](const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  const std::vector<HostileCase> cases = {
      {"a FIFO", [](const std::string& p, host::HeadlessHost&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true, 100},
      {"a link to /dev/zero", [](const std::string& p, host::HeadlessHost&) { fs::create_symlink("/dev/zero", p); },
       true, 100},
      {"a link to /dev/urandom",
       [](const std::string& p, host::HeadlessHost&) { fs::create_symlink("/dev/urandom", p); }, true, 100},
      {"a folder", [](const std::string& p, host::HeadlessHost&) { fs::create_directory(p); }, true, 100},
      // In a folder others can write, another user points the name at the player's own file: the
      // game must neither show its keys nor save them beside the link.
      {"another user's link to the player's file",
       [&](const std::string& p, host::HeadlessHost&) {
         writeText(p + ".secret", "high1 = 5000\nsecret = do not copy\n");
         fs::create_symlink(p + ".secret", p);
         if (geteuid() == 0) {
           ASSERT_EQ(lchown(p.c_str(), 54321, 54321), 0);
         }
       },
       geteuid() == 0, geteuid() == 0 ? 100 : 5000},
      {"a file whose reads fail",
       [&](const std::string& p, host::HeadlessHost& device) {
         writeText(p, "high1 = 5000\nname1 = ALICE\n");
         device.InjectReadError(p, EIO);
       },
       true, 100},
      {"200 MB of zero bytes (sparse)",
       [](const std::string& p, host::HeadlessHost&) {
         std::FILE* f = std::fopen(p.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         ASSERT_EQ(ftruncate(fileno(f), 200L << 20), 0);
         std::fclose(f);
       },
       false, 100},
      {"a million one-character lines",
       [&](const std::string& p, host::HeadlessHost&) {
         std::string text;
         for (int i = 0; i < 1000000; ++i) {
           text += "x\n";
         }
         writeText(p, text);
       },
       false, 100},
      {"a million x=1 lines",
       [&](const std::string& p, host::HeadlessHost&) {
         writeText(p, [] {
           std::string text;
           for (int i = 0; i < 1000000; ++i) {
             text += "x=1\n";
           }
           return text;
         }());
       },
       false, 100},
      {"an empty file", [&](const std::string& p, host::HeadlessHost&) { writeText(p, ""); }, false, 100},
      {"random bytes",
       [&](const std::string& p, host::HeadlessHost&) {
         std::mt19937 random(7);
         std::string text(65536, '\0');
         for (char& c : text) {
           c = static_cast<char>(random());
         }
         writeText(p, text);
       },
       false, 100},
      {"our keys, then 3 MB more",
       [&](const std::string& p, host::HeadlessHost&) {
         writeText(p, "high1 = 5000\nname1 = ALICE\n" + std::string(3 << 20, 'y'));
       },
       false, 5000},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(DataPath());
    c.make(DataPath(), device_);
    const std::string before = Fingerprint(DataPath());

    const test_support::BoundedResult run = test_support::RunBounded(
        [&] {
          SettingsRecord record;
          SettingsStore store(GameCore::SuspendRules());
          store.Load(record);
          const std::string afterLoad = Fingerprint(DataPath());
          const bool saved = store.Save(record);
          return std::to_string(store.LeftAlone()) + " " + std::to_string(record.highScores[0]) + " " +
                 std::to_string(saved) + " " + std::to_string(afterLoad == before) + " " +
                 std::to_string(device_.Notices().size());
        },
        10);
    ASSERT_TRUE(run.finished) << "still loading after " << run.seconds << " s";
    EXPECT_LT(run.seconds, 5.0);
    // The old loader took gigabytes here; a megabyte read and at most 4096 small entries now.
    EXPECT_LT(run.memoryGrowthKb, 48 * 1024);
    const std::string leftAlone = c.leftAlone ? "1" : "0";
    const std::string saved = c.leftAlone ? "0" : "1";
    const std::string told = c.leftAlone ? "1" : "0";
    EXPECT_EQ(run.report, leftAlone + " " + std::to_string(c.expectedHigh1) + " " + saved + " 1 " + told);
    if (c.leftAlone) {
      EXPECT_EQ(Fingerprint(DataPath()), before) << "a file that could not be read was written";
    } else {
      // Replaced by a whole file of the game's own, which reads back as it was written.
      EXPECT_LT(fs::file_size(DataPath()), 20000u);
      SettingsRecord again;
      EXPECT_EQ(ReadSettingsFile(again, GameCore::SuspendRules()).state, SettingsLoad::kRead);
      EXPECT_EQ(again.highScores[0], c.expectedHigh1);
    }
    device_.InjectReadError(DataPath(), 0);
  }
}

TEST_F(HostileDataFileTest, AFileWithoutOneOfTheGamesKeysGivesTheDesignedDefaultsNotABlankTable) {
  for (const char* text : {"", "\n\n", "# only a comment\n", "colour = blue\nx=1\n", "\x01\x02=\x03\n"}) {
    SCOPED_TRACE(text);
    WriteDataFile(text);
    SettingsRecord record;
    record.musicOn = false;
    EXPECT_EQ(ReadSettingsFile(record, GameCore::SuspendRules()).state, SettingsLoad::kNoFile);
    EXPECT_TRUE(record.musicOn);
    EXPECT_TRUE(record.soundEffectsOn);
    EXPECT_STREQ(record.highScoreNames[0], L"VELTA");
    EXPECT_EQ(record.highScores[9], 10);
  }
  // One key of ours is enough for the file to count; what it lacks reads as designed.
  WriteDataFile("music = 1\n");
  SettingsRecord record;
  EXPECT_EQ(ReadSettingsFile(record, GameCore::SuspendRules()).state, SettingsLoad::kRead);
  EXPECT_FALSE(record.soundEffectsOn);
  EXPECT_EQ(record.highScores[0], 0);
}

TEST_F(HostileDataFileTest, AnUnreadableFileIsToldOnceAndReadAgainOnceItCanBe) {
  WriteDataFile("high1 = 5000\nname1 = ALICE\n");
  device_.InjectReadError(DataPath(), EACCES);
  SettingsRecord record;
  SettingsStore store(GameCore::SuspendRules());
  store.Load(record);
  store.Load(record);
  EXPECT_TRUE(store.LeftAlone());
  EXPECT_EQ(record.highScores[0], 100);
  ASSERT_EQ(device_.Notices().size(), 1u);
  EXPECT_NE(device_.Notices()[0].find(L"Permission denied"), std::wstring::npos) << device_.Notices()[0];
  EXPECT_NE(device_.Notices()[0].find(L"Tessarock.dat"), std::wstring::npos);
  EXPECT_FALSE(store.Save(record));
  EXPECT_EQ(DataFile(), "high1 = 5000\nname1 = ALICE\n");

  // Readable again (nothing was changed in memory since): the file is what counts.
  device_.InjectReadError(DataPath(), 0);
  SettingsStore later(GameCore::SuspendRules());
  later.Load(record);
  EXPECT_FALSE(later.LeftAlone());
  EXPECT_EQ(record.highScores[0], 5000);
}

}  // namespace
