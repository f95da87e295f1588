// CMikModPlayer, the process-wide player, and the loading of effects and music, over libmikmod.
#include "sound/mikmod_player.h"

#include <mikmod.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/host.h"
#include "sound/mikmod_output_driver.h"
#include "sound/module_check.h"
#include "sound/wave_check.h"

namespace {

constexpr int kMusicVoices = 4;
constexpr int kEffectVoices = 8;
constexpr UWORD kMixingFrequency = 22050;
constexpr UWORD kMode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_SNDFX | DMODE_SOFT_MUSIC;
constexpr UBYTE kGlobalVolume = 128;
constexpr UBYTE kMusicVolume = 90;
constexpr UBYTE kEffectVolume = 128;
constexpr UWORD kEffectVoiceVolume = 255;
constexpr int kModuleChannels = 32;
constexpr size_t kMaxPathCharacters = 259;
// Far above any effect or module the game has; a bigger file is not a sound of ours.
constexpr size_t kMaxEffectFileBytes = size_t{16} << 20;
constexpr size_t kMaxModuleFileBytes = size_t{16} << 20;
constexpr const wchar_t* kCantOpen = L"Can't open %ls";

// The sample each effect voice was last started with. A sample is freed only after every voice
// that may still read it is stopped, so the mixer never reads freed memory.
std::array<SAMPLE*, kEffectVoices> g_voiceSamples{};

// libmikmod numbers the effect voices after the music voices. Loading a module lays the music
// voices out again to its channel count, so LoadMusic lays them out once more and keeps count:
// 4 to 11 as long as the module has at most four channels.
int g_firstEffectVoice = kMusicVoices;

// The process-wide player while it exists: handles destroyed after it (at exit) find none.
CMikModPlayer* g_processPlayer = nullptr;

bool IsEffectVoice(int32_t voice) { return voice >= g_firstEffectVoice && voice < g_firstEffectVoice + kEffectVoices; }

SBYTE EffectVoice(int index) { return static_cast<SBYTE>(g_firstEffectVoice + index); }

void StopAllEffectVoices() {
  for (int i = 0; i < kEffectVoices; ++i) {
    Voice_Stop(EffectVoice(i));
    g_voiceSamples[i] = nullptr;
  }
}

// Every voice is renumbered, so nothing may play on an effect voice across it.
void LayOutVoices(int musicVoices) {
  StopAllEffectVoices();
  MikMod_SetNumVoices(musicVoices, kEffectVoices);
  g_firstEffectVoice = musicVoices;
}

void ApplySettings() {
  md_mixfreq = kMixingFrequency;
  md_mode = kMode;
  md_reverb = 0;
  md_volume = kGlobalVolume;
  md_musicvolume = kMusicVolume;
  md_sndfxvolume = kEffectVolume;
}

// libmikmod links registered drivers and loaders into lists through their own records, so a
// second registration would loop the list: once per process, whatever happens to the player.
void RegisterOnce() {
  static bool registered = false;
  if (registered) {
    return;
  }
  registered = true;
  MikMod_RegisterDriver(sound::HostOutputDriver());
  // The game's music is one XM module: no other loader is let near a file.
  MikMod_RegisterLoader(&load_xm);
}

void StopVoicesPlaying(const SAMPLE* sample) {
  for (int i = 0; i < kEffectVoices; ++i) {
    if (g_voiceSamples[i] == sample) {
      Voice_Stop(EffectVoice(i));
      g_voiceSamples[i] = nullptr;
    }
  }
}

void ReleaseSample(SoundEffect& effect) {
  if (effect.sample != nullptr) {
    StopVoicesPlaying(effect.sample);
    Sample_Free(effect.sample);
    effect.sample = nullptr;
  }
  effect.voice = -1;
}

// Longer than the handheld's path buffer: not a path the game could have built.
bool PathFits(const wchar_t* path) {
  return path != nullptr && path[0] != L'\0' && std::wcslen(path) <= kMaxPathCharacters;
}

// The bytes of a sound file, whole; false for anything that is not a regular file of at most the cap.
bool ReadSoundFile(const wchar_t* path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  if (!PathFits(path)) {
    return false;
  }
  return host::CurrentHost().ReadFile(path, maxBytes, bytes).status == host::FileRead::kRead && !bytes.empty();
}

SAMPLE* LoadCheckedWave(const wchar_t* path) {
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, kMaxEffectFileBytes, bytes) || !WaveLoaderCanTake(bytes.data(), bytes.size())) {
    return nullptr;
  }
  // The bytes checked are the bytes loaded: libmikmod never reads the file a second time.
  return Sample_LoadMem(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// libmikmod is handed the bytes we read, never the path: it would open a FIFO or a device itself.
MODULE* LoadModuleBytes(const wchar_t* path) {
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, kMaxModuleFileBytes, bytes) || !ModuleLoaderCanTake(bytes.data(), bytes.size())) {
    return nullptr;
  }
  return Player_LoadMem(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), kModuleChannels,
                        0);
}

