// ScreenPlayer: a scripted run of the game on the headless device, with its frames saved as PNG files.
#include "tools/screens/screen_player.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/framework/error_state.h"
#include "app/framework/input_state.h"
#include "platform/kit/gapi_timer.h"
#include "platform/kit/image_encoder_png.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"

namespace screens {

namespace {

// Before the game paces its frames the clock stands still; a device would take about this long.
constexpr uint32_t kUnpacedFrameMilliseconds = 42;

// These settings outlive a single player, so they are reset both before an app is built and after
// it is gone. Without that, one run in this process would start with what the run before it left
// behind.
void ResetProcessState() {
  ResetModulePathForTests();
  ResetErrorStateForTests();
  ResetInputStateForTests();
  ResetSoundPlayerForTests();
}

}  // namespace

std::string DeviceKind::Name() const {
  return std::to_string(width) + "x" + std::to_string(height) + (smartphone ? "-smartphone" : "-pocketpc");
}

// On failure to make the folder, root_ stays empty and ok_ false, and the destructor then removes
// nothing. A link keeps its target as given and a relative one is resolved from the link's own
// folder, so data should be an absolute path.
GameFolder::GameFolder(const std::filesystem::path& data) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessarock_screens_XXXXXX").string();
  // mkdtemp overwrites the six X's in place, which is why the pattern needs a writable string.
  if (mkdtemp(pattern.data()) == nullptr) {
    return;
  }
  root_ = pattern;
  ok_ = true;
  for (const char* folder : {"game", "menu", "audio", "video"}) {
    std::error_code error;
    std::filesystem::create_directory(root_ / folder, error);
    for (const auto& entry : std::filesystem::directory_iterator(data / folder, error)) {
      std::filesystem::create_symlink(entry.path(), root_ / folder / entry.path().filename(), error);
    }
    ok_ = ok_ && !error;
  }
}

GameFolder::~GameFolder() {
  std::error_code ignored;
  if (!root_.empty()) {
    // remove_all deletes links without following them, so the generated data stays.
    std::filesystem::remove_all(root_, ignored);
  }
}

void GameFolder::Remove(const std::string& relative) const {
  std::error_code ignored;
  std::filesystem::remove(root_ / relative, ignored);
}

void GameFolder::WriteDataFile(const std::string& text) const {
  std::ofstream out(root_ / "Tessarock.dat", std::ios::trunc);
  out << text;
}

host::HeadlessConfig ScreenPlayer::ConfigFor(const GameFolder& folder, const DeviceKind& kind) {
  host::HeadlessConfig config;
  config.width = kind.width;
  config.height = kind.height;
  config.platformType = kind.smartphone ? L"SmartPhone" : L"PocketPC";
  config.executableFolder = folder.Path().string();
  return config;
}

void Album::Add(const std::vector<uint16_t>& pixels, int32_t width, int32_t height) {
  pictures_.push_back(Picture{pixels, width, height});
}

// Every cell is as large as the largest picture. Nine pictures of 240x320 give 7 columns and (9 +
// 6) / 7 = 2 rows, so the sheet is 6 + 7 * 246 = 1728 wide and 6 + 2 * 326 = 658 high; the last
// one starts at 252, 332.
bool Album::Save(const std::filesystem::path& file) const {
  if (pictures_.empty()) {
    return false;
  }
  constexpr int32_t kPerRow = 7;
  constexpr int32_t kGap = 6;
  constexpr uint16_t kGround = 0x8410;  // mid grey
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  for (const Picture& picture : pictures_) {
    cellWidth = std::max(cellWidth, picture.width);
    cellHeight = std::max(cellHeight, picture.height);
  }
  const int32_t count = static_cast<int32_t>(pictures_.size());
  const int32_t columns = std::min(count, kPerRow);
  const int32_t rows = (count + kPerRow - 1) / kPerRow;
  const int32_t width = kGap + columns * (cellWidth + kGap);
  const int32_t height = kGap + rows * (cellHeight + kGap);
  std::vector<uint16_t> sheet(static_cast<size_t>(width) * static_cast<size_t>(height), kGround);
  for (int32_t i = 0; i < count; ++i) {
    const Picture& picture = pictures_[static_cast<size_t>(i)];
    const int32_t left = kGap + (i % kPerRow) * (cellWidth + kGap);
    const int32_t top = kGap + (i / kPerRow) * (cellHeight + kGap);
    for (int32_t y = 0; y < picture.height; ++y) {
      // Copied row by row because picture and sheet differ in width. A smaller picture leaves grey
      // to its right and below.
      std::copy_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width, picture.width,
                  sheet.begin() + static_cast<ptrdiff_t>(top + y) * width + left);
    }
  }
  return kit::SavePng565(file.string(), sheet.data(), width, width, height) == 0;
}

// The folder and the album are not owned and must outlive the player.
ScreenPlayer::ScreenPlayer(const GameFolder& folder, const DeviceKind& kind, std::filesystem::path shots,
                           Album* album)
    : kind_(kind), shots_(std::move(shots)), album_(album), device_(ConfigFor(folder, kind)), scoped_(device_) {
  ResetProcessState();
  static int instance = 0;
  app_ = std::make_unique<CVaskApp>(StandardApplicationConfig(&instance, L"Tessarock", 102));
  device_.SetFrameHook([this](host::HeadlessHost&) { OnFrame(); });
}

