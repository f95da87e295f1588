// Where "Tessarock.dat" lives: the game folder when it takes files, else the player's own folder
// (starting from the game folder's file), else nowhere, said once.
#include "persist/save_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "game/game_core.h"
#include "persist/settings_file.h"
#include "platform/host/headless/headless_host.h"
#include "tests/persist/temp_folder.h"

namespace {

// Loads and saves settings on a headless device whose folders are writable or not as the test
// says, then checks which folder was chosen, which files changed and what notices were given.
// StartDevice must come before any load or save: it lays out the folders, puts the device in place
// and forgets the earlier choice. That choice outlives a single call and is shared by the whole
// process, so the fixture also resets it at the end. The rest follows from the files: each test
// writes a game file or leaves it out and reads back both places.
class SaveLocationTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the choice is forgotten while the device is
  // still there.
  ~SaveLocationTest() override { ResetSaveLocationForTests(); }

  // A device whose game folder and player folder take files only when the test says so; the
  // player folder lies two levels down, so its making is tried too.
  void StartDevice(bool gameWritable, bool playerWritable, bool hasPlayerFolder = true) {
    playerFolder_ = folder_.Path() + "/home/.local/share/tessarock";
    // Only the game folder is made here. The player's folder is left out so that a test can tell
    // whether the code under test made it.
    std::filesystem::create_directories(folder_.Path() + "/game");
    host::HeadlessConfig config;
    config.executableFolder = folder_.Path() + "/game";
    config.playerDataFolder = hasPlayerFolder ? playerFolder_ : std::string();
    const std::string game = config.executableFolder;
    // The game path is captured by value because config ends with this call while the device keeps
    // asking later. Writability is an answer and not a file permission, so the outcome is the same
    // when the tests run as root. Any folder but the game's gets the player's answer.
    config.folderWritable = [game, gameWritable, playerWritable, this](const std::string& folder) {
      asked_.insert(folder);
      return folder == game ? gameWritable : playerWritable;
    };
    device_ = std::make_unique<host::HeadlessHost>(config);
    scoped_ = std::make_unique<host::ScopedHost>(*device_);
    // Without this a folder chosen under an earlier device would still be in force for the new
    // one.
    ResetSaveLocationForTests();
  }

  std::string GameFile() const { return folder_.Path() + "/game/Tessarock.dat"; }
  std::string PlayerFile() const { return playerFolder_ + "/Tessarock.dat"; }
  void WriteGameFile(const std::string& text) const { folder_.Write("game/Tessarock.dat", text); }
  // A file that cannot be opened reads as an empty string, so the tests check for a missing file
  // with exists instead.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempFolder folder_;
  std::string playerFolder_;
  std::set<std::string> asked_;
  std::unique_ptr<host::HeadlessHost> device_;
  std::unique_ptr<host::ScopedHost> scoped_;
};

