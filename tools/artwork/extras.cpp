// The reward-pack description and the icon.
#include "tools/artwork/extras.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artwork/art_style.h"
#include "tools/artwork/painting.h"
#include "tools/artwork/picture_files.h"

namespace {

constexpr int32_t kStageCount = 3;
constexpr const char* kPackName = "Quarry";

void Put32(std::vector<uint8_t>* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
  }
}

}  // namespace

bool WritePackDescription(OutputFolder* out) {
  const std::string name = kPackName;
  std::vector<uint8_t> bytes;
  Put32(&bytes, kStageCount);
  Put32(&bytes, static_cast<int32_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return out->Write("video\\Quiv.vsk", bytes);
}

namespace {

// From this size up the icon is seen big enough that pixel marks and one-pixel bevels would read as
// a small symbol blown up: it is drawn as shapes, with edges smoothed by sampling each pixel.
constexpr int kLargeIconSize = 96;
constexpr int kSamples = 4;  // per side of a pixel

// How much of the pixel at (x, y) lies inside: the shape is asked at kSamples x kSamples points.
template <typename Inside>
double Coverage(int x, int y, const Inside& inside) {
  int hits = 0;
  for (int j = 0; j < kSamples; ++j) {
    for (int i = 0; i < kSamples; ++i) {
      hits += inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples) ? 1 : 0;
    }
  }
  return hits / static_cast<double>(kSamples * kSamples);
}

// The block marks as shapes on the block's own square, u and v from -1 to 1: a cross, a disc, a
// triangle and a plus, the same four the game's blocks carry.
bool InLargeMark(int colour, double u, double v) {
  constexpr double kReach = 0.42;
  constexpr double kStroke = 0.085;  // half the stroke's width
  const double au = std::fabs(u);
  const double av = std::fabs(v);
  switch (colour) {
    case 0:
      return std::max(au, av) <= kReach && std::fabs(au - av) <= kStroke * 1.41421356;
    case 1:
      return u * u + v * v <= 0.34 * 0.34;
    case 2:
      // Apex up, base down, a little wider than high.
      return v >= -kReach && v <= kReach * 0.8 && au <= (v + kReach) / (1.8 * kReach) * kReach * 1.05;
    default:
      return (au <= kStroke && av <= kReach) || (av <= kStroke && au <= kReach);
  }
}

// One block as the large icon shows it: a lit face, a bevel as wide as the size asks, a rim that
// parts it from its neighbours, and its mark in the ink the game's blocks use.
void PaintLargeBlock(Image* icon, int left, int top, int size, int colour) {
  const Rgba base = BlockColour(colour);
  const Rgba white{255, 255, 255, 255};
  const double bevel = std::max(2.0, size * 0.09);
  const bool lightFace = colour == 2 || colour == 3;
  const Rgba ink = lightFace ? Shade(base, 0.28) : Mix(base, white, 0.85);
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const double t = static_cast<double>(i + j) / (2.0 * (size - 1));
      Rgba c = Shade(base, 1.12 - 0.24 * t);
      // The band a pixel is in is the edge it is nearest; the diagonals mitre the corners.
      const double fromTop = j + 0.5;
      const double fromLeft = i + 0.5;
      const double fromBottom = size - j - 0.5;
      const double fromRight = size - i - 0.5;
      const double nearest = std::min({fromTop, fromLeft, fromBottom, fromRight});
      if (nearest < bevel) {
        if (nearest == fromTop) {
          c = Mix(c, white, 0.45);
        } else if (nearest == fromLeft) {
          c = Mix(c, white, 0.3);
        } else if (nearest == fromBottom) {
          c = Shade(base, 0.5);
        } else {
          c = Shade(base, 0.62);
        }
      }
      if (nearest < 1.0) {
        c = Shade(c, 0.75);
      }
      icon->Set(left + i, top + j, c);
      const double half = size / 2.0;
      const double mark = Coverage(i, j, [&](double px, double py) {
        return InLargeMark(colour, (px - half) / (half - bevel), (py - half) / (half - bevel));
      });
      if (mark > 0) {
        icon->Blend(left + i, top + j, ink, mark);
      }
    }
  }
}

