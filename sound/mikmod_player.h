// CMikModPlayer: the one sound player of the process, music and effects through libmikmod.
// (Interface agreed with the game and the menus; the sound layer owns the details.)
#pragma once

#include <cstdint>

#include "platform/wake_time.h"

struct SAMPLE;
struct MODULE;

// One loaded .wav; destroying it stops any voice still playing it and frees the sample.
class SoundEffect {
 public:
  SoundEffect() = default;
  ~SoundEffect();
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  bool Loaded() const { return sample != nullptr; }
  // The voice it was last started on, -1 until then or when no voice was free.
  int32_t Voice() const { return voice; }

  SAMPLE* sample = nullptr;
  int32_t voice = -1;
};

// The music module; destroying it frees the module.
class MusicHandle {
 public:
  MusicHandle() = default;
  ~MusicHandle();
  MusicHandle(const MusicHandle&) = delete;
  MusicHandle& operator=(const MusicHandle&) = delete;

  bool Loaded() const { return module != nullptr; }

  MODULE* module = nullptr;
};

class CMikModPlayer {
 public:
  CMikModPlayer() = default;
  virtual ~CMikModPlayer();
  CMikModPlayer(const CMikModPlayer&) = delete;
  CMikModPlayer& operator=(const CMikModPlayer&) = delete;

  void Init();
  void SetEffectsOn(bool on);
  void SetMusicOn(bool on);
  bool PlayEffect(SoundEffect* effect, bool loop);
  bool PlayMusic(MusicHandle* music);
  void StopEffects();
  void Update();
  // When the output next has a buffer to fill, for a loop that draws no frames while the screen
  // stands still: Update then keeps the music going. Nothing is put in wake when nothing is mixed
  // (both switches off, no audio device).
  void NextUpdate(WakeTime& wake) const;
  // Mixing is worth doing: set up, and music or effects switched on.
  bool Mixing() const { return initialised && (effectsEnabled || musicEnabled); }

  // The game's trouble loop asks and stops its own voice through these.
  bool VoiceStopped(int32_t voice) const;
  void StopVoice(int32_t voice);

  bool initialised = false;
  bool effectsEnabled = true;
  bool musicEnabled = true;
  MusicHandle* currentMusic = nullptr;
};

// The process-wide player, set up before main runs.
CMikModPlayer& SoundPlayer();
// Stops the music and every effect and puts the switches, the volumes and the output driver's
// counts back as they were after set-up (tests only; libmikmod itself stays set up).
void ResetSoundPlayerForTests();

// Loads a .wav into the handle, freeing (and first silencing) any sample it held; on failure the
// handle is left empty and "Can't open %s" is reported with the path. Only a mono PCM .wav that
// libmikmod can play as written is handed to it (see sound/wave_check.h).
void LoadEffect(SoundEffect* effect, const wchar_t* absolutePath);
// Loads the module unless the handle already holds one; on failure reports "Can't open %s".
void LoadMusic(MusicHandle* music, const wchar_t* absolutePath);
