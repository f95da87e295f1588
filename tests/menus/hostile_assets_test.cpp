// The game's own files replaced by hostile ones: a FIFO, a link to an endless device or a huge
// sparse file in place of an image, a sound, the module or the reward pack. Each loader answers at
// once with the file's designed error, never a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "persist/reward_pack.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_surface.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/bounded_run.h"

namespace {

namespace fs = std::filesystem;

// Puts each kind of hostile file in the place of each asset in the fixture's game folder, runs
// that asset's loader through RunBounded, and judges the string it reports. A report starts with a
// code or count for the load's outcome; ErrorLines adds the text of the shared error state for all
// but the reward pack. That state outlives a load, so it is reset before each one, or a report
// could carry the previous pair's message.
class HostileAssetsTest : public MenuFixture {};

// Ends each of the two lines with a bar, so an empty second line still shows: "abc" and "" give
// "abc||". Characters from 128 up become a question mark, which keeps the report plain ASCII.
std::string ErrorLines() {
  const ErrorState& e = TheErrorState();
  std::string text;
  for (const wchar_t* line : {e.errorLine1, e.errorLine2}) {
    for (const wchar_t* c = line; *c != L'\0'; ++c) {
      text += static_cast<char>(*c < 128 ? *c : '?');
    }
    text += "|";
  }
  return text;
}

TEST_F(HostileAssetsTest, EveryLoaderAnswersAtOnceForAPipeADeviceOrAHugeFile) {
  struct Asset {
    const char* file;
    std::function<std::string()> load;  // what the game shows or keeps afterwards
  };
  const Asset assets[] = {
      {"menu/font.png",
       [] {
         CGapiSurface surface(sharedKitLibrary);
         const HRESULT loaded = LoadImageFile(surface, L"menu\\font.png");
         // 1 is not found, 2 is an invalid bitmap, and 0 is any other result, success included.
         return std::to_string(loaded == result::kKitFileNotFound    ? 1
                               : loaded == result::kKitInvalidBitmap ? 2
                                                                     : 0) +
                " " + ErrorLines();
       }},
      {"audio/click.wav",
       [] {
         SoundEffect effect;
         LoadEffect(&effect, ModulePath(L"audio\\click.wav"));
         return std::to_string(effect.Loaded()) + " " + ErrorLines();
       }},
      {"audio/music.xm",
       [] {
         MusicHandle music;
         LoadMusic(&music, ModulePath(L"audio\\music.xm"));
         return std::to_string(music.Loaded()) + " " + ErrorLines();
       }},
      {"video/Quiv.vsk",
       [] {
         std::vector<std::unique_ptr<RewardPack>> packs;
         RegisterPack(packs, ModulePath(L"video\\Quiv.vsk"));
         // The expected 1 0 '' is one registered pack with no stages and an empty name.
         return std::to_string(packs.size()) + " " + std::to_string(packs[0]->stageCount) + " '" +
                std::string(packs[0]->name.begin(), packs[0]->name.end()) + "'";
       }},
  };
  struct Hostile {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Hostile kinds[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
      {"200 MB of zero bytes",
       [](const fs::path& p) {
         std::FILE* f = std::fopen(p.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         // Extends the empty file to 209,715,200 bytes that read as zeros, without writing them.
         ASSERT_EQ(ftruncate(fileno(f), 200L << 20), 0);
         std::fclose(f);
       }},
  };
  // Keys are a file with a kind, or a file alone for its remaining kinds; values are only the
  // start of the report.
  const std::map<std::string, std::string> expected = {
      // Not a regular file: not the image the game looks for. Too large: not an image of ours.
      {"menu/font.png", "1 Bitmap menu\\font.png not found|"},
      {"menu/font.png 200 MB of zero bytes", "2 "},
      {"audio/click.wav", "0 Can't open "},
      {"audio/music.xm", "0 Can't open "},
      {"video/Quiv.vsk", "1 0 ''"},
  };
  for (const Asset& asset : assets) {
    for (const Hostile& kind : kinds) {
      SCOPED_TRACE(std::string(asset.file) + " as " + kind.what);
      const fs::path path = fs::path(folder_.Path()) / asset.file;
      // mkfifo and create_symlink fail if the name is taken. For a link, this removes the link and
      // not its target.
      fs::remove(path);
      kind.make(path);
      const test_support::BoundedResult run = test_support::RunBounded(
          [&] {
            ResetErrorStateForTests();
            return asset.load();
          },
          10);
      ASSERT_TRUE(run.finished) << "still loading after " << run.seconds << " s";
      EXPECT_LT(run.seconds, 5.0);
      // 48 MB, so reading the whole 200 MB file into memory would fail here.
      EXPECT_LT(run.memoryGrowthKb, 48 * 1024);
      EXPECT_FALSE(run.report.empty());
      // The error names the file, whatever stands in its place.
      const std::string name = fs::path(asset.file).filename().string();
      // The reward pack's report holds no error text to search.
      if (std::string(asset.file) != "video/Quiv.vsk") {
        EXPECT_NE(run.report.find(name), std::string::npos) << run.report;
      }
      const auto exact = expected.find(std::string(asset.file) + " " + kind.what);
      const auto general = expected.find(asset.file);
      if (exact != expected.end()) {
        // rfind from position 0 matches only at the start, so the path after "Can't open " is free
        // to vary.
        EXPECT_EQ(run.report.rfind(exact->second, 0), 0u) << run.report;
      } else if (general != expected.end()) {
        EXPECT_EQ(run.report.rfind(general->second, 0), 0u) << run.report;
      }
      fs::remove(path);
    }
  }
}

}  // namespace
