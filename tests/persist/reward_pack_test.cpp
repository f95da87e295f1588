// Reward packs: registration with case-folded duplicates, the description file, stage video names.
#include "persist/reward_pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "persist/save_location.h"
#include "platform/host/debug_trace.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"

namespace {

// Writes small description files into a fresh folder, registers them as packs and checks the
// folded path, name, stage count and video names that come out. DescriptionBytes lays out the file
// by hand: stage count and name length as 32-bit integers, low byte first, then the name. The
// length is passed apart from the name so that a test can make the two disagree. The fixture puts
// a headless device in place with that folder as the executable's, so ModulePath leads to the
// files written here.
std::string DescriptionBytes(int32_t stages, int32_t nameLength, const std::string& name) {
  std::string bytes;
  for (const int32_t v : {stages, nameLength}) {
    for (int i = 0; i < 4; ++i) {
      // The cast to unsigned keeps negative values plain to split: -1 becomes four bytes of 0xFF,
      // and 7 becomes 07 00 00 00.
      bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
  }
  return bytes + name;
}

// Folds A to Z only, by adding 0x20 ('V' 0x56 becomes 'v' 0x76), whatever the locale. That is
// enough for the temporary paths, which are plain ASCII.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c + 0x20);
    }
  }
  return text;
}

// The executable in a fresh folder with upper-case letters in its name, and its "video" folder.
class RewardPackTest : public ::testing::Test {
 protected:
  RewardPackTest() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal. The capitals in the name let the tests see the folding.
    char name[] = "/tmp/Tessarock-Packs-XXXXXX";
    folder_ = mkdtemp(name) != nullptr ? name : "";
    std::filesystem::create_directories(folder_ + "/video");
    device_ = std::make_unique<host::HeadlessHost>(host::HeadlessConfig{.executableFolder = folder_});
    scoped_ = std::make_unique<host::ScopedHost>(*device_);
    ResetSaveLocationForTests();
  }
  ~RewardPackTest() override {
    // The scope was made from *device_, so it has to end while the device still exists.
    scoped_.reset();
    ResetSaveLocationForTests();
    // With an error code remove_all reports a failure here instead of throwing, and an exception
    // leaving a destructor would end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void WriteVideoFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(folder_ + "/video/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::wstring VideoPath(const wchar_t* name) const { return std::wstring(ModulePath(L"video\\")) + name; }

  // The name "stale" and the count 2 are set before the read, so a refused file passes only if
  // ReadPackDescription clears both to an empty name and 0.
  RewardPack ReadFile(const std::string& bytes) const {
    WriteVideoFile("Pack.vsk", bytes);
    RewardPack pack;
    pack.path = VideoPath(L"Pack.vsk");
    pack.name = L"stale";
    pack.stageCount = 2;
    pack.ReadPackDescription();
    return pack;
  }

  std::string folder_;
  std::unique_ptr<host::HeadlessHost> device_;
  std::unique_ptr<host::ScopedHost> scoped_;
};

TEST_F(RewardPackTest, BuiltInPackNamesItsStageVideosInTheLowerCasedFolder) {
  WriteVideoFile("Quiv.vsk", DescriptionBytes(3, 3, "abc"));
  std::vector<std::unique_ptr<RewardPack>> packs;
  RegisterPack(packs, ModulePath(L"video\\Quiv.vsk"));
  ASSERT_EQ(packs.size(), 1u);
  const RewardPack& pack = *packs[0];
  const std::wstring videoFolder = Lower(ModulePath(L"video"));
  EXPECT_EQ(pack.path, videoFolder + L"\\quiv.vsk");
  EXPECT_EQ(pack.folder, videoFolder);
  // The description was found although the stored path says quiv.vsk and the file on disk is
  // Quiv.vsk.
  EXPECT_EQ(pack.name, L"abc");
  EXPECT_EQ(pack.stageCount, 3);
  EXPECT_EQ(pack.StageVideoPath(2), videoFolder + L"\\abc_stage2.m1v");
  EXPECT_EQ(pack.StageVideoPath(0), videoFolder + L"\\abc_stage0.m1v");
  // The stage is a single character counted up from '0', so 10 gives ':', the character after '9'.
  EXPECT_EQ(pack.StageVideoPath(10), videoFolder + L"\\abc_stage:.m1v");
}

