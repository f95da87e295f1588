// Menu buttons. A button strip holds its pressed look first, then idle, then the clicked flash; a
// switch holds off, off pressed, on, on pressed. Frames are 22 rows: a 20-row plate and its shadow,
// so the rows of the main menu (25 apart) and of the help screen (24 apart) never touch.
#include "tools/artwork/menu_buttons.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artwork/painting.h"
#include "tools/artwork/picture_files.h"

namespace {

constexpr int kSheetGroup = 3;
constexpr int kFrameHeight = 22;
constexpr int kPlateHeight = 20;

enum class Look { kIdle, kPressed, kClicked };

// Coverage of a rounded rectangle at pixel (x, y), sampled 4 x 4 for a soft alpha edge.
double RoundRectCoverage(int x, int y, double w, double h, double r) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4.0;
      const double py = y + (sy + 0.5) / 4.0;
      const double qx = std::max({r - px, px - (w - r), 0.0});
      const double qy = std::max({r - py, py - (h - r), 0.0});
      if (px >= 0 && py >= 0 && px <= w && py <= h && qx * qx + qy * qy <= r * r) {
        ++inside;
      }
    }
  }
  return inside / 16.0;
}

// One frame: the plate (pushed one pixel down and right when pressed), its shadow, the label.
Image Frame(const ArtStyle& style, int width, const std::string& label, Look look, int lamp) {
  Image img(width, kFrameHeight, Rgba{0, 0, 0, 0});
  const int plateW = width - 2;
  const bool pressed = look == Look::kPressed;
  const int off = pressed ? 1 : 0;
  const double radius = 5.0;
  // Shadow first, soft and only under a raised plate.
  if (!pressed) {
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        const double c = RoundRectCoverage(x - 2, y - 2, plateW, kPlateHeight, radius);
        if (c > 0) {
          img.Blend(x, y, Rgba{0, 0, 8, 255}, c * 0.5);
        }
      }
    }
  }
  Rgba top = palette::kSlateLight;
  Rgba bottom = palette::kSlate;
  // The pressed look is also the Smartphone's key focus, so it must stand out from idle at a
  // glance: a lit plate inside a gold rim, not just a plate pushed in.
  Rgba rim = palette::kInkEdge;
  if (pressed) {
    top = Mix(palette::kSlateLight, palette::kMist, 0.45);
    bottom = palette::kSlateLight;
    rim = palette::kGold;
  } else if (look == Look::kClicked) {
    top = palette::kGold;
    bottom = palette::kGoldDeep;
  }
  for (int y = 0; y < kPlateHeight; ++y) {
    for (int x = 0; x < plateW; ++x) {
      const double cover = RoundRectCoverage(x, y, plateW, kPlateHeight, radius);
      if (cover <= 0) {
        continue;
      }
      Rgba c = Mix(top, bottom, static_cast<double>(y) / (kPlateHeight - 1));
      const double inner = RoundRectCoverage(x - 1, y - 1, plateW - 2, kPlateHeight - 2, radius - 1);
      if (inner < 1.0) {
        c = rim;
      } else if (RoundRectCoverage(x - 2, y - 2, plateW - 4, kPlateHeight - 4, radius - 2) < 1.0) {
        // The bevel: lit on the upper left, shaded on the lower right (reversed when pressed in).
        const bool upperLeft = y < 3 || x < 3;
        const bool lit = pressed ? !upperLeft : upperLeft;
        c = lit ? Shade(c, 1.4) : Shade(c, 0.6);
      }
      img.Blend(x + off, y + off, c, cover);
    }
  }
  int baseline = 0;
  const int lampRoom = lamp >= 0 ? 16 : 0;
  Image text = RenderText(style.menuFace(), ArtStyle::MenuLook(), label, &baseline);
  if (text.width() > plateW - lampRoom - 10) {
    text = RenderText(style.narrowFace(), ArtStyle::MenuLook(), label, &baseline);
  }
  const int tx = (plateW - lampRoom - text.width()) / 2 + off;
  img.Draw(text, tx, off + 15 - baseline);
  if (lamp >= 0) {
    // The switch lamp: a lit green disc when on, a hollow dark ring when off; shape and brightness
    // both differ, so no one has to tell the colours apart.
    const double cx = plateW - 12.5 + off;
    const double cy = 10.0 + off;
    img.FillDisc(cx, cy, 5.0, palette::kInkEdge);
    if (lamp == 1) {
      img.FillDisc(cx, cy, 4.0, Rgba{120, 236, 120, 255});
      img.FillDisc(cx - 1.0, cy - 1.0, 1.5, Rgba{230, 255, 230, 255});
    } else {
      img.FillDisc(cx, cy, 4.0, palette::kMist);
      img.FillDisc(cx, cy, 2.5, palette::kSlateDeep);
    }
  }
  return img;
}

Image Strip(const std::vector<Image>& frames) {
  Image strip(frames.front().width(), kFrameHeight * static_cast<int>(frames.size()), Rgba{0, 0, 0, 0});
  for (size_t i = 0; i < frames.size(); ++i) {
    strip.Paste(frames[i], 0, kFrameHeight * static_cast<int>(i));
  }
  return strip;
}

Image ButtonStrip(const ArtStyle& style, int width, const std::string& label) {
  return Strip({Frame(style, width, label, Look::kPressed, -1), Frame(style, width, label, Look::kIdle, -1),
                Frame(style, width, label, Look::kClicked, -1)});
}

Image SwitchStrip(const ArtStyle& style, const std::string& label) {
  return Strip({Frame(style, 110, label, Look::kIdle, 0), Frame(style, 110, label, Look::kPressed, 0),
                Frame(style, 110, label, Look::kIdle, 1), Frame(style, 110, label, Look::kPressed, 1)});
}

}  // namespace

bool WriteMenuButtons(const ArtStyle& style, OutputFolder* out) {
  const struct {
    const char* name;
    int width;
    const char* label;
  } buttons[] = {
      {"menu\\button_start.png", 110, "START"}, {"menu\\button_continue.png", 110, "CONTINUE"},
      {"menu\\button_today.png", 110, "TODAY"}, {"menu\\button_high.png", 110, "HIGH SCORES"},
      {"menu\\button_help.png", 110, "HELP"},   {"menu\\button_exit.png", 110, "EXIT"},
      {"menu\\button_back.png", 110, "BACK"},   {"menu\\button_up.png", 110, "UP"},
      {"menu\\button_down.png", 110, "DOWN"},   {"menu\\button_ok.png", 60, "OK"},
      {"menu\\button_bs.png", 60, "DEL"},       {"menu\\button_bs_small.png", 40, "<"},
  };
  for (const auto& b : buttons) {
    const Image strip = ButtonStrip(style, b.width, b.label);
    if (!out->WritePicture(b.name, EncodePng(strip, PngKind::kRgba), strip, kSheetGroup)) {
      return false;
    }
  }
  const struct {
    const char* name;
    const char* label;
  } switches[] = {{"menu\\button_soundfx.png", "SOUND FX"}, {"menu\\button_music.png", "MUSIC"}};
  for (const auto& s : switches) {
    const Image strip = SwitchStrip(style, s.label);
    if (!out->WritePicture(s.name, EncodePng(strip, PngKind::kRgba), strip, kSheetGroup)) {
      return false;
    }
  }
  return true;
}
