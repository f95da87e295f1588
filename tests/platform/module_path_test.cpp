// Tests of ModulePath: the executable's folder joined to a relative path in one shared buffer.
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless/headless_host.h"

namespace {

// Checks how ModulePath joins the current host's executable folder to a relative path. Two things
// persist between calls: the result buffer, overwritten by the next call, and the folder, worked
// out on first use and kept until a reset. The fixture therefore resets around each test, and a
// test installs its host before it first asks for a path.
class ModulePathTest : public testing::Test {
 protected:
  void SetUp() override { ResetModulePathForTests(); }
  void TearDown() override { ResetModulePathForTests(); }
};

host::HeadlessConfig InFolder(const std::string& folder) {
  host::HeadlessConfig config;
  config.executableFolder = folder;
  return config;
}

TEST_F(ModulePathTest, JoinsTheExecutableFolderAndTheRelativePath) {
  host::HeadlessHost device(InFolder("/opt/tessarock"));
  host::ScopedHost scope(device);
  EXPECT_STREQ(ModulePath(L"menu\\font.png"), L"\\opt\\tessarock\\menu\\font.png");
  // Paths are handed out with backslashes, and the host's NativePath turns them back into ones the
  // file system can open.
  EXPECT_EQ(device.NativePath(ModulePath(L"game\\blocks.png")), "/opt/tessarock/game/blocks.png");
}

TEST_F(ModulePathTest, EachCallOverwritesTheSharedResult) {
  host::HeadlessHost device(InFolder("/games/t"));
  host::ScopedHost scope(device);
  const wchar_t* first = ModulePath(L"a.png");
  // Copied before the second call, which changes the text that first points to.
  const std::wstring copy = first;
  const wchar_t* second = ModulePath(L"menu\\b.jpg");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, L"\\games\\t\\menu\\b.jpg");
  EXPECT_EQ(copy, L"\\games\\t\\a.png");
}

TEST_F(ModulePathTest, TheFolderIsWorkedOutOnceAndKept) {
  host::HeadlessHost device(InFolder("/first"));
  host::ScopedHost scope(device);
  EXPECT_STREQ(ModulePath(L"x"), L"\\first\\x");
  // Changing the host's folder has no effect until the reset below drops the kept one.
  device.SetExecutableFolder("/second");
  EXPECT_STREQ(ModulePath(L"x"), L"\\first\\x");
  ResetModulePathForTests();
  EXPECT_STREQ(ModulePath(L"x"), L"\\second\\x");
}

TEST_F(ModulePathTest, APathTooLongForTheBufferStaysTerminatedWithinIt) {
  host::HeadlessHost device(InFolder("/g"));
  host::ScopedHost scope(device);
  const std::wstring longName(400, L'n');
  const wchar_t* joined = ModulePath(longName.c_str());
  // Strictly less leaves room for the terminator.
  EXPECT_LT(std::wstring(joined).size(), static_cast<size_t>(kModulePathLength));
}

}  // namespace
