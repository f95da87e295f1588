// Seed writer for fuzz_module_check: the game's own generated music.xm and the tests' small modules.
#include <filesystem>
#include <string>

#include "tests/sound/sound_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  const std::string folder = argv[1];
  std::error_code error;
  std::filesystem::copy_file(std::string(TESSAROCK_GAME_DIR) + "/audio/music.xm", folder + "/music.xm",
                             std::filesystem::copy_options::overwrite_existing, error);
  bool ok = !error;
  using sound_files::MakeModule;
  ok = sound_files::WriteFile(folder + "/small.xm", MakeModule({})) && ok;
  ok = sound_files::WriteFile(folder + "/six_channels.xm", MakeModule({.channels = 6})) && ok;
  return ok ? 0 : 1;
}