TEST_F(SaveLocationTest, AWritableGameFolderKeepsTheFileBesideTheExecutable) {
  StartDevice(true, true);
  WriteGameFile("name1 = ANNA\n");
  SettingsRecord record;
  ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
  EXPECT_STREQ(record.highScoreNames[0], L"ANNA");
  // The array counts from 0 and the keys in the file from 1, so this score is saved as high1.
  record.highScores[0] = 555;
  ASSERT_TRUE(SaveSettings(record));
  EXPECT_EQ(ChosenSaveFolder(), SaveFolder::Game);
  EXPECT_NE(Read(GameFile()).find("high1 = 555"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(playerFolder_)) << "the player's folder is not made when not needed";
  EXPECT_TRUE(device_->Notices().empty());
}

TEST_F(SaveLocationTest, AReadOnlyGameFolderSavesInThePlayersFolderStartingFromTheGameFoldersFile) {
  StartDevice(false, true);
  WriteGameFile("name1 = ANNA\nhigh1 = 300\n");
  SettingsRecord record;
  ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
  EXPECT_STREQ(record.highScoreNames[0], L"ANNA") << "the earlier file is the starting point";
  EXPECT_EQ(ChosenSaveFolder(), SaveFolder::Player);
  // Nothing has been saved yet at this point: choosing the folder is enough to make it.
  EXPECT_TRUE(std::filesystem::is_directory(playerFolder_)) << "the folder and its parents are made";

  record.highScores[0] = 900;
  ASSERT_TRUE(SaveSettings(record));
  EXPECT_NE(Read(PlayerFile()).find("high1 = 900"), std::string::npos);
  EXPECT_EQ(Read(GameFile()), "name1 = ANNA\nhigh1 = 300\n") << "the game folder's file is never written";

  // From the first save on, the player's file is the one read.
  WriteGameFile("name1 = OTTO\nhigh1 = 1\n");
  // The game folder's file now says OTTO and 1, so ANNA and 900 in a fresh record can only come
  // from the player's file.
  SettingsRecord again;
  ASSERT_TRUE(LoadSettings(again, GameCore::SuspendRules()));
  EXPECT_STREQ(again.highScoreNames[0], L"ANNA");
  EXPECT_EQ(again.highScores[0], 900);
  EXPECT_TRUE(device_->Notices().empty());
}

TEST_F(SaveLocationTest, AnInstalledCopySavesInThePlayersFolderEvenWhereItsFolderCouldBeWritten) {
  StartDevice(true, true);  // as for the administrator
  // The empty marker beside the executable overrules a writable game folder. It has to be there
  // before the first load, since the folder is chosen then.
  folder_.Write("game/tessarock.installed", "");
  WriteGameFile("name1 = ANNA\n");
  SettingsRecord record;
  ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
  EXPECT_STREQ(record.highScoreNames[0], L"ANNA");
  ASSERT_TRUE(SaveSettings(record));
  EXPECT_EQ(ChosenSaveFolder(), SaveFolder::Player);
  EXPECT_TRUE(std::filesystem::exists(PlayerFile()));
  EXPECT_EQ(Read(GameFile()), "name1 = ANNA\n");
}

TEST_F(SaveLocationTest, AReadOnlyGameFolderWithoutAFileStartsFromTheDefaultsInThePlayersFolder) {
  StartDevice(false, true);
  SettingsRecord record;
  // False means that no file was found, yet the record is filled: the first name is the default
  // one, VELTA.
  EXPECT_FALSE(LoadSettings(record, GameCore::SuspendRules()));
  EXPECT_STREQ(record.highScoreNames[0], L"VELTA");
  record.musicOn = false;
  ASSERT_TRUE(SaveSettings(record));
  EXPECT_NE(Read(PlayerFile()).find("music = 0"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(GameFile()));
}

TEST_F(SaveLocationTest, NeitherFolderWritableIsSaidOnceAndThePlayGoesOnFromTheGameFoldersFile) {
  StartDevice(false, false);
  WriteGameFile("name1 = ANNA\n");
  SettingsRecord record;
  ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
  EXPECT_STREQ(record.highScoreNames[0], L"ANNA");
  EXPECT_EQ(ChosenSaveFolder(), SaveFolder::None);
  // Two failed saves and another load follow the first load, so a notice given on each attempt
  // would bring the count below above 1.
  EXPECT_FALSE(SaveSettings(record));
  EXPECT_FALSE(SaveSettings(record));
  ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
  ASSERT_EQ(device_->Notices().size(), 1u) << "said once, not at every save";
  const std::wstring& said = device_->Notices()[0];
  EXPECT_NE(said.find(L"cannot save"), std::wstring::npos) << std::string(said.begin(), said.end());
  EXPECT_NE(said.find(L"/game"), std::wstring::npos) << "names the folders in the system's form";
  EXPECT_NE(said.find(L"tessarock"), std::wstring::npos);
}

TEST_F(SaveLocationTest, ADeviceWithoutAPlayersFolderAndAReadOnlyGameFolderCannotSave) {
  // The player's side would answer that it is writable, so the result comes only from there being
  // no such folder.
  StartDevice(false, true, false);
  SettingsRecord record;
  LoadSettings(record, GameCore::SuspendRules());
  EXPECT_EQ(ChosenSaveFolder(), SaveFolder::None);
  ASSERT_EQ(device_->Notices().size(), 1u);
  const std::wstring& said = device_->Notices()[0];
  EXPECT_EQ(said.find(L"neither"), std::wstring::npos) << "no \"neither\" without its \"nor\"";
  EXPECT_NE(said.find(L"takes no new files, and there is no folder of the player's"), std::wstring::npos);
}

// One writer per folder: the chosen folder is claimed with a lock beside its data file, and while
// another copy holds it this one reads as before but writes nothing there.
TEST_F(SaveLocationTest, TheChosenFolderIsClaimedAndOneAnotherCopyHoldsIsNeverWritten) {
  for (const bool gameWritable : {true, false}) {
    SCOPED_TRACE(gameWritable ? "the game folder" : "the player's folder");
    // StartDevice replaces device_ first, which destroys the old device. On the second pass the
    // old scope would still refer to it, so the scope is ended here.
    scoped_.reset();
    StartDevice(gameWritable, true);
    WriteGameFile("name1 = ANNA\n");
    const std::string dataFile = gameWritable ? GameFile() : PlayerFile();
    SettingsRecord record;
    ASSERT_TRUE(LoadSettings(record, GameCore::SuspendRules()));
    // The lock lies in the same folder as the data file in use, so the claim follows the choice:
    // the game folder on the first pass, the player's on the second.
    EXPECT_EQ(device_->ClaimedSaveFolder(), std::filesystem::path(dataFile).parent_path() / "Tessarock.lock");
    // From here the device reports the folder as not held by this copy. The answer turns to None
    // although the folder was chosen during the load, so the claim still counts after the choice.
    device_->SetSaveFolderHeld(false);
    EXPECT_EQ(ChosenSaveFolder(), SaveFolder::None);
    EXPECT_FALSE(SaveSettings(record));
    EXPECT_EQ(Read(GameFile()), "name1 = ANNA\n");
    // This holds on the first pass too: when the game folder is held by another copy, the save
    // does not move over to the player's folder.
    EXPECT_FALSE(std::filesystem::exists(PlayerFile()));
    EXPECT_TRUE(device_->Notices().empty()) << "the device says why it gives way, once";
    std::filesystem::remove_all(playerFolder_);
  }
}

TEST_F(SaveLocationTest, TheChoiceIsMadeOnceARun) {
  StartDevice(true, true);
  SettingsRecord record;
  LoadSettings(record, GameCore::SuspendRules());
  SaveSettings(record);
  LoadSettings(record, GameCore::SuspendRules());
  SaveSettings(record);
  // The set keeps each folder once however often it is asked about, so a size of 1 means that the
  // player's folder, writable here as well, was never considered.
  EXPECT_EQ(asked_.size(), 1u) << "only the game folder was ever tried";
}

}  // namespace
