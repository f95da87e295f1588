// "Tessarock.replays": the kept replays across a restart, a damaged file keeping what can be read, and hostile files
// (pipes, devices, folders, failing reads, huge ones) loaded at once and never written over when they cannot be read.
#include "persist/replay_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/persist/settings_fixture.h"
#include "tests/support/bounded_run.h"

namespace {

namespace fs = std::filesystem;

ReplayRecord Game(int32_t score, uint32_t day = 0) {
  ReplayRecord r;
  r.gameVersion = "1.0.0";
  r.seed = 0x1234u + static_cast<uint64_t>(score);
  r.day = day;
  r.frames = 2400;
  r.finished = true;
  r.finalScore = score;
  r.fieldHash = 0xABCDEFull * static_cast<uint64_t>(score);
  r.actions = {{100, ReplayAction::Hit, 3, 14}, {900, ReplayAction::Mute, 0, 0}, {1500, ReplayAction::Hit, 7, 12}};
  return r;
}

ReplayStoreRecord ThreeKinds() {
  ReplayStoreRecord store;
  store.best = {{L"ALICE", 5000, Game(5000)}, {L"Pé0", 800, Game(800)}};
  store.todayBest = Game(1200, 20261221);
  ReplayRecord sofar = Game(300);
  sofar.finished = false;
  store.suspended = SuspendedReplay{sofar, 77, 88, 99};
  return store;
}

class ReplayStoreTest : public SettingsFixture {
 protected:
  std::string StorePath() const { return folder_.File("Tessarock.replays"); }
};

TEST_F(ReplayStoreTest, WhatIsSavedIsLoadedAgainWholeAndNoTemporaryFileStays) {
  {
    ReplayStore store;
    store.Load();
    store.Record() = ThreeKinds();
    ASSERT_TRUE(store.Save());
  }
  ReplayStore again;
  again.Load();
  EXPECT_EQ(again.Record(), ThreeKinds());
  EXPECT_TRUE(device_.Notices().empty());
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_.Path())) {
    EXPECT_EQ(entry.path().filename(), "Tessarock.replays") << "left behind";
  }
}

// Each entry stands alone: one that is damaged, or the file's end cut off, loses that entry only,
// and the next save writes back what was kept, whole.
TEST_F(ReplayStoreTest, ADamagedFileKeepsEveryEntryThatCanBeReadAndSavesThemBackWhole) {
  const std::string whole = EncodeReplayStore(ThreeKinds());
  // The second entry (Pé0's) starts after the mark, the format and the first entry.
  const size_t second = 5 + 5 + static_cast<size_t>(static_cast<uint8_t>(whole[6])) +
                        (static_cast<size_t>(static_cast<uint8_t>(whole[7])) << 8);
  struct Case {
    const char* what;
    std::string bytes;
    size_t bestKept;
    bool todayKept;
    bool suspendedKept;
  };
  std::string brokenReplay = whole;
  brokenReplay[second + 5 + 1 + 4 + 4] = '\x7f';  // inside Pé0's replay: past its name and score
  std::string unknownKind = whole;
  unknownKind[second] = '\x09';
  const Case cases[] = {
      {"a replay's bytes broken", brokenReplay, 1, true, true},
      {"an entry of a kind not known", unknownKind, 1, true, true},
      {"cut in the last entry", whole.substr(0, whole.size() - 3), 2, true, false},
      {"a length past the end", whole + std::string("\x01\xff\xff\xff\x00", 5), 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("Tessarock.replays", c.bytes);
    const size_t told = device_.Notices().size();
    ReplayStore store;
    store.Load();
    ASSERT_EQ(device_.Notices().size(), told + 1) << "told once";
    EXPECT_NE(device_.Notices().back().find(L"is damaged"), std::wstring::npos);
    EXPECT_EQ(store.Record().best.size(), c.bestKept);
    EXPECT_EQ(store.Record().best[0], ThreeKinds().best[0]);
    EXPECT_EQ(store.Record().todayBest.has_value(), c.todayKept);
    EXPECT_EQ(store.Record().suspended.has_value(), c.suspendedKept);
    ASSERT_TRUE(store.Save());
    ReplayStoreRecord back;
    EXPECT_TRUE(DecodeReplayStore(folder_.Read("Tessarock.replays"), back)) << "written back whole";
    EXPECT_EQ(back, store.Record());
  }
}

TEST_F(ReplayStoreTest, AHostileFileLoadsAtOnceInLittleMemoryAndOneThatCannotBeReadIsNeverWritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool leftAlone;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, true},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, true},
      // In a folder others can write, another user points the name at a file of the player's: the
      // game must neither read it as its own nor write through the link.
      {"another user's link to the player's file",
       [this](const std::string& p) {
         folder_.Write("elsewhere", EncodeReplayStore(ThreeKinds()));
         fs::create_symlink(folder_.File("elsewhere"), p);
         if (geteuid() == 0) {
           ASSERT_EQ(lchown(p.c_str(), 54321, 54321), 0);
         }
       },
       geteuid() == 0},
      {"a file whose reads fail",
       [this](const std::string& p) {
         folder_.Write("Tessarock.replays", EncodeReplayStore(ThreeKinds()));
         device_.InjectReadError(p, EIO);
       },
       true},
      {"200 MB of zero bytes (sparse)",
       [](const std::string& p) {
         std::FILE* f = std::fopen(p.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         ASSERT_EQ(ftruncate(fileno(f), 200L << 20), 0);
         std::fclose(f);
       },
       false},
      {"a picture", [this](const std::string&) { folder_.Write("Tessarock.replays", "\x89PNG\r\n\x1a\n..."); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(StorePath());
    c.make(StorePath());
    struct stat before = {};
    ASSERT_EQ(lstat(StorePath().c_str(), &before), 0);
    const test_support::BoundedResult run = test_support::RunBounded(
        [] {
          ReplayStore store;
          store.Load();
          const size_t read = store.Record().best.size();
          store.Record().todayBest = Game(1200, 20261221);
          return std::to_string(read) + " " + std::to_string(store.Save());
        },
        10);
    ASSERT_TRUE(run.finished) << "still loading after " << run.seconds << " s";
    EXPECT_LT(run.memoryGrowthKb, 48 * 1024);
    // Nothing there is taken for the player's replays, but the player's own file through their own link.
    const bool ownLink = fs::is_symlink(StorePath()) && !c.leftAlone;
    EXPECT_EQ(run.report, std::string(ownLink ? "2" : "0") + (c.leftAlone ? " 0" : " 1"));
    struct stat after = {};
    ASSERT_EQ(lstat(StorePath().c_str(), &after), 0);
    if (c.leftAlone) {
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino) << "a file that could not be read was written over";
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    } else {
      // Replaced by a file of the game's own.
      ReplayStoreRecord back;
      EXPECT_TRUE(DecodeReplayStore(folder_.Read("Tessarock.replays"), back));
      EXPECT_EQ(back.todayBest, Game(1200, 20261221));
    }
    device_.InjectReadError(StorePath(), 0);
  }
}

}  // namespace
