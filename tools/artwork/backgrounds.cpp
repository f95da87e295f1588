// Backgrounds: a slate mosaic lit from the top left, with calm dark areas wherever text is drawn.
#include "tools/artwork/backgrounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artwork/painting.h"
#include "tools/artwork/picture_files.h"

namespace {

constexpr int kJpegQuality = 90;

struct Profile {
  int width;
  int height;
  const char* name;
};

constexpr Profile kProfiles[] = {
    {240, 320, "240x320"}, {240, 240, "240x240"}, {320, 240, "320x240"}, {176, 220, "176x220"}, {320, 320, "320x320"},
};

// A mosaic of small stone tiles in running-bond rows, one pixel of grout between them.
Image Mosaic(int w, int h, uint32_t seed, int tile, double brightness) {
  Image img(w, h, palette::kNight);
  Noise noise(seed);
  const Rgba tones[] = {palette::kSlateDeep, palette::kSlate, Shade(palette::kSlate, 0.85),
                        Mix(palette::kSlate, palette::kSlateLight, 0.4)};
  for (int row = 0, y = 0; y < h; ++row, y += tile) {
    const int shift = static_cast<int>(noise.Unit() * tile);
    for (int x = -shift; x < w; x += tile) {
      const int tw = tile - 1;
      const int th = tile - 1;
      Rgba base = tones[noise.Next() % 4];
      // Now and then a tessera of a block colour, muted, ties the stone to the game's four colours.
      if (noise.Unit() < 0.05) {
        base = Mix(palette::kSlate, BlockColour(static_cast<int>(noise.Next() % 4)), 0.35);
      }
      base = Shade(base, brightness * (0.92 + 0.16 * noise.Unit()));
      for (int j = 0; j < th; ++j) {
        for (int i = 0; i < tw; ++i) {
          Rgba c = Shade(base, 1.0 + noise.Signed() * 0.05);
          if (j == 0 || i == 0) {
            c = Shade(c, 1.3);
          } else if (j == th - 1 || i == tw - 1) {
            c = Shade(c, 0.62);
          }
          img.Set(x + i, y + j, c);
        }
      }
    }
    (void)row;
  }
  return img;
}

// Darkens a rounded area so that text over it reads clearly whatever the mosaic does.
void Calm(Image* img, int x, int y, int w, int h, double opacity) {
  const int r = 6;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int qx = std::max({r - i, i - (w - 1 - r), 0});
      const int qy = std::max({r - j, j - (h - 1 - r), 0});
      if (qx * qx + qy * qy <= r * r) {
        img->Blend(x + i, y + j, palette::kNight, opacity);
      }
    }
  }
  // A thin light line on its lower and right edges and a dark one above: it sits like a recess.
  for (int i = r; i < w - r; ++i) {
    img->Blend(x + i, y, palette::kInkEdge, 0.8);
    img->Blend(x + i, y + h - 1, palette::kMist, 0.35);
  }
  for (int j = r; j < h - r; ++j) {
    img->Blend(x, y + j, palette::kInkEdge, 0.8);
    img->Blend(x + w - 1, y + j, palette::kMist, 0.35);
  }
}

// The game's name in large gold letters with a dark ring and a soft shadow down and to the right.
void PaintTitle(Image* img, const std::string& fontPath, const std::string& text, int maxWidth, int maxPixels,
                int centreX, int top) {
  GlyphRenderer face;
  int pixels = maxPixels;
  Mask line;
  int baseline = 0;
  for (; pixels > 8; --pixels) {
    GlyphRenderer trial;
    if (!trial.Open(fontPath, pixels)) {
      return;
    }
    line = trial.RenderLine(text, &baseline);
    if (line.width() + 6 <= maxWidth) {
      break;
    }
  }
  const Mask ring = line.Dilated().Dilated();
  const int left = centreX - line.width() / 2;
  for (int y = -4; y < line.height() + 8; ++y) {
    for (int x = -4; x < line.width() + 8; ++x) {
      // Shadow: the ring shape moved 3 down and right, softened by counting neighbours.
      int near = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          near += ring.At(x - 3 + dx, y - 3 + dy) != 0 ? 1 : 0;
        }
      }
      if (near > 0) {
        img->Blend(left + x, top + y, Rgba{0, 0, 0, 255}, 0.6 * near / 9.0);
      }
    }
  }
  for (int y = -2; y < line.height() + 2; ++y) {
    for (int x = -2; x < line.width() + 2; ++x) {
      if (line.At(x, y) != 0) {
        const double t = static_cast<double>(y) / std::max(1, line.height() - 1);
        Rgba c = Mix(Rgba{255, 236, 150, 255}, palette::kGoldDeep, t);
        // A bright top edge on each stroke: light from above.
        if (line.At(x, y - 1) == 0) {
          c = Shade(c, 1.35);
        }
        img->Set(left + x, top + y, c);
      } else if (ring.At(x, y) != 0) {
        img->Set(left + x, top + y, palette::kInkEdge);
      }
    }
  }
}

Image MenuBack(const ArtStyle& style, const Profile& p) {
  Image img = Mosaic(p.width, p.height, 100 + static_cast<uint32_t>(p.width * 7 + p.height), 12, 0.85);
  if (p.height >= 320) {
    // Tall screens have room for the name above the table (which starts at y 40) and the menu (y 80).
    PaintTitle(&img, style.boldPath(), "TESSAROCK", p.width - 16, 28, p.width / 2, 6);
    Calm(&img, 8, 38, p.width - 16, p.height - 46, 0.78);
  } else {
    Calm(&img, 6, 6, p.width - 12, p.height - 12, 0.78);
  }
  return img;
}

