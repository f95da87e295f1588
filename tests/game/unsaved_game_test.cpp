// A game suspended while "Tessarock.dat" cannot be written, or could not be read: CONTINUE brings
// back the game just suspended, not an older one from the file, and the player is told once.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

// A file holding an older suspended game: score 111 on a field with one block.
std::string OlderSuspendedGame() {
  std::string grid;
  for (int k = 0; k < 225; ++k) {
    grid += (k == 224 ? "2" : "-1");
    grid += k + 1 < 225 ? "," : "";
  }
  return "level = 0\naudio = 1\nmusic = 1\ncontinue = 0\nhigh1 = 4000\nname1 = ALICE\nisgamesaved = 1\n"
         "savescore = 111\nsavestate = 1\nsavegrid = " +
         grid +
         "\nsavenewblocks = 0,\nsavestateindex = 0\nsavenextlineindex = 0\nsavelines = 2\nsavenextlinetimeout = "
         "100000\n"
         "saveintrouble = 0\n";
}

class UnsavedGameTest : public GameFixture {
 protected:
  // A game at score 500 with a row of blocks, suspended as YES suspends it.
  void PlayAndSuspend() {
    menus_->StartGame(0);
    ManagerFrame();
    EmptyPlayingField();
    PutRows({"123123123123123"});
    core().score = 500;
    game().SuspendGame();
  }
  void ExpectTheGameJustSuspendedOnContinue() {
    EXPECT_TRUE(menus_->dataFile.Unsaved());
    menus_->ContinueGame(settings().continueLevel);
    EXPECT_EQ(core().score, 500);
    EXPECT_EQ(core().fieldBlocks.size(), 15u);
    EXPECT_EQ(Cell(0, 14), 1);
  }
};

TEST_F(UnsavedGameTest, ASaveThatFailsKeepsTheSuspendedGameForContinueAndIsToldOnce) {
  struct Case {
    const char* what;
    bool fullDisk;  // the disk fills up part way through the new file; else it cannot be made
    const wchar_t* reason;
  };
  const auto onlyTheDataFile = [this] {
    size_t names = 0;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      names += entry.path().filename().string().starts_with("Tessarock.dat") ? 1 : 0;
    }
    return names == 1;
  };
  for (const Case& c : {Case{"the folder takes no new file (a read-only mount)", false, L"Read-only file system"},
                        Case{"the disk is full part way through the new file", true, L"No space left on device"}}) {
    SCOPED_TRACE(c.what);
    folder_.WriteDataFile(OlderSuspendedGame());
    const std::string older = folder_.ReadDataFile();
    menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
    const size_t toldBefore = device_.Notices().size();
    LoadAndStart();
    ASSERT_EQ(settings().savedScore, 111);
    device_.InjectWriteError(folder_.DataFile().string(), c.fullDisk ? ENOSPC : EROFS, c.fullDisk ? 40 : 0);

    PlayAndSuspend();
    ASSERT_EQ(device_.Notices().size(), toldBefore + 1);
    const std::wstring& told = device_.Notices().back();
    EXPECT_NE(told.find(L"could not save"), std::wstring::npos) << told;
    EXPECT_NE(told.find(c.reason), std::wstring::npos) << told;
    EXPECT_FALSE(menus_->SaveSettings());
    menus_->SetSoundEffects(false);
    EXPECT_EQ(device_.Notices().size(), toldBefore + 1) << "told once, not at every save";
    ExpectTheGameJustSuspendedOnContinue();
    EXPECT_EQ(folder_.ReadDataFile(), older) << "the old file stays whole";
    EXPECT_TRUE(onlyTheDataFile()) << "the part written is taken away";

    // Once the disk takes writes again the next save writes the game kept in memory.
    device_.InjectWriteError(folder_.DataFile().string(), 0);
    game().SuspendGame();
    EXPECT_FALSE(menus_->dataFile.Unsaved());
    EXPECT_EQ(folder_.ReadDataKeys().at("savescore"), "500");
    EXPECT_EQ(folder_.ReadDataKeys().at("audio"), "0");
  }
}

TEST_F(UnsavedGameTest, AFileThatCouldNotBeReadIsNeverWrittenAndContinueStillWorks) {
  struct Case {
    const char* what;
    bool folder;  // a folder named Tessarock.dat; otherwise a real file whose reads fail
  };
  for (const Case& c : {Case{"a folder named Tessarock.dat", true}, Case{"a read error", false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_.DataFile());
    if (c.folder) {
      fs::create_directory(folder_.DataFile());
    } else {
      folder_.WriteDataFile(OlderSuspendedGame());
      device_.InjectReadError(folder_.DataFile().string(), EIO);
    }
    menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
    const size_t toldBefore = device_.Notices().size();
    LoadAndStart();
    EXPECT_TRUE(menus_->dataFile.LeftAlone());
    EXPECT_STREQ(settings().highScoreNames[0], L"VELTA");
    ASSERT_EQ(device_.Notices().size(), toldBefore + 1);
    EXPECT_NE(device_.Notices().back().find(L"left as it is"), std::wstring::npos) << device_.Notices().back();

    PlayAndSuspend();
    menus_->SetMusic(false);
    EXPECT_EQ(device_.Notices().size(), toldBefore + 1);
    ExpectTheGameJustSuspendedOnContinue();
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(folder_.DataFile()));
    } else {
      device_.InjectReadError(folder_.DataFile().string(), 0);
      EXPECT_EQ(folder_.ReadDataFile(), OlderSuspendedGame()) << "the real scores were written over";
    }
  }
}

}  // namespace
}  // namespace game_test
