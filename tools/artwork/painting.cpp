// Stone, insets, blocks and marks. Light always falls from the top left.
#include "tools/artwork/painting.h"

#include <algorithm>
#include <cmath>

void PaintSlab(Image* img, int x, int y, int w, int h, const Rgba& base, uint32_t seed, int bevel) {
  Noise noise(seed);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // A soft vertical light fall-off and fine speckle make flat stone read as stone.
      const double fall = 1.08 - 0.16 * j / std::max(1, h - 1);
      const double speck = 1.0 + noise.Signed() * 0.045;
      img->Set(x + i, y + j, Shade(base, fall * speck));
    }
  }
  for (int b = 0; b < bevel; ++b) {
    const double lift = 1.45 - 0.15 * b;
    const double drop = 0.55 + 0.12 * b;
    for (int i = b; i < w - b; ++i) {
      img->Set(x + i, y + b, Shade(img->At(x + i, y + b), lift));
      img->Set(x + i, y + h - 1 - b, Shade(img->At(x + i, y + h - 1 - b), drop));
    }
    for (int j = b + 1; j < h - 1 - b; ++j) {
      img->Set(x + b, y + j, Shade(img->At(x + b, y + j), lift));
      img->Set(x + w - 1 - b, y + j, Shade(img->At(x + w - 1 - b, y + j), drop));
    }
  }
}

void PaintInset(Image* img, int x, int y, int w, int h, const Rgba& floor) {
  img->FillRect(x, y, w, h, floor);
  const Rgba shadow = Shade(floor, 0.45);
  const Rgba lip = Shade(floor, 1.55);
  img->FillRect(x, y, w, 1, shadow);
  img->FillRect(x, y, 1, h, shadow);
  img->FillRect(x + 1, y + 1, w - 1, 1, Shade(floor, 0.7));
  img->FillRect(x + 1, y + 1, 1, h - 1, Shade(floor, 0.7));
  img->FillRect(x, y + h - 1, w, 1, lip);
  img->FillRect(x + w - 1, y, 1, h, lip);
}

void AddGrain(Image* img, uint32_t seed, int amount) {
  Noise noise(seed);
  for (int y = 0; y < img->height(); ++y) {
    for (int x = 0; x < img->width(); ++x) {
      Rgba c = img->At(x, y);
      const int d = static_cast<int>(std::lround(noise.Signed() * amount));
      c.r = static_cast<uint8_t>(std::clamp(c.r + d, 0, 255));
      c.g = static_cast<uint8_t>(std::clamp(c.g + d, 0, 255));
      c.b = static_cast<uint8_t>(std::clamp(c.b + d, 0, 255));
      img->Set(x, y, c);
    }
  }
}

Rgba BlockColour(int colour) {
  switch (colour) {
    case 0:
      return palette::kBlockRed;
    case 1:
      return palette::kBlockBlue;
    case 2:
      return palette::kBlockYellow;
    default:
      return palette::kBlockGreen;
  }
}

namespace {

// Whether the pixel at (u, v), in a mark box of n x n pixels, belongs to the mark of `colour`:
// red a diagonal cross, blue a round dot, yellow a triangle, green an upright plus.
bool InMark(int colour, int u, int v, int n) {
  const double c = (n - 1) / 2.0;
  const double du = u - c;
  const double dv = v - c;
  const double stroke = n >= 7 ? 1.0 : 0.6;
  switch (colour) {
    case 0:
      return std::fabs(std::fabs(du) - std::fabs(dv)) <= stroke;
    case 1:
      return du * du + dv * dv <= (c + 0.5) * (c + 0.5) - 0.5;
    case 2: {
      // Apex at the top row, base on the bottom row.
      const double half = (v + 1.0) / n * (n / 2.0);
      return std::fabs(du) <= half;
    }
    default:
      return std::fabs(du) <= stroke * 0.9 || std::fabs(dv) <= stroke * 0.9;
  }
}

}  // namespace

void PaintBlock(Image* img, int x, int y, int size, int colour) {
  const Rgba base = BlockColour(colour);
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      // A gentle diagonal light across the face.
      const double t = static_cast<double>(i + j) / (2.0 * (size - 1));
      img->Set(x + i, y + j, Shade(base, 1.12 - 0.24 * t));
    }
  }
  // Bevel: light top and left, dark bottom and right; the dark edge also parts neighbouring blocks.
  for (int k = 0; k < size; ++k) {
    img->Set(x + k, y, Mix(base, Rgba{255, 255, 255, 255}, 0.5));
    img->Set(x, y + k, Mix(base, Rgba{255, 255, 255, 255}, 0.4));
    img->Set(x + k, y + size - 1, Shade(base, 0.42));
    img->Set(x + size - 1, y + k, Shade(base, 0.42));
  }
  if (size >= 14) {
    for (int k = 1; k < size - 1; ++k) {
      img->Set(x + k, y + size - 2, Shade(base, 0.7));
      img->Set(x + size - 2, y + k, Shade(base, 0.7));
    }
  }
  // The mark: dark on the light colours, light on the dark ones, so it shows in grey too.
  const bool lightFace = colour == 2 || colour == 3;
  const Rgba ink = lightFace ? Shade(base, 0.28) : Mix(base, Rgba{255, 255, 255, 255}, 0.85);
  const int n = size >= 16 ? 8 : (size >= 14 ? 7 : 5);
  const int ox = x + (size - n) / 2;
  const int oy = y + (size - n) / 2;
  for (int v = 0; v < n; ++v) {
    for (int u = 0; u < n; ++u) {
      if (InMark(colour, u, v, n)) {
        img->Set(ox + u, oy + v, ink);
      }
    }
  }
}

int TextWidth(const GlyphFace& face, const FontLook& look, const std::string& text) {
  return RenderText(face, look, text).width();
}

void PaintText(Image* img, const GlyphFace& face, const FontLook& look, const std::string& text, int x, int y,
               int align) {
  const Image line = RenderText(face, look, text);
  int left = x;
  if (align == 2) {
    left = x - line.width() / 2;
  } else if (align == 4) {
    left = x - line.width();
  }
  img->Draw(line, left, y);
}
