// The generated game data: every picture through the kit at its size, the fonts through BuildFont,
// the sounds past the game's .wav check, the pack file through its reader, the same bytes every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "persist/reward_pack.h"
#include "persist/save_location.h"
#include "platform/kit/gapi_bitmap_font.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/image_decoder.h"
#include "platform/module_path.h"
#include "platform/sprite_surface.h"
#include "sound/wave_check.h"

namespace {

namespace fs = std::filesystem;

fs::path GameFolder() { return fs::path(TESSAROCK_GAME_DIR); }

fs::path NativeFile(const std::string& designName) {
  std::string relative = designName;
  for (char& c : relative) {
    if (c == '\\') {
      c = '/';
    }
  }
  return GameFolder() / relative;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

struct Picture {
  const char* name;
  int32_t width;
  int32_t height;
};

const Picture kKeyedPictures[] = {
    {"game\\blocks.png", 64, 16},          {"game\\blocks14.png", 56, 14},
    {"game\\blocks11.png", 44, 11},        {"game\\cursor.png", 20, 20},
    {"game\\cursorSP.png", 18, 18},        {"game\\cursor14.png", 18, 18},
    {"game\\cursorSP14.png", 16, 16},      {"game\\cursor11.png", 15, 15},
    {"game\\cursorSP11.png", 13, 13},      {"game\\panel_score.png", 320, 80},
    {"game\\panel_score240.png", 240, 30}, {"game\\panel_score_176x220.png", 176, 55},
    {"game\\button_quit.png", 16, 16},     {"game\\button_mute.png", 28, 32},
};

const char* const kProfiles[] = {"240x320", "240x240", "320x240", "176x220", "320x320"};

class ArtworkFiles : public ::testing::Test {
 protected:
  void SetUp() override { ResetSaveLocationForTests(); }
  void TearDown() override { ResetSaveLocationForTests(); }
  CGapiLib library;
};

TEST_F(ArtworkFiles, EveryBackgroundLoadsAtItsProfileSize) {
  for (const char* profile : kProfiles) {
    const std::string p = profile;
    const int32_t w = std::stoi(p.substr(0, 3));
    const int32_t h = std::stoi(p.substr(4));
    for (const std::string base : {"menu\\menuback", "menu\\intro", "game\\background"}) {
      const std::wstring name = Wide(base + p + ".jpg");
      CGapiSurface surface(&library);
      ASSERT_EQ(surface.CreateFromImageFile(ModulePath(name.c_str())), result::kOk) << base << p;
      EXPECT_EQ(surface.Width(), w) << base << p;
      EXPECT_EQ(surface.Height(), h) << base << p;
    }
  }
}

// A colour-keyed sprite must have key pixels around its shape and nothing that is nearly the key:
// in 5-6-5 such a pixel would be a pink fringe.
TEST_F(ArtworkFiles, EveryColourKeyedSpriteLoadsAtItsSizeWithoutFringe) {
  for (const Picture& pic : kKeyedPictures) {
    CGapiSurface surface(&library);
    ASSERT_EQ(surface.CreateFromImageFile(ModulePath(Wide(pic.name).c_str())), result::kOk) << pic.name;
    EXPECT_EQ(surface.Width(), pic.width) << pic.name;
    EXPECT_EQ(surface.Height(), pic.height) << pic.name;
    int nearKey = 0;
    for (int32_t y = 0; y < surface.Height(); ++y) {
      for (int32_t x = 0; x < surface.Width(); ++x) {
        const uint16_t p = surface.Pixels()[y * surface.Pitch() + x];
        const int r = p >> 11;
        const int g = (p >> 5) & 0x3F;
        const int b = p & 0x1F;
        if (p != kMagenta565 && r >= 22 && b >= 22 && g <= 20) {
          ++nearKey;
        }
      }
    }
    EXPECT_EQ(nearKey, 0) << pic.name;
  }
}

// The question's YES and NO areas reach 55 pixels either side of the centre and 52 rows down.
TEST_F(ArtworkFiles, MessagePanelsHoldTheQuestionAndItsAnswers) {
  CGapiSurface panel(&library);
  ASSERT_EQ(panel.CreateFromImageFile(ModulePath(L"game\\panel_message.png")), result::kOk);
  EXPECT_GE(panel.Width(), 112);
  EXPECT_LE(panel.Width(), 240);
  EXPECT_GE(panel.Height(), 52);
  EXPECT_LE(panel.Height(), 210);
  CGapiSurface small(&library);
  ASSERT_EQ(small.CreateFromImageFile(ModulePath(L"game\\panel_message_small.png")), result::kOk);
  EXPECT_GE(small.Width(), 112);
  EXPECT_LE(small.Width(), 176);
  EXPECT_LE(small.Height(), 165);
}

TEST_F(ArtworkFiles, MenuButtonsAreAlphaStripsOfWholeFrames) {
  const struct {
    const char* name;
    int32_t frames;
  } strips[] = {
      {"menu\\button_start.png", 3}, {"menu\\button_continue.png", 3}, {"menu\\button_high.png", 3},
      {"menu\\button_help.png", 3},  {"menu\\button_exit.png", 3},     {"menu\\button_back.png", 3},
      {"menu\\button_up.png", 3},    {"menu\\button_down.png", 3},     {"menu\\button_ok.png", 3},
      {"menu\\button_bs.png", 3},    {"menu\\button_bs_small.png", 3}, {"menu\\button_soundfx.png", 4},
      {"menu\\button_music.png", 4},
  };
  for (const auto& s : strips) {
    CGapiRGBASurface strip(&library);
    ASSERT_EQ(strip.CreateFromImageFile(ModulePath(Wide(s.name).c_str())), result::kOk) << s.name;
    ASSERT_EQ(strip.Height() % s.frames, 0) << s.name;
    const int32_t frame = strip.Height() / s.frames;
    // Help buttons are 24 rows apart and menu rows 25: a frame must not be taller.
    EXPECT_LE(frame, 24) << s.name;
    EXPECT_LE(strip.Width(), 110) << s.name;
    for (int32_t f = 0; f < s.frames; ++f) {
      bool clear = false;
      bool solid = false;
      for (int32_t y = f * frame; y < (f + 1) * frame; ++y) {
        for (int32_t x = 0; x < strip.Width(); ++x) {
          const uint32_t alpha = strip.Pixels()[y * strip.Width() + x] >> 24;
          clear = clear || alpha == 0;
          solid = solid || alpha == 255;
        }
      }
      EXPECT_TRUE(clear && solid) << s.name << " frame " << f;
    }
  }
  // The main menu's column is 110 pixels wide.
  CGapiRGBASurface start(&library);
  ASSERT_EQ(start.CreateFromImageFile(ModulePath(L"menu\\button_start.png")), result::kOk);
  EXPECT_EQ(start.Width(), 110);
}

struct InkRows {
  int32_t first = -1;
  int32_t last = -1;
  int32_t Span() const { return first < 0 ? 0 : last - first + 1; }
};

// The rows (of the glyph rows, 0 = image row 1) that the given characters ink.
InkRows InkOf(const CGapiBitmapFont& font, const std::wstring& chars) {
  InkRows rows;
  for (const wchar_t c : chars) {
    const int32_t left = font.glyphLeft[c & 0xFF];
    for (int32_t x = left; x < left + font.glyphWidth[c & 0xFF]; ++x) {
      for (int32_t y = 1; y < font.Height(); ++y) {
        if (font.Pixels()[y * font.Pitch() + x] != kMagenta565) {
          rows.first = rows.first < 0 ? y - 1 : std::min(rows.first, y - 1);
          rows.last = std::max(rows.last, y - 1);
        }
      }
    }
  }
  return rows;
}

std::wstring Printable() {
  std::wstring s;
  for (wchar_t c = 0x20; c <= 0x7E; ++c) {
    s.push_back(c);
  }
  return s;
}

void BuildGameFont(CGapiBitmapFont* font, const wchar_t* name) {
  ASSERT_EQ(font->CreateFromImageFile(ModulePath(name)), result::kOk) << name;
  ASSERT_EQ(font->SetColourKey(kMagenta), result::kOk);
  ASSERT_EQ(font->BuildFont(nullptr, kMagenta, 0), result::kOk) << name;
  int found = 0;
  for (wchar_t c = 0x20; c <= 0x7E; ++c) {
    found += font->glyphWidth[c] > 0 ? 1 : 0;
  }
  EXPECT_EQ(found, 95) << name;
}

TEST_F(ArtworkFiles, MenuFontsBuildAndFitTheTightestLayouts) {
  CGapiBitmapFont font(&library);
  BuildGameFont(&font, L"menu\\font.png");
  CGapiBitmapFont fontr(&library);
  BuildGameFont(&fontr, L"menu\\fontr.png");
  // The highlighted answer must lay out exactly like the plain one.
  EXPECT_EQ(font.glyphLeft, fontr.glyphLeft);
  EXPECT_EQ(font.glyphWidth, fontr.glyphWidth);
  EXPECT_EQ(font.leftBearing, fontr.leftBearing);
  EXPECT_EQ(font.rightBearing, fontr.rightBearing);
  EXPECT_EQ(font.Height(), fontr.Height());

  const int32_t h = font.GlyphHeight();
  const InkRows all = InkOf(font, Printable());
  // The 176 x 220 high-score table steps h - 5: the ink of one line must end before the next.
  EXPECT_LE(all.Span(), h - 5);
  // Game texts sit 20 rows apart (labels and values, question and answers).
  EXPECT_LE(InkOf(font, L"SCORE:LINES:0123456789ARE YOU SURE?YESNO").Span(), 19);
  // Name entry cells are 20 pixels wide.
  for (wchar_t c = L'A'; c <= L'Z'; ++c) {
    EXPECT_LE(font.glyphWidth[c] + font.leftBearing[c], 19) << static_cast<char>(c);
  }
  // The question fits the message panels.
  EXPECT_LE(font.TextWidth(L"ARE YOU SURE?"), 160);
}

TEST_F(ArtworkFiles, SmallFontBuildsAndFitsNinePixelLines) {
  CGapiBitmapFont font(&library);
  BuildGameFont(&font, L"menu\\font_small.png");
  // 176 x 220: labels at H - 22 and values at H - 13, 9 rows apart, with a clear row between.
  EXPECT_LE(InkOf(font, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:").Span(), 8);
  // The help text steps 16 rows and its widest line must fit the 150-pixel area on 176 x 220.
  EXPECT_LE(InkOf(font, Printable()).Span(), 16);
  for (const wchar_t* line : {L"But Watch out!", L"as necessary", L"Don't let the", L"the screen."}) {
    EXPECT_LE(font.TextWidth(line), 150) << "help line";
  }
  // Ten-pixel letter cells in the 176 x 220 name entry.
  for (wchar_t c = L'A'; c <= L'Z'; ++c) {
    EXPECT_LE(font.glyphWidth[c], 10) << static_cast<char>(c);
  }
  EXPECT_LE(font.TextWidth(L"score: 00000000"), 118);
}

// The light pixels of a glyph, without its dark shadow: what the reader takes the letter by.
struct Face {
  int32_t width = 0;
  int32_t rows = 0;
  std::vector<bool> ink;
  bool At(int32_t x, int32_t y) const { return x >= 0 && x < width && y >= 0 && y < rows && ink[y * width + x]; }
};

Face FaceOf(const CGapiBitmapFont& font, wchar_t c) {
  Face face;
  face.width = font.glyphWidth[c];
  face.rows = font.Height() - 1;
  for (int32_t y = 0; y < face.rows; ++y) {
    for (int32_t x = 0; x < face.width; ++x) {
      const uint16_t p = font.Pixels()[(y + 1) * font.Pitch() + font.glyphLeft[c] + x];
      face.ink.push_back(p != kMagenta565 && (p >> 11) >= 16);  // more than half red: not the shadow
    }
  }
  return face;
}

// Pixels that differ when the two faces stand in the same cell, left edges and glyph rows aligned.
int FaceDifference(const Face& a, const Face& b) {
  int differ = 0;
  for (int32_t y = 0; y < std::max(a.rows, b.rows); ++y) {
    for (int32_t x = 0; x < std::max(a.width, b.width); ++x) {
      differ += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
  }
  return differ;
}

// Read at 176 x 220, "LINES: 08" must not read "0B", nor a name "RSTUV" "R5TUV": every look-alike
// pair differs in its light face (not only in its shadow) by at least seven pixels. (The outline
// face these replaced had 5 and S four pixels apart.)
TEST_F(ArtworkFiles, SmallFontTellsLookAlikesApart) {
  CGapiBitmapFont font(&library);
  BuildGameFont(&font, L"menu\\font_small.png");
  const struct {
    wchar_t a;
    wchar_t b;
  } pairs[] = {{L'5', L'S'}, {L'8', L'B'}, {L'0', L'O'}, {L'1', L'I'}, {L'2', L'Z'},
               {L'0', L'D'}, {L'1', L'l'}, {L'I', L'l'}, {L'6', L'G'}, {L'0', L'Q'}};
  for (const auto& pair : pairs) {
    EXPECT_GE(FaceDifference(FaceOf(font, pair.a), FaceOf(font, pair.b)), 7)
        << static_cast<char>(pair.a) << " and " << static_cast<char>(pair.b);
  }
}

TEST_F(ArtworkFiles, EverySoundIsMono16BitAt22050AndPassesTheLoaderCheck) {
  for (const char* name : {"click", "levelstart", "newblock", "rowup", "explode", "columnmerge", "trouble", "welldone",
                           "gameover", "starttrouble"}) {
    const std::vector<uint8_t> b = ReadBytes(NativeFile(std::string("audio\\") + name + ".wav"));
    ASSERT_GE(b.size(), 44u) << name;
    EXPECT_TRUE(WaveLoaderCanTake(b.data(), b.size())) << name;
    EXPECT_EQ(Le16(b, 20), 1) << name;  // PCM
    EXPECT_EQ(Le16(b, 22), 1) << name;  // mono
    EXPECT_EQ(Le32(b, 24), 22050u) << name;
    EXPECT_EQ(Le16(b, 34), 16) << name;
    const uint32_t frames = Le32(b, 40) / 2;
    // Short effects: the longest, game over, stays under two seconds.
    EXPECT_GT(frames, 100u) << name;
    EXPECT_LT(frames, 2u * 22050u) << name;
  }
}

// The trouble loop plays from its first to its last frame again and again: both ends must be
// near silence, or every turn of the loop clicks.
TEST_F(ArtworkFiles, TheTroubleLoopJoinsWithoutAStep) {
  const std::vector<uint8_t> b = ReadBytes(NativeFile("audio\\trouble.wav"));
  ASSERT_GE(b.size(), 48u);
  const size_t frames = Le32(b, 40) / 2;
  const int first = static_cast<int16_t>(Le16(b, 44));
  const int last = static_cast<int16_t>(Le16(b, 44 + 2 * (frames - 1)));
  EXPECT_LT(std::abs(first - last), 300);
  EXPECT_LT(std::abs(first), 300);
}

TEST_F(ArtworkFiles, ThePackDescriptionReadsBack) {
  RewardPack pack;
  pack.path = ModulePath(L"video\\Quiv.vsk");
  pack.registeredPath = pack.path;
  pack.ReadPackDescription();
  EXPECT_EQ(pack.stageCount, 3);
  EXPECT_FALSE(pack.name.empty());
}

// The game cuts the mute and quit buttons in 16 x 16 frames, and in 14 x 14 frames on 320 x 240,
// and shows mute frame 1 while any sound plays, frame 0 when all is off. Each cut must give whole
// buttons that mean the same: the off speaker carries its red cross, the on speaker none.
TEST_F(ArtworkFiles, TheMuteAndQuitButtonsReadTheSameInBothCuts) {
  struct Look {
    int cross = 0;             // the off speaker's red
    int ink = 0;               // the icons' pale ink
    bool keyedCorners = true;  // nothing of a neighbour, nothing of the disc cut off
  };
  const auto lookOf = [](const CSpriteSurface& sprite) {
    Look look;
    const KitRect& r = sprite.frameRect;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint16_t p = sprite.Pixels()[y * sprite.Pitch() + x];
        const int red = p >> 11;
        const int green = (p >> 5) & 0x3F;
        const int blue = p & 0x1F;
        look.cross += p != kMagenta565 && red >= 28 && green <= 40 && blue <= 16 ? 1 : 0;
        look.ink += red >= 28 && green >= 56 && blue >= 24 ? 1 : 0;
        // The shadow falls down and to the right, so only that corner may be inked.
        const bool corner = (x == r.left || x == r.right - 1) && (y == r.top || y == r.bottom - 1) &&
                            !(x == r.right - 1 && y == r.bottom - 1);
        look.keyedCorners = look.keyedCorners && (!corner || p == kMagenta565);
      }
    }
    return look;
  };
  for (const int32_t size : {16, 14}) {
    CSpriteSurface mute(&library);
    ASSERT_EQ(LoadSpriteFile(mute, L"game\\button_mute.png"), result::kOk);
    mute.SetFrameSize(size, size);
    ASSERT_GE(mute.frameCount, 2) << size;
    const Look off = lookOf(mute);
    mute.SetFrame(1);
    const Look on = lookOf(mute);
    EXPECT_GT(off.cross, 0) << "frame 0 shows all sound off, cut " << size;
    EXPECT_GT(off.ink, 0) << size;
    EXPECT_EQ(on.cross, 0) << "frame 1 shows sound on, cut " << size;
    EXPECT_GT(on.ink, 0) << size;
    EXPECT_TRUE(off.keyedCorners && on.keyedCorners) << "a whole round button in each frame, cut " << size;

    CSpriteSurface quit(&library);
    ASSERT_EQ(LoadSpriteFile(quit, L"game\\button_quit.png"), result::kOk);
    quit.SetFrameSize(size, size);
    const Look cross = lookOf(quit);
    EXPECT_GT(cross.ink, 0) << size;
    EXPECT_TRUE(cross.keyedCorners) << size;
  }
}

TEST_F(ArtworkFiles, TheIconIsASquareWithAlpha) {
  CGapiRGBASurface icon(&library);
  ASSERT_EQ(icon.CreateFromImageFile(ModulePath(L"tessarock.png")), result::kOk);
  EXPECT_EQ(icon.Width(), icon.Height());
  EXPECT_GE(icon.Width(), 16);
  EXPECT_LE(icon.Width(), 256);
}

// The large desktop icons are drawn for their size: smooth edges on the tile, and block marks
// and bevels that grow with the block (once a pixel mark of 8 x 8 sat in a block of 92).
TEST(ArtworkGenerator, TheLargeDesktopIconsAreDrawnForTheirSize) {
  const fs::path theme = fs::temp_directory_path() / ("tessarock_icons_" + std::to_string(getpid()));
  fs::remove_all(theme);
  const std::string command =
      std::string("\"") + TESSAROCK_ARTWORK_TOOL + "\" --icons \"" + theme.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const int size : {128, 256}) {
    SCOPED_TRACE(size);
    const std::string side = std::to_string(size);
    const std::vector<uint8_t> bytes = ReadBytes(theme / (side + "x" + side) / "apps" / "tessarock.png");
    kit::DecodedImage icon;
    ASSERT_EQ(kit::DecodeImage(bytes.data(), bytes.size(), icon), result::kOk);
    ASSERT_EQ(icon.width, size);
    int softEdge = 0;
    for (const uint32_t pixel : icon.pixels) {
      const uint32_t alpha = pixel >> 24;
      softEdge += alpha > 0 && alpha < 255 ? 1 : 0;
    }
    EXPECT_GE(softEdge, size / 4) << "the rounded corners are smoothed";
    // The red block (top left) carries a light cross: count its light ink.
    const int block = size * 23 / 64;
    const int left = size * 8 / 64;
    int ink = 0;
    for (int y = left; y < left + block; ++y) {
      for (int x = left; x < left + block; ++x) {
        const uint32_t pixel = icon.pixels[static_cast<size_t>(y * size + x)];
        ink += (pixel & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 170 && ((pixel >> 16) & 0xFF) > 170 ? 1 : 0;
      }
    }
    EXPECT_GE(ink, block * block / 40) << "a mark as big as the block asks";
  }
  fs::remove_all(theme);
}

// The web page's icons at the sizes its manifest names; the maskable one fills its square, and its
// blocks stay inside the circle of 80% that a launcher may cut it to.
TEST(ArtworkGenerator, TheWebIconsFitTheirManifest) {
  const fs::path site = fs::temp_directory_path() / ("tessarock_web_icons_" + std::to_string(getpid()));
  fs::remove_all(site);
  const std::string command =
      std::string("\"") + TESSAROCK_ARTWORK_TOOL + "\" --web-icons \"" + site.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const struct {
    const char* name;
    int size;
  } icons[] = {{"favicon.png", 32}, {"icon-192.png", 192}, {"icon-512.png", 512}, {"icon-maskable-512.png", 512}};
  for (const auto& expected : icons) {
    SCOPED_TRACE(expected.name);
    const std::vector<uint8_t> bytes = ReadBytes(site / expected.name);
    kit::DecodedImage icon;
    ASSERT_EQ(kit::DecodeImage(bytes.data(), bytes.size(), icon), result::kOk);
    ASSERT_EQ(icon.width, expected.size);
    ASSERT_EQ(icon.height, expected.size);
    if (std::string(expected.name).find("maskable") == std::string::npos) {
      continue;
    }
    const double centre = expected.size / 2.0;
    const double safe = expected.size * 0.4;
    int transparent = 0;
    int colourOutside = 0;
    int colourInside = 0;
    for (int y = 0; y < expected.size; ++y) {
      for (int x = 0; x < expected.size; ++x) {
        const uint32_t pixel = icon.pixels[static_cast<size_t>(y * expected.size + x)];
        transparent += (pixel >> 24) != 255 ? 1 : 0;
        const int r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
        const bool block = std::max({r, g, b}) - std::min({r, g, b}) > 90;  // a block's colour, not stone
        const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
        (dx * dx + dy * dy <= safe * safe ? colourInside : colourOutside) += block ? 1 : 0;
      }
    }
    EXPECT_EQ(transparent, 0) << "a launcher's cut would show through";
    EXPECT_EQ(colourOutside, 0) << "a block reaches past the safe circle";
    EXPECT_GT(colourInside, expected.size * expected.size / 8) << "the blocks are there";
  }
  fs::remove_all(site);
}

// Run the generator again into a fresh folder: every file must come out byte for byte the same.
TEST(ArtworkGenerator, WritesTheSameBytesEveryRun) {
  // A folder of this process's own: other builds may run the same test at the same time.
  const fs::path fresh = fs::temp_directory_path() / ("tessarock_artwork_again_" + std::to_string(getpid()));
  fs::remove_all(fresh);
  const std::string command = std::string("\"") + TESSAROCK_ARTWORK_TOOL + "\" \"" + fresh.string() + "\" \"" +
                              (fresh / "sheet.png").string() + "\" \"" + TESSAROCK_FONT_FOLDER + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fresh)) {
    if (!entry.is_regular_file() || entry.path().filename() == "sheet.png") {
      continue;
    }
    const fs::path relative = fs::relative(entry.path(), fresh);
    const std::vector<uint8_t> again = ReadBytes(entry.path());
    EXPECT_EQ(again, ReadBytes(GameFolder() / relative)) << relative;
    total += again.size();
    ++compared;
  }
  EXPECT_GE(compared, 60);
  RecordProperty("data_bytes", std::to_string(total));
  std::printf("generated data: %d files, %llu bytes\n", compared, static_cast<unsigned long long>(total));
  fs::remove_all(fresh);
}

}  // namespace
