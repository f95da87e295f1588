// Seed writer for fuzz_wave_check: mono 8- and 16-bit waves and the kinds the check refuses.
#include <string>

#include "tests/sound/sound_files.h"

// Writes five small wave files into the folder given as the only argument, and returns 1 on a
// wrong argument count or a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  using sound_files::MakeWave;
  const std::string folder = argv[1];
  bool ok = sound_files::WriteFile(folder + "/mono16.wav", MakeWave({.frames = 64}));
  // The write stands left of && so that it still runs after an earlier one failed.
  ok = sound_files::WriteFile(folder + "/mono8.wav", MakeWave({.bits = 8, .frames = 64})) && ok;
  ok = sound_files::WriteFile(folder + "/stereo.wav", MakeWave({.channels = 2, .frames = 64})) && ok;
  ok = sound_files::WriteFile(folder + "/nochannels.wav", MakeWave({.channels = 0, .frames = 64})) && ok;
  ok = sound_files::WriteFile(folder + "/truncated.wav", MakeWave({.frames = 64, .cutDataBytes = 10})) && ok;
  return ok ? 0 : 1;
}