struct ProcessPlayer {
  ProcessPlayer() {
    player.Init();
    g_processPlayer = &player;
  }
  ~ProcessPlayer() { g_processPlayer = nullptr; }
  ProcessPlayer(const ProcessPlayer&) = delete;
  ProcessPlayer& operator=(const ProcessPlayer&) = delete;

  CMikModPlayer player;
};

// Built on first use, so a static constructor elsewhere that plays a sound finds it set up.
ProcessPlayer& Process() {
  static ProcessPlayer process;
  return process;
}

// The player is set up before main runs; its destructor shuts libmikmod down at exit.
struct SetUpBeforeMain {
  SetUpBeforeMain() { Process(); }
};
const SetUpBeforeMain g_setUpBeforeMain;

}  // namespace

// --- Handles ------------------------------------------------------------------------------------

SoundEffect::~SoundEffect() { ReleaseSample(*this); }

MusicHandle::~MusicHandle() {
  if (module == nullptr) {
    return;
  }
  if (g_processPlayer != nullptr && g_processPlayer->currentMusic == this) {
    Player_Stop();
    g_processPlayer->currentMusic = nullptr;
  }
  Player_Free(module);
  module = nullptr;
}

// --- The player ---------------------------------------------------------------------------------

CMikModPlayer::~CMikModPlayer() {
  if (initialised) {
    MikMod_DisableOutput();
    MikMod_Exit();
    g_voiceSamples.fill(nullptr);
  }
}

void CMikModPlayer::Init() {
  if (initialised) {
    return;
  }
  // Set-up failures are not reported: every later call then simply plays nothing.
  sound::SetOutputBufferMilliseconds(sound::kOutputBufferMilliseconds);
  RegisterOnce();
  ApplySettings();
  MikMod_Init("");
  MikMod_SetNumVoices(kMusicVoices, kEffectVoices);
  g_firstEffectVoice = kMusicVoices;
  MikMod_EnableOutput();
  initialised = true;
}

namespace {

// libmikmod mixes as much as the output takes; with both switches off nothing can be heard, so
// nothing is mixed (switched on again, the music starts from its beginning anyway).
void MixNow(const CMikModPlayer& player) {
  if (player.Mixing()) {
    MikMod_Update();
  }
}

}  // namespace

void CMikModPlayer::SetEffectsOn(bool on) {
  effectsEnabled = on;
  if (!on) {
    for (int i = 0; i < kEffectVoices; ++i) {
      Voice_SetVolume(EffectVoice(i), 0);
    }
    MixNow(*this);
  }
}

void CMikModPlayer::SetMusicOn(bool on) {
  musicEnabled = on;
  if (currentMusic == nullptr || currentMusic->module == nullptr) {
    return;
  }
  if (on) {
    // Heard again from the next start at the beginning (PlayMusic), not in mid-song.
    currentMusic->module->initvolume = 128;
  } else {
    currentMusic->module->initvolume = 0;
    Player_SetVolume(0);
    MixNow(*this);
  }
}

