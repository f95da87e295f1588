// QEX_ConfigFile: the line rules, lookups, the text forms of Save and what a failed save leaves.
#include "persist/config_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "tests/persist/temp_folder.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const QEX_ConfigFile& file) {
  Entries out;
  for (const ConfigEntry* e = file.First(); e != nullptr; e = e->next.get()) {
    out.emplace_back(e->key, e->value);
  }
  return out;
}

class ConfigFileTest : public ::testing::Test {
 protected:
  Entries LoadText(const std::string& text) {
    folder_.Write("t.dat", text);
    QEX_ConfigFile file;
    EXPECT_TRUE(file.Load(Path().c_str()));
    return EntriesOf(file);
  }
  std::wstring Path(const std::string& name = "t.dat") const { return folder_.DesignPath(name); }

  TempFolder folder_;
};

struct LineCase {
  const char* what;
  std::string text;
  Entries expected;
};

TEST_F(ConfigFileTest, LinesGiveTheirEntries) {
  const std::string x9097(9097, 'x');
  const std::vector<LineCase> cases = {
      {"spaces and a comment", "   volume   =   7    # loud\n", {{"volume", "7"}}},
      {"empty value", "name1=\n", {{"name1", ""}}},
      {"two equals signs", "a=b=c\n", {{"a", "b=c"}}},
      {"leading equals", "=42\n", {{"", "42"}}},
      {"comment line", "# note = 5\n", {}},
      {"no equals", "just words\n", {}},
      {"blank lines", "\n\n  \n", {}},
      {"comment hides the equals", "#=\n=#\n", {{"", ""}}},
      {"comment after a value with equals", "a = 1 #b = 2\n", {{"a", "1"}}},
      {"every whitespace kind", "\t key\v=\f value  with  inner  spaces \r\n", {{"key", "value  with  inner  spaces"}}},
      {"CRLF lines", "level = 3\r\nmusic = 0\r\n", {{"level", "3"}, {"music", "0"}}},
      {"CR-only lines", "level = 3\rmusic = 0\rhigh1 = 9\r", {{"level", "3"}, {"music", "0"}, {"high1", "9"}}},
      {"LF, CRLF and CR mixed", "a = 1\nb = 2\r\nc = 3\rd = 4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"last line without line end", "a = 1\nb = 2", {{"a", "1"}, {"b", "2"}}},
      {"key cut to its field", std::string(70, 'k') + "=v\n", {{std::string(63, 'k'), "v"}}},
      {"cut key trimmed again", std::string(62, 'k') + " z=1\n", {{std::string(62, 'k'), "1"}}},
      {"value cut to its field", "k=" + std::string(9050, 'v') + "\n", {{"k", std::string(8999, 'v')}}},
      // 9099 bytes fill the line buffer; the rest of the line arrives as a line of its own.
      {"long line in two pieces", "a=" + x9097 + "b=2\n", {{"a", std::string(8999, 'x')}, {"b", "2"}}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(LoadText(c.text), c.expected) << c.what;
  }
}

TEST_F(ConfigFileTest, GetIntReadsAsStrtolWithBaseZero) {
  folder_.Write("t.dat",
                "hex = 0x1F\noctal = 010\nletters = abc\nneg = -5\nlead = 12abc\nbadoct = 08\n"
                "big = 99999999999\nsmall = -99999999999\nempty =\nyes = yes\ntwo = 2\n");
  QEX_ConfigFile file;
  ASSERT_TRUE(file.Load(Path().c_str()));
  const std::vector<std::pair<const char*, int32_t>> cases = {
      {"hex", 31},        {"octal", 8},         {"letters", 0}, {"neg", -5},   {"lead", 12}, {"badoct", 0},
      {"big", INT32_MAX}, {"small", INT32_MIN}, {"empty", 0},   {"absent", 0}, {"two", 2}};
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(file.GetInt(key), value) << key;
  }
  EXPECT_FALSE(file.GetBool("absent"));
  EXPECT_FALSE(file.GetBool("empty"));
  EXPECT_FALSE(file.GetBool("yes"));
  EXPECT_TRUE(file.GetBool("two"));
  EXPECT_EQ(file.Find("absent"), nullptr);
  EXPECT_EQ(QEX_ConfigFile().Find("hex"), nullptr);
}

TEST_F(ConfigFileTest, DuplicateKeysFirstWinsAndSaveWritesBoth) {
  folder_.Write("t.dat", "k = 1\nk = 2\n");
  QEX_ConfigFile file;
  ASSERT_TRUE(file.Load(Path().c_str()));
  EXPECT_STREQ(file.Find("k"), "1");
  EXPECT_EQ(file.GetInt("k"), 1);
  file.Set("k", "3");
  EXPECT_EQ(EntriesOf(file), (Entries{{"k", "3"}, {"k", "2"}}));
  ASSERT_TRUE(file.Save(Path("out.dat").c_str()));
  EXPECT_EQ(folder_.Read("out.dat"), "k = 3\nk = 2\n");
}

TEST_F(ConfigFileTest, SetFormsAndSaveText) {
  QEX_ConfigFile file;
  file.SetInt("n", -42);
  file.SetBool("on", true);
  file.SetBool("off", false);
  file.SetWide("name", L"Zo\u00eb \u20ac \u6f22");
  file.Append("n", "dup");
  file.Set("empty", "");
  file.Set("n", "7");
  ASSERT_TRUE(file.Save(Path("out.dat").c_str()));
  EXPECT_EQ(folder_.Read("out.dat"), "n = 7\non = 1\noff = 0\nname = Zo\xEB \x80 ?\nn = dup\nempty = \n");
  EXPECT_FALSE(folder_.Exists("out.dat.tmp"));
  file.Clear();
  EXPECT_EQ(file.First(), nullptr);
  file.Clear();
}

TEST_F(ConfigFileTest, LoadAppendsAndAFailedLoadChangesNothing) {
  folder_.Write("t.dat", "a = 1\n");
  QEX_ConfigFile file;
  file.Append("first", "0");
  EXPECT_FALSE(file.Load(Path("missing.dat").c_str()));
  // A folder opens but cannot be read.
  EXPECT_FALSE(file.Load(folder_.DesignPath("").c_str()));
  EXPECT_EQ(EntriesOf(file), (Entries{{"first", "0"}}));
  ASSERT_TRUE(file.Load(Path().c_str()));
  ASSERT_TRUE(file.Load(Path().c_str()));
  EXPECT_EQ(EntriesOf(file), (Entries{{"first", "0"}, {"a", "1"}, {"a", "1"}}));
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFileAndNoNewOne) {
  QEX_ConfigFile file;
  file.Set("level", "2");

  // The folder does not exist: nothing is created anywhere.
  EXPECT_FALSE(file.Save(folder_.DesignPath("nofolder\\t.dat").c_str()));
  EXPECT_FALSE(folder_.Exists("nofolder"));

  // The disk takes no new file (a read-only mount): the old one stays whole.
  folder_.Write("t.dat", "level = 1\n");
  auto& device = dynamic_cast<host::HeadlessHost&>(host::CurrentHost());
  device.InjectWriteError(folder_.File("t.dat"), EROFS, 0);
  EXPECT_FALSE(file.Save(Path().c_str()));
  device.InjectWriteError(folder_.File("t.dat"), 0);
  EXPECT_EQ(folder_.Read("t.dat"), "level = 1\n");

  // The rename cannot replace what is there (a folder that is not empty): the new file goes.
  std::filesystem::create_directories(folder_.File("d.dat/inside"));
  EXPECT_FALSE(file.Save(Path("d.dat").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder_.File("d.dat/inside")));
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    ++names;
  }
  EXPECT_EQ(names, 2u) << "a new file was left behind";
}

