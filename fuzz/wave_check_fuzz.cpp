// Fuzz target: any bytes as a .wav. What the check lets through, libmikmod loads, plays and frees.
#include <mikmod.h>

#include <cstdint>
#include <cstdlib>

#include "platform/host/headless/headless_host.h"
#include "sound/mikmod_player.h"
#include "sound/wave_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::HeadlessHost device;
  static const bool installed = (host::InstallHost(&device), true);
  static_cast<void>(installed);

  if (!WaveLoaderCanTake(data, size)) {
    return 0;
  }
  SoundEffect effect;
  effect.sample = Sample_LoadMem(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (effect.sample == nullptr) {
    return 0;  // an empty data chunk: libmikmod refuses it by itself
  }
  CMikModPlayer& player = SoundPlayer();
  player.PlayEffect(&effect, false);
  player.PlayEffect(&effect, true);
  for (int frame = 0; frame < 3; ++frame) {
    device.AdvanceTime(42);
    player.Update();
  }
  device.CapturedAudio().ClearCaptured();
  return 0;
}