// Four blocks, one of each colour and mark, on a rounded stone tile; laid out on 64 pixels and
// measured to any size, so every size is painted afresh rather than scaled. Small sizes keep
// pixel-sharp edges; from kLargeIconSize the tile and the blocks are drawn as smooth shapes.
Image PaintIcon(int size) {
  const double s = size / 64.0;
  const double corner = 10 * s;
  const bool large = size >= kLargeIconSize;
  Image icon(size, size, Rgba{0, 0, 0, 0});
  // Sampled points run over the whole square; the small sizes test each pixel's corner.
  const double far = large ? size - corner : (size - 1) - corner;
  const auto inTile = [&](double px, double py) {
    const double qx = std::max({corner - px, px - far, 0.0});
    const double qy = std::max({corner - py, py - far, 0.0});
    return qx * qx + qy * qy <= corner * corner;
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double inside = large ? Coverage(x, y, inTile) : (inTile(x, y) ? 1.0 : 0.0);
      if (inside <= 0) {
        continue;
      }
      Rgba stone = Shade(palette::kSlate, 1.1 - 0.3 * (x + y) / (2.0 * (size - 1)));
      stone.a = static_cast<uint8_t>(255 * inside + 0.5);
      icon.Set(x, y, stone);
    }
  }
  const int near = static_cast<int>(8 * s + 0.5);
  const int second = static_cast<int>(33 * s + 0.5);
  const int block = std::max(1, static_cast<int>(23 * s + 0.5));
  const int corners[4][2] = {{near, near}, {second, near}, {near, second}, {second, second}};
  for (int colour = 0; colour < 4; ++colour) {
    if (large) {
      PaintLargeBlock(&icon, corners[colour][0], corners[colour][1], block, colour);
      continue;
    }
    if (size >= 32) {
      PaintBlock(&icon, corners[colour][0], corners[colour][1], block, colour);
      continue;
    }
    // Too small for the marks to read: plain colour, which is what the eye finds at that size.
    for (int y = 0; y < block; ++y) {
      for (int x = 0; x < block; ++x) {
        icon.Set(corners[colour][0] + x, corners[colour][1] + y, BlockColour(colour));
      }
    }
  }
  return icon;
}

}  // namespace

bool WriteIcon(OutputFolder* out) {
  const Image icon = PaintIcon(64);
  return out->WritePicture("tessarock.png", EncodePng(icon, PngKind::kRgba), icon, 4);
}

bool WriteDesktopIcons(const std::string& themeFolder, std::string* error) {
  for (const int size : kDesktopIconSizes) {
    const std::string side = std::to_string(size);
    const std::string path = themeFolder + "/" + side + "x" + side + "/apps/tessarock.png";
    if (!OutputFolder::WriteFile(path, EncodePng(PaintIcon(size), PngKind::kRgba), error)) {
      return false;
    }
  }
  return true;
}

bool WriteWebIcons(const std::string& siteFolder, std::string* error) {
  const struct {
    const char* name;
    int size;
  } plain[] = {{"favicon.png", 32}, {"icon-192.png", 192}, {"icon-512.png", 512}};
  for (const auto& icon : plain) {
    if (!OutputFolder::WriteFile(siteFolder + "/" + icon.name, EncodePng(PaintIcon(icon.size), PngKind::kRgba),
                                 error)) {
      return false;
    }
  }
  // A launcher may cut the square to a circle of 80% of its side: the tile, drawn at 70%, keeps
  // its four blocks inside it, and the background the tile stands on fills the rest.
  constexpr int kMaskable = 512;
  const int inner = kMaskable * 7 / 10;
  Image maskable(kMaskable, kMaskable, palette::kSlateDeep);
  maskable.Draw(PaintIcon(inner), (kMaskable - inner) / 2, (kMaskable - inner) / 2);
  return OutputFolder::WriteFile(siteFolder + "/icon-maskable-512.png", EncodePng(maskable, PngKind::kRgba), error);
}
