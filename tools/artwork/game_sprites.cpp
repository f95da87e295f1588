// Game sprites. Everything outside a sprite's shape is the magenta key; no edge pixel is a blend
// with it, because the game draws these with the key and nothing else.
#include "tools/artwork/game_sprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artwork/painting.h"
#include "tools/artwork/picture_files.h"

namespace {

constexpr int kSheetGroup = 2;

bool Save(OutputFolder* out, const std::string& name, const Image& img) {
  return out->WritePicture(name, EncodePng(img, PngKind::kRgb), img, kSheetGroup);
}

Image BlockSheet(int size) {
  Image img(4 * size, size, kKey);
  for (int c = 0; c < 4; ++c) {
    PaintBlock(&img, c * size, 0, size, c);
  }
  return img;
}

// A square ring: a dark line, two bright lines, a dark line, so it shows on every block colour and
// on the empty field alike. The two blink phases differ in size and tone, which makes it pulse.
Image Cursor(int size, const Rgba& colour) {
  Image img(size, size, kKey);
  img.FrameRect(0, 0, size, size, palette::kInkEdge);
  img.FrameRect(1, 1, size - 2, size - 2, colour);
  img.FrameRect(2, 2, size - 4, size - 4, colour);
  img.FrameRect(3, 3, size - 6, size - 6, palette::kInkEdge);
  // Break the middle of each side so the block under the cursor stays readable.
  const int gap = std::max(2, size / 3);
  const int from = (size - gap) / 2;
  for (int k = from; k < from + gap; ++k) {
    for (int d = 0; d < 4; ++d) {
      img.Set(k, d, kKey);
      img.Set(k, size - 1 - d, kKey);
      img.Set(d, k, kKey);
      img.Set(size - 1 - d, k, kKey);
    }
  }
  return img;
}

// The second blink phase: a cool white, so it still stands apart from the yellow blocks.
constexpr Rgba kCursorGlow{226, 240, 255, 255};

// ---- the round buttons ----

constexpr Rgba kIconInk{255, 244, 220, 255};
constexpr Rgba kIconOff{255, 112, 92, 255};

const char* const kQuitIcon[] = {
    "##....##", "###..###", ".######.", "..####..", "..####..", ".######.", "###..###", "##....##",
};
const char* const kSoundOnIcon[] = {
    "...#....", "..##...#", "####.#.#", "####.#.#", "####.#.#", "####.#.#", "..##...#", "...#....",
};
const char* const kSoundOffIcon[] = {
    "...#....", "..##....", "####....", "####.#.#", "####..#.", "####.#.#", "..##....", "...#....",
};

// A stone disc of diameter 14 whose top-left pixel is (x, y), centred at cx (half-pixel steps), with
// a shadow `shadow` pixels down and right. Everything is clipped to the box (bx, by, bw, bh), the
// frame it belongs to, so neighbouring frames are never painted over.
void PaintRoundButton(Image* img, double cx, double cy, int shadow, const char* const* icon, int bx, int by, int bw,
                      int bh) {
  Image box(bw, bh, Rgba{0, 0, 0, 0});
  const double lx = cx - bx;
  const double ly = cy - by;
  const Rgba rim = palette::kInkEdge;
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const double dx = x + 0.5 - lx;
      const double dy = y + 0.5 - ly;
      const double d = std::sqrt(dx * dx + dy * dy);
      const double sx = dx - shadow;
      const double sy = dy - shadow;
      if (d <= 7.0) {
        if (d > 6.0) {
          box.Set(x, y, rim);
        } else {
          // Face lit from the top left, with a bright rim arc on that side.
          const double t = (dx + dy) / 12.0 + 0.5;
          Rgba face = Shade(palette::kSlateLight, 1.25 - 0.45 * t);
          if (d > 4.9 && dx + dy < -3.0) {
            face = Shade(palette::kMist, 1.05);
          }
          box.Set(x, y, face);
        }
      } else if (shadow > 0 && sx * sx + sy * sy <= 49.0) {
        box.Set(x, y, rim);
      }
    }
  }
  const int ix = static_cast<int>(std::floor(lx)) - 4;
  const int iy = static_cast<int>(std::floor(ly)) - 4;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (icon[r][c] == '#') {
        const bool cross = icon == kSoundOffIcon && c >= 5;
        box.Set(ix + c, iy + r, cross ? kIconOff : kIconInk);
      }
    }
  }
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const Rgba p = box.At(x, y);
      if (p.a != 0) {
        img->Set(bx + x, by + y, p);
      }
    }
  }
}

// "game\button_quit.png": one 16 x 16 frame; its top-left 14 x 14 is a whole button on its own, so the
// 320 x 240 layout, which cuts 14 x 14 frames, shows the disc without its shadow.
Image QuitButton() {
  Image img(16, 16, kKey);
  PaintRoundButton(&img, 7.0, 7.0, 2, kQuitIcon, 0, 0, 16, 16);
  return img;
}

// "game\button_mute.png", 28 x 32. Cut in 16 x 16 frames it has one column: frame 0 (all sound off)
// at the top, frame 1 (sound on) below. Cut in 14 x 14 frames it has two columns: frame 0 is the
// top-left 14 x 14 of the same off button and frame 1 sits at x 14. The two cuts share only columns
// 14 and 15 of the top rows, where the 16-pixel button has its shadow and the 14-pixel one its dark
// rim, so both cuts show whole buttons.
Image MuteButton() {
  Image img(28, 32, kKey);
  PaintRoundButton(&img, 7.0, 7.0, 2, kSoundOffIcon, 0, 0, 16, 16);
  PaintRoundButton(&img, 7.0, 23.0, 2, kSoundOnIcon, 0, 16, 16, 16);
  PaintRoundButton(&img, 21.5, 7.0, 2, kSoundOnIcon, 15, 0, 13, 14);
  return img;
}

