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

bool WriteIcon(OutputFolder* out) {
  // Four blocks, one of each colour and mark, on a rounded stone tile.
  Image icon(64, 64, Rgba{0, 0, 0, 0});
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int qx = std::max({10 - x, x - 53, 0});
      const int qy = std::max({10 - y, y - 53, 0});
      if (qx * qx + qy * qy <= 100) {
        icon.Set(x, y, Shade(palette::kSlate, 1.1 - 0.3 * (x + y) / 126.0));
      }
    }
  }
  PaintBlock(&icon, 8, 8, 23, 0);
  PaintBlock(&icon, 33, 8, 23, 1);
  PaintBlock(&icon, 8, 33, 23, 2);
  PaintBlock(&icon, 33, 33, 23, 3);
  return out->WritePicture("tessarock.png", EncodePng(icon, PngKind::kRgba), icon, 4);
}