bool CMikModPlayer::PlayEffect(SoundEffect* effect, bool loop) {
  if (!initialised || effect == nullptr || effect->sample == nullptr) {
    return false;
  }
  SAMPLE* const sample = effect->sample;
  if (loop) {
    sample->flags |= SF_LOOP;
    sample->loopstart = 0;
    sample->loopend = sample->length;
  } else {
    sample->flags &= static_cast<UWORD>(~SF_LOOP);
  }
  // Critical when looping, so later effects never take its voice.
  const SBYTE voice = Sample_Play(sample, 0, loop ? SFX_CRITICAL : 0);
  if (IsEffectVoice(voice)) {
    Voice_SetPanning(voice, PAN_CENTER);
    Voice_SetVolume(voice, effectsEnabled ? kEffectVoiceVolume : 0);
    g_voiceSamples[voice - g_firstEffectVoice] = sample;
    effect->voice = voice;
  } else {
    effect->voice = -1;
  }
  MixNow(*this);
  return effect->voice != -1;
}

bool CMikModPlayer::PlayMusic(MusicHandle* music) {
  if (!initialised || music == nullptr || music->module == nullptr) {
    return false;
  }
  if (currentMusic != nullptr) {
    Player_Stop();
  }
  currentMusic = music;
  Player_Start(music->module);
  Player_SetPosition(0);  // from the beginning, at the module's initial volume
  SetMusicOn(musicEnabled);
  MixNow(*this);
  return true;
}

void CMikModPlayer::StopEffects() { StopAllEffectVoices(); }

void CMikModPlayer::Update() {
  if (!initialised) {
    return;
  }
  // Loaded with wrapping off, the module stops at its end; it starts again here.
  if (currentMusic != nullptr && currentMusic->module != nullptr && !Player_Active()) {
    PlayMusic(currentMusic);
  }
  MixNow(*this);
}

void CMikModPlayer::NextUpdate(WakeTime& wake) const {
  if (!Mixing()) {
    return;
  }
  const uint32_t milliseconds = sound::MillisecondsUntilBufferPlayed();
  if (milliseconds != sound::kNoBufferQueued) {
    wake.In(milliseconds);
  }
}

bool CMikModPlayer::VoiceStopped(int32_t voice) const {
  if (!initialised || !IsEffectVoice(voice)) {
    return true;
  }
  return Voice_Stopped(static_cast<SBYTE>(voice)) != 0;
}

void CMikModPlayer::StopVoice(int32_t voice) {
  if (!initialised || !IsEffectVoice(voice)) {
    return;
  }
  Voice_Stop(static_cast<SBYTE>(voice));
  g_voiceSamples[voice - g_firstEffectVoice] = nullptr;
}

// --- The process-wide player ----------------------------------------------------------------------

CMikModPlayer& SoundPlayer() { return Process().player; }

void ResetSoundPlayerForTests() {
  CMikModPlayer& player = SoundPlayer();
  player.StopEffects();
  if (player.currentMusic != nullptr) {
    Player_Stop();
    player.currentMusic = nullptr;
  }
  player.effectsEnabled = true;
  player.musicEnabled = true;
  ApplySettings();
  if (player.initialised) {
    LayOutVoices(kMusicVoices);
  }
  sound::ResetOutputDriverForTests();
}

// --- Loading ------------------------------------------------------------------------------------

void LoadEffect(SoundEffect* effect, const wchar_t* absolutePath) {
  if (effect == nullptr) {
    return;
  }
  ReleaseSample(*effect);
  effect->sample = LoadCheckedWave(absolutePath);
  if (effect->sample == nullptr) {
    ReportFileError(kCantOpen, absolutePath);
  }
}

void LoadMusic(MusicHandle* music, const wchar_t* absolutePath) {
  if (music == nullptr || music->module != nullptr) {
    return;
  }
  MODULE* const module = LoadModuleBytes(absolutePath);
  if (module == nullptr) {
    ReportFileError(kCantOpen, absolutePath);
    return;
  }
  module->wrap = 0;  // stop at the end, so Update restarts it from the beginning
  music->module = module;
  // Player_Load has just set the music voices to the module's own count.
  const int needed = module->numvoices != 0 ? module->numvoices : module->numchn;
  if (SoundPlayer().initialised) {
    LayOutVoices(std::max(kMusicVoices, needed));
  }
}
