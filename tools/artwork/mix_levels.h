// The mix, written down: how loud every generated sound plays through the game's mixer.
//
// Levels are dB below the 16-bit full scale (dBFS) of the mixed stereo output, at the game's own
// settings (22050 Hz, music volume 90 of 128, effects at voice volume 255 panned to the centre).
// An effect's RMS is taken over its own length, the music's over one whole play of the module.
// The generator sets every effect to its RMS here and shapes it so its samples never clip; the
// music is scaled by kMusicGainDb below. The render check of the sound tests plays all of them
// through libmikmod and holds each RMS and peak within 2 dB of this table.
//
// Why these numbers:
// - the rewards (explode, welldone, levelstart) and the end of a game are the loudest, clearly
//   over the music;
// - the music sits about 6 dB under the rewards, so it carries the game without covering it;
// - the frequent sounds are quieter: newblock ticks about three times a second, rowup comes every
//   few seconds, the click on every button; all three are short;
// - the trouble loop is as loud as the music but beeps, so it stands out without nagging;
// - the busiest moment of real play (the loudest bars of the music, the trouble loop, two
//   explosions, a new block, a column merge and a rising line within half a second) peaks near
//   -1 dBFS and never reaches the mixer's clamp.
#pragma once

namespace mix {

struct EffectLevel {
  const char* name;  // file under "audio\", without ".wav"
  double rmsDbfs;
  double peakDbfs;  // as it comes out of the shaping; held so a reshaped sound is noticed
};

inline constexpr EffectLevel kEffects[] = {
    // The rewards and the end of a game.
    {"explode", -19.0, -13.0},
    {"welldone", -19.0, -12.5},
    {"levelstart", -19.0, -12.5},
    {"gameover", -20.0, -12.5},
    // Events of play and the warning.
    {"columnmerge", -24.0, -12.5},
    {"trouble", -25.0, -17.0},
    {"starttrouble", -25.0, -13.0},
    // The frequent ones.
    {"rowup", -26.0, -21.0},
    {"click", -27.0, -12.5},
    {"newblock", -29.0, -18.5},
};

inline constexpr double kMusicRmsDbfs = -25.0;
// The scale of the module's samples that puts the tune at that RMS (measured by the render check:
// at 0 dB the tune mixes to -23.5 dBFS RMS, -10.9 dBFS peak).
inline constexpr double kMusicGainDb = -1.5;
inline constexpr double kMusicPeakDbfs = -12.5;
// The busiest moment described above.
inline constexpr double kBusyPeakDbfs = -1.5;

// libmikmod's software mixer gives each side of a centred effect voice at volume 255 about
// 126.5 / 512 of the sample: an effect sample at full scale mixes to -12.1 dBFS.
inline constexpr double kEffectMixGainDb = -12.14;

}  // namespace mix
