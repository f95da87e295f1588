// The reward-pack description and the icon.
#include "tools/artwork/extras.h"

#include <algorithm>
#include <string>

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

// Four blocks, one of each colour and mark, on a rounded stone tile; drawn for 64 pixels and
// measured to any size, so every size is painted afresh rather than scaled.
Image PaintIcon(int size) {
  const double s = size / 64.0;
  const double corner = 10 * s;
  const double far = (size - 1) - corner;
  Image icon(size, size, Rgba{0, 0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double qx = std::max({corner - x, x - far, 0.0});
      const double qy = std::max({corner - y, y - far, 0.0});
      if (qx * qx + qy * qy <= corner * corner) {
        icon.Set(x, y, Shade(palette::kSlate, 1.1 - 0.3 * (x + y) / (2.0 * (size - 1))));
      }
    }
  }
  const int near = static_cast<int>(8 * s + 0.5);
  const int second = static_cast<int>(33 * s + 0.5);
  const int block = std::max(1, static_cast<int>(23 * s + 0.5));
  const int corners[4][2] = {{near, near}, {second, near}, {near, second}, {second, second}};
  for (int colour = 0; colour < 4; ++colour) {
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
