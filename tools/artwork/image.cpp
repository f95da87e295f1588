// Pixel operations of the artwork pictures.
#include "tools/artwork/image.h"

#include <algorithm>
#include <cmath>

namespace {

// Does the pixel arithmetic for pictures and masks, both stored row by row from the top left.
// Shapes and copies go through Set or Blend, which ignore positions outside the picture, so
// callers may draw across an edge. Reads outside give transparent black, or 0 in a mask. Colour
// sums run in double and return to bytes here, rounded and held to 0..255. Crop and the mask
// operations build new objects and leave their source alone.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return Rgba{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
              Clamp8(a.a + (b.a - a.a) * t)};
}

Rgba Shade(const Rgba& c, double f) {
  if (f <= 1.0) {
    return Rgba{Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a};
  }
  // The part of f above 1 is the share of white: f = 1.4 turns a channel of 100 into 162, and 2.0
  // or more gives pure white.
  const double t = std::min(1.0, f - 1.0);
  return Mix(c, Rgba{255, 255, 255, c.a}, t);
}

// Negative sizes become 0. The pixel count uses the clamped members, which works because they are
// declared before pixels_.
Image::Image(int width, int height, Rgba fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(static_cast<size_t>(width_) * height_, fill) {}

Rgba Image::At(int x, int y) const {
  if (!Contains(x, y)) {
    return Rgba{0, 0, 0, 0};
  }
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, const Rgba& c) {
  if (Contains(x, y)) {
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
  }
}

void Image::Blend(int x, int y, const Rgba& c, double opacity) {
  if (!Contains(x, y)) {
    return;
  }
  Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
  const double sa = c.a / 255.0 * std::clamp(opacity, 0.0, 1.0);
  const double da = d.a / 255.0;
  // Combined opacity of the two layers: 0.5 over 0.5 gives 0.75.
  const double oa = sa + da * (1.0 - sa);
  // Two fully transparent layers would otherwise divide by zero below.
  if (oa <= 0.0) {
    d = Rgba{0, 0, 0, 0};
    return;
  }
  // Colours are stored without alpha multiplied in, hence the division by oa: a channel of 200 at
  // half opacity over a clear pixel stays 200 instead of dropping to 100.
  auto channel = [&](uint8_t s, uint8_t t) { return Clamp8((s * sa + t * da * (1.0 - sa)) / oa); };
  d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), Clamp8(oa * 255.0)};
}

void Image::Fill(const Rgba& c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Image::FillRect(int x, int y, int w, int h, const Rgba& c) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      Set(i, j, c);
    }
  }
}

void Image::BlendRect(int x, int y, int w, int h, const Rgba& c, double opacity) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      Blend(i, j, c, opacity);
    }
  }
}

void Image::FrameRect(int x, int y, int w, int h, const Rgba& c) {
  FillRect(x, y, w, 1, c);
  FillRect(x, y + h - 1, w, 1, c);
  FillRect(x, y, 1, h, c);
  FillRect(x + w - 1, y, 1, h, c);
}

void Image::FillDisc(double cx, double cy, double radius, const Rgba& c) {
  const int x0 = static_cast<int>(std::floor(cx - radius));
  const int x1 = static_cast<int>(std::ceil(cx + radius));
  const int y0 = static_cast<int>(std::floor(cy - radius));
  const int y1 = static_cast<int>(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Tests the pixel's centre, half a pixel in from its corner. A disc at (5, 5) with radius 1
      // therefore covers the 2 x 2 block of pixels 4 and 5.
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= radius * radius) {
        Set(x, y, c);
      }
    }
  }
}

void Image::Draw(const Image& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j) {
    for (int i = 0; i < src.width(); ++i) {
      Blend(x + i, y + j, src.At(i, j));
    }
  }
}

void Image::Paste(const Image& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j) {
    for (int i = 0; i < src.width(); ++i) {
      Set(x + i, y + j, src.At(i, j));
    }
  }
}

Image Image::Crop(int x, int y, int w, int h) const {
  Image out(w, h, Rgba{0, 0, 0, 0});
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Parts of the rectangle beyond this picture stay transparent, and the result keeps the
      // requested size.
      out.Set(i, j, At(x + i, y + j));
    }
  }
  return out;
}

Mask Mask::Dilated() const {
  Mask out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint8_t v = 0;
      // Reads this mask and writes the copy, so growth stops at one pixel; the search ends at the
      // first set neighbour.
      for (int dy = -1; dy <= 1 && v == 0; ++dy) {
        for (int dx = -1; dx <= 1 && v == 0; ++dx) {
          v = At(x + dx, y + dy);
        }
      }
      out.Set(x, y, v != 0 ? 1 : 0);
    }
  }
  return out;
}

Mask Mask::Shifted(int dx, int dy) const {
  Mask out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Each target pixel fetches its source, so positive dx moves the shape right. Uncovered
      // cells become 0 and whatever passes the edge is lost.
      out.Set(x, y, At(x - dx, y - dy));
    }
  }
  return out;
}

// A state of 0 would stay 0 for good; the constructor sets the lowest bit, so the sequence never
// starts there.
uint32_t Noise::Next() {
  // xorshift32: tiny, fast and the same on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}
