// Writes no planted link or file can turn elsewhere, and the rule for a player's own linked file.
#include "platform/host/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/desktop/desktop_choices.h"
#include "platform/host/file_read.h"
#include "platform/host/own_file.h"

namespace {

namespace fs = std::filesystem;

// A uid no one on the machine has: "another local user" for files the test makes as root.
constexpr uid_t kOtherUser = 54321;

class FileWriteTest : public ::testing::Test {
 protected:
  FileWriteTest() {
    char name[] = "/tmp/tessarock-write-XXXXXX";
    if (mkdtemp(name) != nullptr) {
      folder_ = name;
    }
  }
  ~FileWriteTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Only what the test itself made is there: no temporary file left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool Root() { return ::geteuid() == 0; }

  std::string folder_;
};

TEST_F(FileWriteTest, APlantedLinkUnderTheOldTemporaryNameLeavesItsTargetByteForByte) {
  const std::string victim = File("victim");
  Write(victim, "the victim's own bytes\n");
  for (const char* saved : {"Tessarock.dat", "desktop.conf"}) {
    SCOPED_TRACE(saved);
    fs::create_symlink(victim, File(std::string(saved) + ".tmp"));
    ASSERT_EQ(host::ReplaceFileWhole(File(saved), "level = 3\n"), 0);
    EXPECT_EQ(Read(victim), "the victim's own bytes\n");
    EXPECT_EQ(Read(File(saved)), "level = 3\n");
    EXPECT_TRUE(fs::is_symlink(File(std::string(saved) + ".tmp")));
  }
  // The desktop's choices go the same way, through their own save.
  std::string error;
  host::DesktopChoices choices;
  choices.scale = 2;
  ASSERT_TRUE(host::SaveDesktopChoices(folder_, choices, error)) << error;
  EXPECT_EQ(Read(victim), "the victim's own bytes\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tessarock.dat", "Tessarock.dat.tmp", "desktop.conf", "desktop.conf.tmp",
                                               "victim"}));
}

