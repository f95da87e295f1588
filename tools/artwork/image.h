// An RGBA picture in memory with the few drawing operations the artwork is painted with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};

constexpr Rgba kKey{255, 0, 255, 255};

constexpr bool operator==(const Rgba& x, const Rgba& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

// Linear mix of two colours: t = 0 gives a, t = 1 gives b (alpha mixed too).
Rgba Mix(const Rgba& a, const Rgba& b, double t);
// The colour scaled towards black (f < 1) or towards white (f > 1), alpha kept.
Rgba Shade(const Rgba& c, double f);

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = Rgba{0, 0, 0, 255});

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgba At(int x, int y) const;
  // Writes the pixel as it is; outside the picture nothing happens.
  void Set(int x, int y, const Rgba& c);
  // Lays c over the pixel by c's alpha times opacity (0..1).
  void Blend(int x, int y, const Rgba& c, double opacity = 1.0);

  void Fill(const Rgba& c);
  void FillRect(int x, int y, int w, int h, const Rgba& c);
  void BlendRect(int x, int y, int w, int h, const Rgba& c, double opacity);
  void FrameRect(int x, int y, int w, int h, const Rgba& c);
  // A solid disc with its centre at (cx, cy) in pixel-centre coordinates; no soft edge.
  void FillDisc(double cx, double cy, double radius, const Rgba& c);
  // Copies src with its own alpha over this picture at (x, y).
  void Draw(const Image& src, int x, int y);
  // Copies src pixel for pixel, alpha included, at (x, y).
  void Paste(const Image& src, int x, int y);
  Image Crop(int x, int y, int w, int h) const;

  const std::vector<Rgba>& pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

// A one-channel coverage map (0 or 1 for glyph masks, 0..255 for soft shapes).
class Mask {
 public:
  Mask() = default;
  Mask(int width, int height) : width_(width), height_(height), bits_(static_cast<size_t>(width) * height, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      return 0;
    }
    return bits_[static_cast<size_t>(y) * width_ + x];
  }
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
      bits_[static_cast<size_t>(y) * width_ + x] = v;
    }
  }
  // Every set pixel grown by one in the eight directions.
  Mask Dilated() const;
  Mask Shifted(int dx, int dy) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bits_;
};

// The texture noise of the artwork: a small seeded generator, so every run paints the same pixels.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_((seed * 2654435761u + 0x9E3779B9u) | 1u) {}
  uint32_t Next();
  // Uniform in [0, 1).
  double Unit() { return (Next() >> 8) / 16777216.0; }
  // Uniform in [-1, 1).
  double Signed() { return Unit() * 2.0 - 1.0; }

 private:
  uint32_t state_;
};