TEST_F(RewardPackTest, SamePathInAnyCaseIsRegisteredOnce) {
  WriteVideoFile("Quiv.vsk", DescriptionBytes(1, 4, "Quiv"));
  std::vector<std::wstring> trace;
  const host::TraceHook previous = host::SetTraceHook([&](const std::wstring& line) { trace.push_back(line); });
  std::vector<std::unique_ptr<RewardPack>> packs;
  const std::wstring path = ModulePath(L"video\\Quiv.vsk");
  RegisterPack(packs, path.c_str());
  RegisterPack(packs, path.c_str());
  RegisterPack(packs, Lower(path).c_str());
  std::wstring upper = path;
  for (wchar_t& c : upper) {
    c = static_cast<wchar_t>(std::towupper(c));
  }
  RegisterPack(packs, upper.c_str());
  RegisterPack(packs, L"other.vsk");
  // The hook writes into the local trace, so it is taken out before the first ASSERT, which may
  // return early and leave the hook with a dead reference.
  host::SetTraceHook(previous);

  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[0]->name, L"Quiv");
  EXPECT_EQ(packs[1]->path, L"other.vsk");
  // Five calls give five "Found" lines and the three repeats add a "Duplicate" line each, making
  // 8. "Found" shows the path as passed, "Duplicate" the folded one.
  ASSERT_EQ(trace.size(), 8u);
  EXPECT_EQ(trace[0], L"Found girlpack : '" + path + L"'\n");
  EXPECT_EQ(trace[2], L"Duplicate girlpack : '" + Lower(path) + L"' !\n");
  EXPECT_EQ(trace[7], L"Found girlpack : 'other.vsk'\n");
}

TEST_F(RewardPackTest, EveryCapitalOfTheCodePageFoldsToItsSmallLetter) {
  std::vector<std::unique_ptr<RewardPack>> packs;
  // Latin-1 capitals, and the four the code page keeps among 0x80 to 0x9F.
  RegisterPack(packs, L"C:\\\u00c0\u00de\u0160\u0152\u017d\u0178\\P.VSK");
  // This is the path above in small letters, so it is dropped as a duplicate only if every capital
  // there was folded. Some move by 0x20, as U+00C0 to U+00E0, but U+0160 moves by 1 and U+0178
  // goes down to U+00FF.
  RegisterPack(packs, L"c:\\\u00e0\u00fe\u0161\u0153\u017e\u00ff\\p.vsk");
  // Not letters, or with no small letter in the code page: kept.
  RegisterPack(packs, L"\u00d7\u00df\u0100.vsk");
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[0]->path, L"c:\\\u00e0\u00fe\u0161\u0153\u017e\u00ff\\p.vsk");
  EXPECT_EQ(packs[0]->folder, L"c:\\\u00e0\u00fe\u0161\u0153\u017e\u00ff");
  // U+00D7 is the multiplication sign in the middle of the capitals, so adding 0x20 to the whole
  // range would wrongly turn it into U+00F7.
  EXPECT_EQ(packs[1]->path, L"\u00d7\u00df\u0100.vsk");
}

TEST_F(RewardPackTest, PathWithoutBackslashIsItsOwnFolder) {
  std::vector<std::unique_ptr<RewardPack>> packs;
  RegisterPack(packs, L"Missing.VSK");
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packs[0]->path, L"missing.vsk");
  EXPECT_EQ(packs[0]->folder, L"missing.vsk");
  // Nothing to read: an empty name and no stages, and the video names still form.
  EXPECT_EQ(packs[0]->name, L"");
  EXPECT_EQ(packs[0]->stageCount, 0);
  // The path is the folder, a backslash, the name and the stage part. Here the folder is the
  // file's own name and the pack's name is empty, so "_stage1" follows the backslash directly.
  EXPECT_EQ(packs[0]->StageVideoPath(1), L"missing.vsk\\_stage1.m1v");
}

TEST_F(RewardPackTest, DescriptionFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t stageCount;
    std::wstring name;
  };
  const std::string longName(99, 'n');
  // Only the upper side of the stage count is limited: 7 becomes 3 but -1 stays. A refused name
  // takes the stage count with it, so the 1 read before it ends as 0. The header is 8 bytes, and 6
  // of them count as no description at all.
  const std::vector<Case> cases = {
      {"stage count above 3", DescriptionBytes(7, 2, "ab"), 3, L"ab"},
      {"negative stage count kept", DescriptionBytes(-1, 2, "ab"), -1, L"ab"},
      {"bytes after the name ignored", DescriptionBytes(2, 2, "abcdef"), 2, L"ab"},
      {"empty name", DescriptionBytes(1, 0, ""), 1, L""},
      {"code-page name", DescriptionBytes(1, 4, "Zo\xEB\x80"), 1, L"Zo\u00eb\u20ac"},
      {"name stops at a zero byte", DescriptionBytes(1, 4, std::string("ab\0d", 4)), 1, L"ab"},
      {"99-byte name", DescriptionBytes(1, 99, longName), 1, std::wstring(99, L'n')},
      {"name of 100 bytes refused", DescriptionBytes(1, 100, longName + "n"), 0, L""},
      {"negative name length refused", DescriptionBytes(1, -1, "ab"), 0, L""},
      {"huge name length refused", DescriptionBytes(1, INT32_MAX, "ab"), 0, L""},
      {"name shorter than its length refused", DescriptionBytes(1, 5, "abc"), 0, L""},
      {"header cut short", DescriptionBytes(1, 2, "").substr(0, 6), 0, L""},
      {"empty file", "", 0, L""},
  };
  for (const Case& c : cases) {
    const RewardPack pack = ReadFile(c.bytes);
    EXPECT_EQ(pack.stageCount, c.stageCount) << c.what;
    EXPECT_EQ(pack.name, c.name) << c.what;
  }
}

}  // namespace