TEST_F(FileWriteTest, AFailedReplacementLeavesTheOldFileAndNoNewOne) {
  Write(File("Tessarock.dat"), "old\n");
  EXPECT_EQ(host::ReplaceFileWhole(File("Tessarock.dat"), std::string(5000, 'x'), host::DiskRoom{100, ENOSPC}), ENOSPC);
  EXPECT_EQ(Read(File("Tessarock.dat")), "old\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"Tessarock.dat"});
}

// A save killed between making its new file and renaming it leaves that file behind under its unique
// name; the next save of the same file takes such left-overs away, and nothing else.
TEST_F(FileWriteTest, TheNextSaveTakesAwayTheNewFilesAKilledSaveLeftAndNothingElse) {
  const std::string victim = File("victim");
  Write(victim, "the victim's own bytes\n");
  const auto aged = [](const std::string& path) {
    const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << path;
  };
  const auto file = [&](const std::string& path) {
    Write(path, "a save's first part");
    aged(path);
  };
  int held = -1;
  struct Entry {
    const char* name;
    std::function<void(const std::string&)> make;
    bool removed;
  };
  std::vector<Entry> entries = {
      {"Tessarock.dat.0123abcd4567.tmp", file, true},
      {"Tessarock.dat.fedcba987654.tmp", file, true},
      // Just made: perhaps by a save of another process that has not locked it yet.
      {"Tessarock.dat.89abcdef0123.tmp", [&](const std::string& p) { Write(p, "just made"); }, false},
      // Old, but a save that runs still holds it.
      {"Tessarock.dat.0123abcd4568.tmp",
       [&](const std::string& p) {
         file(p);
         held = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(flock(held, LOCK_EX), 0);
       },
       false},
      {"Tessarock.dat.0123abcd4569.tmp",
       [&](const std::string& p) {
         fs::create_symlink(victim, p);
         aged(p);
       },
       false},
      {"Tessarock.dat.0123abcd456a.tmp",
       [&](const std::string& p) {
         fs::create_directory(p);
         aged(p);
       },
       false},
      {"desktop.conf.0123abcd4567.tmp", file, false},
      {"Tessarock.dat.0123ABCD4567.tmp", file, false},
      {"Tessarock.dat.0123abcd456.tmp", file, false},
      {"Tessarock.dat.tmp", file, false},
      {"Tessarock.dat.0123abcd4567.tmp.keep", file, false},
      {"xTessarock.dat.0123abcd4567.tmp", file, false},
  };
  if (Root()) {
    entries.push_back({"Tessarock.dat.0123abcd456b.tmp",
                       [&](const std::string& p) {
                         file(p);
                         ASSERT_EQ(lchown(p.c_str(), kOtherUser, kOtherUser), 0);
                       },
                       false});
  }
  for (const Entry& entry : entries) {
    entry.make(File(entry.name));
  }
  Write(File("Tessarock.dat"), "level = 1\n");
  ASSERT_EQ(host::ReplaceFileWhole(File("Tessarock.dat"), "level = 3\n"), 0);
  EXPECT_EQ(Read(File("Tessarock.dat")), "level = 3\n");
  EXPECT_EQ(Read(victim), "the victim's own bytes\n");
  for (const Entry& entry : entries) {
    EXPECT_EQ(fs::exists(fs::symlink_status(File(entry.name))), !entry.removed) << entry.name;
  }
  ::close(held);
}

TEST_F(FileWriteTest, AFreshFileTakesTheNextNameWhateverIsThereAndNeverFollowsIt) {
  const std::string target = File("where-the-link-points");
  fs::create_symlink(target, File("shot-1.png"));  // dangling: access() took it for absent
  Write(File("shot-2.png"), "an older picture");
  std::string written;
  ASSERT_EQ(
      host::WriteFreshFile([this](int n) { return File("shot-" + std::to_string(n + 1) + ".png"); }, "PNG", written),
      0);
  EXPECT_EQ(written, File("shot-3.png"));
  EXPECT_EQ(Read(written), "PNG");
  EXPECT_FALSE(fs::exists(target)) << "a file was made where the link points";
  EXPECT_EQ(Read(File("shot-2.png")), "an older picture");
}

struct LinkCase {
  const char* what;
  bool linkIsOthers;    // the link itself was made by another user
  bool targetIsOthers;  // the file it ends at belongs to another user
  const char* target;   // "file", "missing", "folder", "chain"
  bool followed;        // read and written through; else refused and nothing touched
};

// The rule for a data file that is a link: the player's own link to the player's own file (or to a
// name still free) is the file; anything else is not the game's to read or to write.
TEST_F(FileWriteTest, OnlyThePlayersOwnLinkToThePlayersOwnFileIsReadAndWrittenThrough) {
  if (!Root()) {
    GTEST_SKIP() << "making another user's files needs root";
  }
  const std::vector<LinkCase> cases = {
      {"own link, own file", false, false, "file", true},
      {"own link, free name", false, false, "missing", true},
      {"own link, another user's file", false, true, "file", false},
      {"another user's link, own file", true, false, "file", false},
      {"own link to a folder", false, false, "folder", false},
      {"nine links in a row", false, false, "chain", false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(File("t"));
    fs::create_directory(File("t"));
    const std::string data = File("t/Tessarock.dat");
    const std::string target = File("t/target");
    if (std::string(c.target) == "file") {
      Write(target, "level = 1\n");
      if (c.targetIsOthers) {
        ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherUser), 0);
      }
    } else if (std::string(c.target) == "folder") {
      fs::create_directory(target);
    }
    std::string first = target;
    if (std::string(c.target) == "chain") {
      Write(target, "level = 1\n");
      for (int i = 0; i < 8; ++i) {
        const std::string link = File("t/link" + std::to_string(i));
        fs::create_symlink(first, link);
        first = link;
      }
    }
    fs::create_symlink(first, data);
    if (c.linkIsOthers) {
      ASSERT_EQ(::lchown(data.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string before = fs::is_regular_file(target) ? Read(target) : "";

    std::vector<uint8_t> bytes;
    const host::FileRead read = host::ReadRegularFile(data, 1 << 20, bytes, host::FileOwner::kPlayer);
    const int saved = host::ReplaceFileWhole(data, "level = 7\n");
    EXPECT_TRUE(fs::is_symlink(data)) << "the link itself was replaced";
    if (c.followed) {
      EXPECT_EQ(read.status, std::string(c.target) == "missing" ? host::FileRead::kMissing : host::FileRead::kRead);
      EXPECT_EQ(saved, 0);
      EXPECT_EQ(Read(target), "level = 7\n");
    } else {
      EXPECT_TRUE(read.ExistsUnread()) << read.Reason();
      EXPECT_TRUE(bytes.empty());
      EXPECT_NE(saved, 0);
      EXPECT_EQ(fs::is_regular_file(target) ? Read(target) : "", before);
    }
    // An asset follows any link: an install may link its data.
    EXPECT_EQ(host::ReadRegularFile(data, 1 << 20, bytes).Usable(), fs::is_regular_file(data));
  }
}

}  // namespace
