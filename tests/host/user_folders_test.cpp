// The XDG folder rules and the real try whether a folder takes new files.
#include "platform/host/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/host/host.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name); old != nullptr) {
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersTest, TheVariableWinsWhenAbsoluteElseTheFolderUnderHome) {
  const ScopedEnv home("HOME", "/home/pat");
  {
    const ScopedEnv data("XDG_DATA_HOME", "/data/pat");
    EXPECT_EQ(host::UserDataFolder(), "/data/pat/tessarock");
  }
  {
    const ScopedEnv data("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(host::UserDataFolder(), "/home/pat/.local/share/tessarock") << "relative values are ignored";
  }
  {
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(host::UserDataFolder(), "/home/pat/.local/share/tessarock");
    const ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(host::UserPicturesFolder(), "/home/pat/Pictures");
  }
}

TEST(UserFoldersTest, NoHomeAndNoVariableIsNoFolder) {
  const ScopedEnv home("HOME", nullptr);
  const ScopedEnv data("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(host::UserDataFolder(), "");
}

TEST(UserFoldersTest, TheWriteTryMakesFoldersOnlyWhenAskedAndLeavesNothingBehind) {
  char name[] = "/tmp/tessarock-folders-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string root = name;
  EXPECT_TRUE(host::ProbeFolderWritable(root, false));
  EXPECT_TRUE(std::filesystem::is_empty(root)) << "the try's file is gone again";

  const std::string nested = root + "/a/b/tessarock";
  EXPECT_FALSE(host::ProbeFolderWritable(nested, false));
  EXPECT_FALSE(std::filesystem::exists(nested));
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  EXPECT_TRUE(host::ProbeFolderWritable(nested, true));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // The folders made are the user's alone, as the XDG rules ask; the one already there keeps its mode.
  for (const std::string& made : {root + "/a", root + "/a/b", nested}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  struct stat rootInfo {};
  ASSERT_EQ(stat(root.c_str(), &rootInfo), 0);
  EXPECT_EQ(rootInfo.st_mode & 07777, 0755u);

  std::ofstream(root + "/file") << "x";
  EXPECT_FALSE(host::ProbeFolderWritable(root + "/file", true)) << "a file is no folder";
  EXPECT_FALSE(host::ProbeFolderWritable("", true));
  std::filesystem::remove_all(root);
}

}  // namespace
