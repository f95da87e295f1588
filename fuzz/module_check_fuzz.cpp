// Fuzz target: any bytes as "audio\music.xm". What the module check lets through, libmikmod loads
// (through the game's own LoadMusic) and mixes for a second of play; nothing may read outside its arrays.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"

namespace {

std::string GameFolder() {
  char name[] = "/tmp/tessarock-fuzz-module-XXXXXX";
  const char* made = mkdtemp(name);
  if (made == nullptr) {
    std::abort();
  }
  const std::string folder = made;
  if (::mkdir((folder + "/audio").c_str(), 0700) != 0) {
    std::abort();
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = GameFolder();
  static host::HeadlessHost device(host::HeadlessConfig{.executableFolder = folder});
  static const bool installed = (host::InstallHost(&device), true);
  static_cast<void>(installed);

  const std::string path = folder + "/audio/music.xm";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    std::abort();
  }
  ResetErrorStateForTests();
  MusicHandle music;
  LoadMusic(&music, ModulePath(L"audio\\music.xm"));
  if (!music.Loaded()) {
    return 0;
  }
  CMikModPlayer& player = SoundPlayer();
  player.PlayMusic(&music);
  for (int frame = 0; frame < 24; ++frame) {
    device.AdvanceTime(42);
    player.Update();
  }
  device.CapturedAudio().ClearCaptured();
  return 0;
}