ScreenPlayer::~ScreenPlayer() {
  // The hook holds this and uses app_, so it goes before the app does. The device is a member and
  // is still there while the app shuts down.
  device_.SetFrameHook({});
  app_.reset();
  ResetProcessState();
}

// Only queues the step; OnFrame runs it later. Queue the whole script before Run, since growing
// steps_ from inside an action could move the very function being run.
ScreenPlayer& ScreenPlayer::WaitFor(std::string what, Condition until, Action then) {
  steps_.push_back(Step{std::move(what), std::move(until), std::move(then)});
  return *this;
}

// Even with nothing to wait for, a step takes a frame of its own, because OnFrame runs at most one
// per frame.
ScreenPlayer& ScreenPlayer::Then(std::string what, Action then) {
  return WaitFor(std::move(what), [] { return true; }, std::move(then));
}

ScreenPlayer& ScreenPlayer::WaitForScreen(std::string what, Screen* screen, Action then) {
  return WaitFor(std::move(what), [this, screen] { return Settled(screen); }, std::move(then));
}

// The count starts when this step is first checked: with 2, two checks fail and the third passes.
// The counter is shared so that copies of the condition count together.
ScreenPlayer& ScreenPlayer::WaitFrames(int frames) {
  auto left = std::make_shared<int>(frames);
  return WaitFor("a few frames", [left] { return (*left)-- <= 0; });
}

ScreenPlayer& ScreenPlayer::Shot(const std::string& name) {
  return Then("picture " + name, [this, name] {
    std::error_code ignored;
    std::filesystem::create_directories(shots_, ignored);
    const std::filesystem::path file = shots_ / (kind_.Name() + "-" + name + ".png");
    if (kit::SavePng565(file.string(), device_.LastFrame().data(), device_.LastFrameWidth(),
                        device_.LastFrameWidth(), device_.LastFrameHeight()) == 0) {
      // Counts only files really written; a failed picture is reported and the script goes on.
      ++shotsWritten_;
      if (album_ != nullptr) {
        album_->Add(device_.LastFrame(), device_.LastFrameWidth(), device_.LastFrameHeight());
      }
    } else {
      std::cerr << "cannot write " << file << "\n";
    }
  });
}

ScreenPlayer& ScreenPlayer::PressKey(std::string what, uint32_t key) {
  Then(what + " (down)", [this, key] { device_.KeyDown(key); });
  return Then(what + " (up)", [this, key] { device_.KeyUp(key); });
}

// The condition is tested only while the key is up, so the step ends with it released, and presses
// nothing if the condition already holds.
ScreenPlayer& ScreenPlayer::PressKeyUntil(std::string what, uint32_t key, Condition until) {
  auto down = std::make_shared<bool>(false);
  return WaitFor(std::move(what), [this, key, until, down] {
    if (*down) {
      device_.KeyUp(key);
      *down = false;
      return false;
    }
    if (until()) {
      return true;
    }
    device_.KeyDown(key);
    *down = true;
    return false;
  });
}

ScreenPlayer& ScreenPlayer::TapOrKey(std::string what, const ScreenElement& element, uint32_t key) {
  if (kind_.smartphone) {
    return PressKey(std::move(what), key);
  }
  // The element is held by reference and its position read when the step runs, so it must live
  // until then.
  return Then(std::move(what), [this, &element] { TapCentre(element); });
}

ScreenPlayer& ScreenPlayer::Close() {
  return Then("close the window", [this] { device_.Close(); });
}

bool ScreenPlayer::Settled(const Screen* screen) const {
  const MenuManager& menus = app_->menuManager;
  return menus.current == screen && menus.transition == ScreenManager::Idle && screen->inputEnabled;
}

void ScreenPlayer::TapCentre(const ScreenElement& element) {
  device_.Tap((element.left + element.right) / 2, (element.top + element.bottom) / 2);
}

void ScreenPlayer::OnFrame() {
  ++frames_;
  if (app_->Timer() != nullptr && app_->Timer()->FramesPerSecond() == 0) {
    device_.AdvanceTime(kUnpacedFrameMilliseconds);
  }
  if (frames_ > frameLimit_) {
    // Close is asked for once; later frames leave the script alone while the game ends.
    if (!stuck_) {
      stuck_ = true;
      device_.Close();
    }
    return;
  }
  if (next_ < steps_.size() && steps_[next_].until()) {
    Step& step = steps_[next_];
    // Moved on before the action runs, so a frame presented from within the action cannot start
    // the same step again.
    ++next_;
    if (step.then) {
      step.then();
    }
  }
}

// Meant for one call, as the step and frame counts are not reset. A script must also bring the
// game to its end: if all steps ran but the frame limit passed, it fails as stuck at "the end". A
// game that ends with steps left fails too.
bool ScreenPlayer::Run(uint64_t frameLimit) {
  frameLimit_ = frameLimit;
  app_->Execute();
  if (stuck_ || next_ < steps_.size()) {
    std::cerr << kind_.Name() << ": stuck at \"" << (next_ < steps_.size() ? steps_[next_].what : "the end")
              << "\"\n";
    return false;
  }
  return true;
}

}  // namespace screens
