// The XDG folder rules and the real try whether a folder takes new files.
#include "platform/host/desktop/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/host.h"
#include "tests/support/scoped_env.h"

namespace {

using test_support::ScopedEnv;

// The data folder is the base folder plus a tessarock part, whether the base comes from the
// variable or from HOME, so each expected path ends the same way.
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
    // Unlike the data folder, the pictures folder is returned as it is, with no tessarock part
    // added.
    EXPECT_EQ(host::UserPicturesFolder(), "/home/pat/Pictures");
  }
}

// The text is parsed, not run by a shell: a leading $HOME/ is replaced by the given home, and a
// value that would need any other expansion gives an empty string.
TEST(UserFoldersTest, ThePicturesFolderOfUserDirsIsTakenOnlyInItsSafeForms) {
  struct Case {
    const char* text;
    const char* folder;  // "" when the text names none
  };
  // The last usable assignment wins, so second beats first, but a later refused value leaves the
  // earlier one standing. In the escape case the parser sees \"b\" and \\c and returns "b" and \c.
  // The \t in the tab case is a real tab character, and $HOME alone, with or without its slash,
  // names no pictures folder.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/pat/Bilder"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
       "XDG_MUSIC_DIR=\"$HOME/Music\"",
       "/home/pat/Pictures"},
      {"XDG_PICTURES_DIR=\"/srv/photos/pat\"", "/srv/photos/pat"},
      {"  XDG_PICTURES_DIR = \"$HOME/Mes images\" # trailing words", "/home/pat/Mes images"},
      {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c\"", "/home/pat/a \"b\" \\c"},
      {"XDG_PICTURES_DIR=\"$HOME/first\"\nXDG_PICTURES_DIR=\"$HOME/second\"", "/home/pat/second"},
      {"XDG_PICTURES_DIR=\"$HOME/kept\"\nXDG_PICTURES_DIR=\"relative\"", "/home/pat/kept"},
      {"XDG_PICTURES_DIR=\"relative/Pictures\"", ""},
      {"XDG_PICTURES_DIR=\"$HOME\"", ""},
      {"XDG_PICTURES_DIR=\"$HOME/\"", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", ""},
      {"XDG_PICTURES_DIR=\"$HOME/$(rm -rf ~)\"", ""},
      {"XDG_PICTURES_DIR=\"$HOME/`id`\"", ""},
      {"XDG_PICTURES_DIR=\"${HOME}/Pictures\"", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures", ""},
      {"XDG_PICTURES_DIR=\"$HOME/unclosed", ""},
      {"XDG_PICTURES_DIR=\"$HOME/tab\there\"", ""},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""},
      {"XDG_PICTURES_DIRS=\"$HOME/Pictures\"", ""},
      {"export XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::PicturesFolderInUserDirs(c.text, "/home/pat"), c.folder) << c.text;
  }
  // A home that already ends in a slash must not give a double one.
  EXPECT_EQ(host::PicturesFolderInUserDirs("XDG_PICTURES_DIR=\"$HOME/P\"", "/home/pat/"), "/home/pat/P");
  EXPECT_EQ(host::PicturesFolderInUserDirs("XDG_PICTURES_DIR=\"$HOME/P\"", ""), "") << "no home to put in";
  // The length is given because a plain C string would end at the NUL, after 20 characters. All 23
  // reach the closing quote, so the NUL itself is what gets the value refused, not a missing
  // quote.
  EXPECT_EQ(host::PicturesFolderInUserDirs(std::string_view("XDG_PICTURES_DIR=\"/a\0b\"", 23), "/h"), "");
}

TEST(UserFoldersTest, ThePicturesFolderComesFromUserDirsThenTheVariableThenHome) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/tessarock-userdirs-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string config = name;
  const ScopedEnv home("HOME", "/home/pat");
  // Points the lookup at the test's own folder, so the user-dirs.dirs read here is the one written
  // below.
  const ScopedEnv configHome("XDG_CONFIG_HOME", config.c_str());
  const std::string file = config + "/user-dirs.dirs";
  {
    const ScopedEnv pictures("XDG_PICTURES_DIR", "/env/pictures");
    EXPECT_EQ(host::UserPicturesFolder(), "/env/pictures") << "no file yet";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(file) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(host::UserPicturesFolder(), "/home/pat/Bilder");
    // Opening truncates the file. Were the Bilder line still there, it would be kept and the
    // variable never reached.
    std::ofstream(file) << "XDG_PICTURES_DIR=\"$HOME/$OTHER\"\n";
    EXPECT_EQ(host::UserPicturesFolder(), "/env/pictures") << "a value not taken falls through";
  }
  const ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
  EXPECT_EQ(host::UserPicturesFolder(), "/home/pat/Pictures");
  std::filesystem::remove(file);
  // The regular file had to go first, as mkfifo fails on a name that exists. Nobody writes to this
  // FIFO, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(host::UserPicturesFolder(), "/home/pat/Pictures") << "a FIFO is not waited on";
  std::filesystem::remove_all(config);
}

// With nothing to build on, the result is empty rather than a path starting at the root, such as
// /.local/share/tessarock.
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
  // mkdtemp makes the folder 0700, the same mode the new folders get. With 0755 a changed mode on
  // the root would show in the last mode check.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  EXPECT_TRUE(host::ProbeFolderWritable(nested, true));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // The folders made are the user's alone, as the XDG rules ask; the one already there keeps its mode.
  for (const std::string& made : {root + "/a", root + "/a/b", nested}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so none of those may
    // be set either.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  struct stat rootInfo {};
  ASSERT_EQ(stat(root.c_str(), &rootInfo), 0);
  EXPECT_EQ(rootInfo.st_mode & 07777, 0755u);

  std::ofstream(root + "/file") << "x";
  EXPECT_FALSE(host::ProbeFolderWritable(root + "/file", true)) << "a file is no folder";
  // An empty path is what UserDataFolder gives when there is no folder, and it must fail even when
  // making folders is allowed.
  EXPECT_FALSE(host::ProbeFolderWritable("", true));
  std::filesystem::remove_all(root);
}

}  // namespace
