// The module check: the game's own music passes it, and each way a module could take libmikmod
// outside its arrays is refused before libmikmod sees a byte, with the designed error.
#include "sound/module_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"
#include "tests/persist/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// vector, which callers have to rule out before they index into it.
Bytes OurMusic() {
  std::ifstream in(std::string(TESSAROCK_GAME_DIR) + "/audio/music.xm", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Assembles a little-endian value. Each byte is widened to unsigned before its shift, so a top
// byte of 0x80 or more never reaches a sign bit. There is no bounds check: `at + 3` has to lie
// inside the vector.
uint32_t Read32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Stores the low 16 bits, low byte first, and drops the rest; Write32 relies on that order to
// place its two halves.
void Write16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Write32(Bytes& b, size_t at, uint32_t v) {
  Write16(b, at, v & 0xFFFF);
  Write16(b, at + 2, v >> 16);
}

// Where things are in our own module: the first pattern, and the first instrument and its sample header.
struct Layout {
  size_t pattern = 0;
  size_t instrument = 0;
  size_t sample = 0;
};
// Walks a well-formed module by its own size fields, with no bounds checks, so it is for intact
// music only. The sample offset is meaningful only if the first instrument has a sample.
Layout Find(const Bytes& b) {
  Layout at;
  // The header size at offset 60 counts from its own field: 276 would put the first pattern at
  // 336.
  at.pattern = 60 + Read32(b, 60);
  size_t p = at.pattern;
  const uint32_t patterns = b[70] | (b[71] << 8);
  for (uint32_t i = 0; i < patterns; ++i) {
    // Patterns differ in length, so each is stepped over by its header size plus its packed size.
    // A 9-byte header with 25 packed bytes moves `p` on by 34. After the last pattern `p` is at
    // the first instrument.
    p += Read32(b, p) + (b[p + 7] | (b[p + 8] << 8));
  }
  at.instrument = p;
  at.sample = p + Read32(b, p);
  return at;
}

// One way to damage a module: `change` edits a copy in place, and may shorten it, using offsets
// found in the undamaged music.
struct Crafted {
  const char* what;
  std::function<void(Bytes&, const Layout&)> change;
};

TEST(ModuleCheckTest, TheGamesOwnMusicPassesAndEveryCraftedModuleIsRefused) {
  const Bytes music = OurMusic();
  // Stops here if the music could not be read, before Find indexes into it.
  ASSERT_GT(music.size(), 1000u);
  EXPECT_TRUE(ModuleLoaderCanTake(music.data(), music.size()));
  // 225 is 4 + 22 + 1 + 2 + 4 bytes of leading fields, 96 of key map and two 48-byte envelopes.
  // From there the volume envelope's point count is at +0, its sustain point at +2, loop end at +4
  // and type at +8; panning has its count at +1 and type at +9.
  const size_t envelopeCounts = 225;  // from the instrument's start: point counts, sustain, loops, types
  const std::vector<Crafted> cases = {
      {"a volume envelope switched on with no points",
       [](Bytes& b, const Layout& at) {
         b[at.instrument + envelopeCounts] = 0;
         b[at.instrument + envelopeCounts + 8] = 1;
       }},
      {"a panning envelope switched on with no points",
       [](Bytes& b, const Layout& at) {
         b[at.instrument + envelopeCounts + 1] = 0;
         b[at.instrument + envelopeCounts + 9] = 1;
       }},
      {"thirteen envelope points", [](Bytes& b, const Layout& at) { b[at.instrument + envelopeCounts] = 13; }},
      {"a sustain point past the last point",
       [](Bytes& b, const Layout& at) {
         b[at.instrument + envelopeCounts] = 2;
         b[at.instrument + envelopeCounts + 2] = 2;
         // Bit 1 switches the envelope on and bit 2 its sustain. Two points are numbered 0 and 1,
         // so sustain point 2 is the first one out of range.
         b[at.instrument + envelopeCounts + 8] = 1 | 2;
       }},
      {"an envelope loop ending past the last point",
       [](Bytes& b, const Layout& at) {
         b[at.instrument + envelopeCounts] = 2;
         b[at.instrument + envelopeCounts + 4] = 5;
         b[at.instrument + envelopeCounts + 8] = 1 | 4;
       }},
      {"a key map naming a sample the instrument lacks", [](Bytes& b, const Layout& at) { b[at.instrument + 33] = 1; }},
      {"a sample header of another size", [](Bytes& b, const Layout& at) { Write32(b, at.instrument + 29, 39); }},
      {"a sample loop past the sample's end",
       [](Bytes& b, const Layout& at) {
         // The loop starts exactly at the sample's end and is 2 bytes long, one 16-bit frame, so
         // it ends at length + 2. Type 0x11 means a forward loop over 16-bit data.
         Write32(b, at.sample + 4, Read32(b, at.sample));
         Write32(b, at.sample + 8, 2);
         b[at.sample + 14] = 0x11;
       }},
      {"an odd length of 16-bit sample data", [](Bytes& b, const Layout& at) { Write32(b, at.sample, 1001); }},
      {"sample data past the file's end", [](Bytes& b, const Layout&) { b.resize(b.size() - 2); }},
      {"a header larger than the file", [](Bytes& b, const Layout&) { Write32(b, 60, 0x7FFFFFFF); }},
      {"33 channels", [](Bytes& b, const Layout&) { Write16(b, 68, 33); }},
      {"an order naming a pattern that is not there", [](Bytes& b, const Layout&) { b[80] = 200; }},
      {"a restart past the song", [](Bytes& b, const Layout&) { Write16(b, 66, 0xFFFF); }},
      {"a pattern's packed notes longer than the file",
       [](Bytes& b, const Layout& at) { Write16(b, at.pattern + 7, 0xFFFF); }},
      {"a pattern with fewer notes than rows x channels",
       [](Bytes& b, const Layout& at) { Write16(b, at.pattern + 5, b[at.pattern + 5] + 1); }},
      {"a note naming an instrument that is not there",
       [](Bytes& b, const Layout& at) {
         // The first cell's flags say a note and an instrument follow: the instrument is far past the count.
         const size_t note = at.pattern + 9;
         // 0x80 marks a packed cell and the five low bits say that all five fields follow, so the
         // next byte is the note and the one after it the instrument.
         b[note] = 0x80 | 0x01 | 0x02 | 0x04 | 0x08 | 0x10;
         b[note + 1] = 1;
         b[note + 2] = 99;
       }},
      {"a speed of 0", [](Bytes& b, const Layout&) { Write16(b, 76, 0); }},
      {"no signature", [](Bytes& b, const Layout&) { b[0] = 'X'; }},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one fault from hiding another.
    Bytes crafted = music;
    c.change(crafted, Find(music));
    EXPECT_FALSE(ModuleLoaderCanTake(crafted.data(), crafted.size()));
  }
  // The cuts leave nothing, the 17-character signature alone, the file up to the end of the header
  // size field, a 276-byte header with no patterns after it, and half the file.
  for (size_t cut : {size_t{0}, size_t{17}, size_t{64}, size_t{336}, music.size() / 2}) {
    EXPECT_FALSE(ModuleLoaderCanTake(music.data(), cut)) << "cut to " << cut << " bytes";
  }
}

// The file, end to end: the game loads it as "audio\music.xm" and shows "Can't open".
TEST(ModuleCheckTest, ACraftedMusicFileGivesTheDesignedErrorAndNoModule) {
  TempFolder folder;
  host::HeadlessHost device(host::HeadlessConfig{.executableFolder = folder.Path()});
  const host::ScopedHost scoped(device);
  ResetModulePathForTests();
  ResetErrorStateForTests();
  Bytes crafted = OurMusic();
  const Layout at = Find(crafted);
  // The same damage as the first crafted case: a volume envelope switched on with no points.
  crafted[at.instrument + 225] = 0;
  crafted[at.instrument + 225 + 8] = 1;
  std::filesystem::create_directories(folder.File("audio"));
  folder.Write("audio/music.xm", std::string(crafted.begin(), crafted.end()));

  MusicHandle music;
  LoadMusic(&music, ModulePath(L"audio\\music.xm"));
  EXPECT_FALSE(music.Loaded());
  ASSERT_TRUE(TheErrorState().errorActive);
  // The two lines are joined before comparing, so the test holds wherever the message is split
  // between them.
  const std::wstring told = std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2;
  EXPECT_EQ(told, L"Can't open " + std::wstring(ModulePath(L"audio\\music.xm")));
  ResetModulePathForTests();
  ResetErrorStateForTests();
}

}  // namespace