// However many other lines come first, the caller's own keys are read; past the cap nothing else is,
// and of its own keys only the first of each (the one lookups find), so the cost stays bounded.
TEST_F(ConfigFileTest, PastTheCapOnlyTheFirstEntryOfEachOwnKeyIsKept) {
  std::string text = "mine = 0\n";
  for (size_t i = 0; i < 5000; ++i) {
    text.append("k").append(std::to_string(i)).append("=1\n");
  }
  text += "ours = 1\nk9 = 2\nours = 2\nmine = 3\nlater = 4\n";
  folder_.Write("t.dat", text);
  const std::vector<std::string> own = {"ours", "mine", "absent"};
  QEX_ConfigFile file;
  ASSERT_TRUE(file.Load(Path().c_str(), nullptr, &own));
  const Entries entries = EntriesOf(file);
  ASSERT_EQ(entries.size(), QEX_ConfigFile::kMaxEntries + 1);
  EXPECT_EQ(entries.back(), (std::pair<std::string, std::string>{"ours", "1"}));
  EXPECT_STREQ(file.Find("mine"), "0");
  EXPECT_EQ(file.Find("later"), nullptr);
}

TEST_F(ConfigFileTest, AFileCostsNoMoreThanWhatIsInItAndAnyListGoesWithoutRecursion) {
  // Each value takes the room its text needs, not the handheld's fixed 9000 bytes.
  folder_.Write("t.dat", "a = 7\n");
  QEX_ConfigFile file;
  ASSERT_TRUE(file.Load(Path().c_str()));
  EXPECT_LT(file.First()->value.capacity(), 64u);

  // The first megabyte and at most kMaxEntries entries of it are kept; reading stops there.
  std::string many;
  for (size_t i = 0; i < QEX_ConfigFile::kMaxEntries + 10; ++i) {
    // Appended piece by piece: GCC 12 at -O3 sees an overlap that cannot be in "k" + std::string.
    many.append("k").append(std::to_string(i)).append("=1\n");
  }
  EXPECT_EQ(LoadText(many).size(), QEX_ConfigFile::kMaxEntries);
  const std::string tail = "last = 1\n";
  std::string huge(QEX_ConfigFile::kMaxFileBytes, '\n');
  EXPECT_TRUE(LoadText("first = 1\n" + huge + tail) == (Entries{{"first", "1"}}));

  // A list far longer than any file gives is still destroyed one entry at a time.
  auto head = std::make_unique<ConfigEntry>();
  ConfigEntry* tailEntry = head.get();
  for (int i = 0; i < 300000; ++i) {
    tailEntry->next = std::make_unique<ConfigEntry>();
    tailEntry = tailEntry->next.get();
  }
  head.reset();
}

}  // namespace
