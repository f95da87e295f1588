// ScreenPlayer: the real game on a headless device of one kind, played by a script, keeping pictures.
//
// The game runs in a private folder of links to the generated data, so its "Tessarock.dat" never
// lands in the build's game folder. Each frame the device presents, the next step of the script
// is checked; once its condition holds its action runs. A Shot step writes the last frame as a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/vask_app.h"
#include "platform/host/headless_host.h"

namespace screens {

struct DeviceKind {
  int32_t width = 240;
  int32_t height = 320;
  bool smartphone = false;

  std::string Name() const;
};

// A private executable folder: links to every data file, and room for the game's own file.
class GameFolder {
 public:
  explicit GameFolder(const std::filesystem::path& data);
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& Path() const { return root_; }
  bool Ok() const { return ok_; }
  void Remove(const std::string& relative) const;
  void WriteDataFile(const std::string& text) const;

 private:
  std::filesystem::path root_;
  bool ok_ = false;
};

// The pictures of one device kind, laid side by side into one sheet for looking at them together.
class Album {
 public:
  void Add(const std::vector<uint16_t>& pixels, int32_t width, int32_t height);
  // Seven pictures a row, on a grey ground; false when there is nothing to write or it fails.
  bool Save(const std::filesystem::path& file) const;

 private:
  struct Picture {
    std::vector<uint16_t> pixels;
    int32_t width;
    int32_t height;
  };
  std::vector<Picture> pictures_;
};

class ScreenPlayer {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  ScreenPlayer(const GameFolder& folder, const DeviceKind& kind, std::filesystem::path shots, Album* album = nullptr);
  ~ScreenPlayer();
  ScreenPlayer(const ScreenPlayer&) = delete;
  ScreenPlayer& operator=(const ScreenPlayer&) = delete;

  ScreenPlayer& WaitFor(std::string what, Condition until, Action then = {});
  ScreenPlayer& Then(std::string what, Action then);
  ScreenPlayer& WaitForScreen(std::string what, Screen* screen, Action then = {});
  ScreenPlayer& WaitFrames(int frames);
  ScreenPlayer& Shot(const std::string& name);
  // A key pressed in one frame and released in the next.
  ScreenPlayer& PressKey(std::string what, uint32_t key);
  // Presses the key again and again (a frame down, a frame up) until the condition holds.
  ScreenPlayer& PressKeyUntil(std::string what, uint32_t key, Condition until);
  // A stylus tap on the element's centre on a Pocket PC; on a Smartphone the key that acts on it.
  ScreenPlayer& TapOrKey(std::string what, const ScreenElement& element, uint32_t key);
  ScreenPlayer& Close();

  // Runs the game to its end; false (with the step it was stuck at on standard error) when the
  // script did not get through.
  bool Run(uint64_t frameLimit = 20000);

  CVaskApp& App() { return *app_; }
  MenuManager& Menus() { return app_->menuManager; }
  host::HeadlessHost& Host() { return device_; }
  const DeviceKind& Kind() const { return kind_; }
  bool Settled(const Screen* screen) const;
  void TapCentre(const ScreenElement& element);
  uint32_t GameKey(int index) const { return device_.GameKeys()[static_cast<size_t>(index)]; }
  int ShotsWritten() const { return shotsWritten_; }

  static constexpr int kUp = 0;
  static constexpr int kDown = 1;
  static constexpr int kLeft = 2;
  static constexpr int kRight = 3;
  static constexpr int kStart = 4;
  static constexpr int kAction1 = 5;

 private:
  struct Step {
    std::string what;
    Condition until;
    Action then;
  };
  void OnFrame();
  static host::HeadlessConfig ConfigFor(const GameFolder& folder, const DeviceKind& kind);

  DeviceKind kind_;
  std::filesystem::path shots_;
  Album* album_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CVaskApp> app_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  uint64_t frames_ = 0;
  uint64_t frameLimit_ = 0;
  bool stuck_ = false;
  int shotsWritten_ = 0;
};

}  // namespace screens