// A few blocks stacked as in play, for the title picture.
void PaintBlockPile(Image* img, int centreX, int top, int cell) {
  const char* const rows[] = {"....2..", "..1.20.", ".31130.", "0322313", "1203021"};
  const int columns = 7;
  const int left = centreX - columns * cell / 2;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (rows[r][c] != '.') {
        PaintBlock(img, left + c * cell, top + r * cell, cell, rows[r][c] - '0');
      }
    }
  }
  // The tray they stand in.
  img->FillRect(left - 3, top + 5 * cell, columns * cell + 6, 2, palette::kMist);
  img->FillRect(left - 3, top + 5 * cell + 2, columns * cell + 6, 2, palette::kInkEdge);
}

Image Intro(const ArtStyle& style, const Profile& p) {
  Image img = Mosaic(p.width, p.height, 200 + static_cast<uint32_t>(p.width * 7 + p.height), 12, 0.7);
  Calm(&img, 6, 6, p.width - 12, p.height - 12, 0.55);
  const int titleTop = p.height / 8;
  PaintTitle(&img, style.boldPath(), "TESSAROCK", p.width - 20, 44, p.width / 2, titleTop);
  const int cell = p.width >= 240 && p.height >= 240 ? 16 : 11;
  PaintBlockPile(&img, p.width / 2, p.height * 2 / 5, cell);
  const bool keysOnly = p.width == 176;
  const std::string invite = keysOnly ? "Press a key to start" : "Tap the screen or press a key";
  const bool menuSize = p.width >= 240 && TextWidth(style.menuFace(), ArtStyle::MenuLook(), invite) <= p.width - 16;
  const GlyphFace& face = menuSize ? static_cast<const GlyphFace&>(style.menuFace()) : style.smallFace();
  const FontLook look = menuSize ? ArtStyle::MenuLook() : ArtStyle::SmallLook();
  PaintText(&img, face, look, invite, p.width / 2, p.height - p.height / 6, 2);
  return img;
}

struct FieldPlace {
  int x;
  int cell;
};

FieldPlace FieldFor(const Profile& p) {
  if (p.width == 240 && p.height == 240) {
    return {15, 14};
  }
  if (p.width == 320 && p.height == 240) {
    return {15, 14};
  }
  if (p.width == 176) {
    return {5, 11};
  }
  return {0, 16};
}

// The well the blocks fall in: dark floor, one faint line between cells, a shadow under the rim.
void PaintWell(Image* img, int x, int cell) {
  const int size = 15 * cell;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      // Light falls in from the top left, so the far corner of the floor is the darkest.
      const double t = static_cast<double>(i + j) / (2.0 * size);
      Rgba c = Shade(Mix(palette::kSlateDeep, palette::kNight, 0.45), 1.1 - 0.35 * t);
      if (i % cell == 0 || j % cell == 0) {
        c = Shade(c, 1.25);
      }
      img->Set(x + i, j, c);
    }
  }
  for (int k = 0; k < size; ++k) {
    img->Blend(x + k, 0, palette::kInkEdge, 0.8);
    img->Blend(x, k, palette::kInkEdge, 0.8);
    img->Blend(x + k, 1, palette::kInkEdge, 0.4);
    img->Blend(x + 1, k, palette::kInkEdge, 0.4);
  }
  if (x > 0) {
    for (int k = 0; k < size; ++k) {
      img->Set(x - 1, k, Shade(palette::kMist, 0.8));
      img->Set(x + size, k, Shade(palette::kMist, 0.55));
    }
  }
}

Image GameBack(const ArtStyle& style, const Profile& p) {
  Image img = Mosaic(p.width, p.height, 300 + static_cast<uint32_t>(p.width * 7 + p.height), 12, 0.8);
  const FieldPlace field = FieldFor(p);
  PaintWell(&img, field.x, field.cell);
  const int right = field.x + 15 * field.cell;
  if (p.width - right >= 60) {
    // The wide screens: the name, letter under letter, in the strip beside the field. On
    // 320 x 240 the strip holds the score and lines instead (under the field there is room for
    // the waiting line only), so it stays calm and empty for them.
    const int strip = p.width - right;
    const int fieldHeight = 15 * field.cell;
    Calm(&img, right + 8, 6, strip - 16, fieldHeight - 12, 0.6);
    if (p.height == 240) {
      return img;
    }
    const std::string name = "TESSAROCK";
    const int step = (fieldHeight - 24) / static_cast<int>(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
      PaintText(&img, style.menuFace(), ArtStyle::HighlightLook(), std::string(1, name[i]), right + strip / 2,
                14 + static_cast<int>(i) * step, 2);
    }
  }
  return img;
}

bool Save(OutputFolder* out, const std::string& name, const Image& img, int group) {
  return out->WritePicture(name, EncodeJpeg(img, kJpegQuality), img, group);
}

}  // namespace

bool WriteBackgrounds(const ArtStyle& style, OutputFolder* out) {
  int group = 10;
  for (const Profile& p : kProfiles) {
    const std::string profile = p.name;
    if (!Save(out, "menu\\menuback" + profile + ".jpg", MenuBack(style, p), group) ||
        !Save(out, "menu\\intro" + profile + ".jpg", Intro(style, p), group) ||
        !Save(out, "game\\background" + profile + ".jpg", GameBack(style, p), group)) {
      return false;
    }
    ++group;
  }
  return true;
}