// ---- panels ----

// The recessed tray the waiting line of new blocks rests in.
void PaintTray(Image* img, int x, int y, int w, int h) { PaintInset(img, x, y, w, h, palette::kNight); }

// "game\panel_score.png", 320 x 80. On 240 x 320 and 320 x 320 it sits at y 240 and shows whole:
// the tray (waiting blocks at row 7) and the SCORE and LINES plates (labels at row 36, values at 56).
// On 320 x 240 it sits at y 210 and only its top 30 rows show: the tray alone, complete.
Image ScorePanel() {
  Image img(320, 80, kKey);
  PaintSlab(&img, 0, 0, 320, 80, palette::kSlate, 11, 2);
  PaintTray(&img, 0, 4, 240, 22);
  PaintInset(&img, 28, 33, 98, 42, palette::kSlateDeep);
  // The LINES plate stops short of x 212: on 240 x 320 the mute and quit buttons stand at x 218
  // (x 214 for the Smartphone's quit), on the bare stone to the right of it.
  PaintInset(&img, 133, 33, 78, 42, palette::kSlateDeep);
  // Beside the field on the wide screens: a recess for the mute and quit buttons.
  PaintInset(&img, 294, 32, 24, 44, palette::kSlateDeep);
  PaintInset(&img, 246, 4, 70, 22, palette::kSlateDeep);
  return img;
}

// "game\panel_score240.png", 240 x 30, at y 210 on 240 x 240: the tray for blocks at row 8.
Image ScorePanel240() {
  Image img(240, 30, kKey);
  PaintSlab(&img, 0, 0, 240, 30, palette::kSlate, 12, 2);
  PaintTray(&img, 12, 4, 216, 22);
  return img;
}

// "game\panel_score_176x220.png", 176 x 55, at y 165: the tray (blocks at row 9), and one plate for
// the small-font SCORE and LINES (labels at row 33, values at row 42) between the Smartphone's
// buttons at the bottom corners.
Image ScorePanel176() {
  Image img(176, 55, kKey);
  PaintSlab(&img, 0, 0, 176, 55, palette::kSlate, 13, 2);
  PaintTray(&img, 2, 6, 172, 17);
  PaintInset(&img, 30, 30, 116, 23, palette::kSlateDeep);
  return img;
}

// A stone plate with rounded corners cut into the key and a thin gold line inside its bevel.
Image MessagePanel(int w, int h, uint32_t seed) {
  Image img(w, h, kKey);
  PaintSlab(&img, 0, 0, w, h, palette::kSlateDeep, seed, 2);
  img.FrameRect(0, 0, w, h, palette::kInkEdge);
  img.FrameRect(4, 4, w - 8, h - 8, palette::kGoldDeep);
  for (int k = 0; k < 3; ++k) {
    const int run = 3 - k;
    for (int i = 0; i < run; ++i) {
      img.Set(i, k, kKey);
      img.Set(w - 1 - i, k, kKey);
      img.Set(i, h - 1 - k, kKey);
      img.Set(w - 1 - i, h - 1 - k, kKey);
    }
  }
  img.Set(3, 1, palette::kInkEdge);
  img.Set(1, 3, palette::kInkEdge);
  img.Set(w - 4, 1, palette::kInkEdge);
  img.Set(w - 2, 3, palette::kInkEdge);
  img.Set(3, h - 2, palette::kInkEdge);
  img.Set(1, h - 4, palette::kInkEdge);
  img.Set(w - 4, h - 2, palette::kInkEdge);
  img.Set(w - 2, h - 4, palette::kInkEdge);
  img.Set(2, 2, palette::kInkEdge);
  img.Set(w - 3, 2, palette::kInkEdge);
  img.Set(2, h - 3, palette::kInkEdge);
  img.Set(w - 3, h - 3, palette::kInkEdge);
  return img;
}

}  // namespace

bool WriteGameSprites(const ArtStyle& style, OutputFolder* out) {
  // The question is the widest message; the YES and NO areas reach 55 pixels either side of the centre.
  const int question = TextWidth(style.menuFace(), ArtStyle::MenuLook(), "ARE YOU SURE?");
  const int panelWidth = std::max(136, question + 28) & ~1;
  const int smallWidth = std::min(166, std::max(128, question + 16)) & ~1;
  const struct {
    const char* name;
    Image picture;
  } files[] = {
      {"game\\blocks.png", BlockSheet(16)},
      {"game\\blocks14.png", BlockSheet(14)},
      {"game\\blocks11.png", BlockSheet(11)},
      {"game\\cursor.png", Cursor(20, palette::kCream)},
      {"game\\cursorSP.png", Cursor(18, kCursorGlow)},
      {"game\\cursor14.png", Cursor(18, palette::kCream)},
      {"game\\cursorSP14.png", Cursor(16, kCursorGlow)},
      {"game\\cursor11.png", Cursor(15, palette::kCream)},
      {"game\\cursorSP11.png", Cursor(13, kCursorGlow)},
      {"game\\panel_score.png", ScorePanel()},
      {"game\\panel_score240.png", ScorePanel240()},
      {"game\\panel_score_176x220.png", ScorePanel176()},
      {"game\\panel_message.png", MessagePanel(panelWidth, 60, 21)},
      {"game\\panel_message_small.png", MessagePanel(smallWidth, 48, 22)},
      {"game\\button_quit.png", QuitButton()},
      {"game\\button_mute.png", MuteButton()},
  };
  for (const auto& f : files) {
    if (!Save(out, f.name, f.picture)) {
      return false;
    }
  }
  return true;
}
