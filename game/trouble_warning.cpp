// TroubleWarning: the glow's picture and its pulse.
#include "game/trouble_warning.h"

#include "game/block.h"

namespace {

// The red of the red blocks (0x00BBGGRR), deepening downward, and a bright rim at the glow's lower
// edge where the rows of trouble end.
constexpr uint32_t kGlowTop = 0x00303ED6;
constexpr uint32_t kGlowBottom = 0x00181C70;
constexpr uint32_t kRim = 0x004890FF;

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

uint32_t Between(uint32_t from, uint32_t to, int32_t step, int32_t steps) {
  uint32_t mixed = 0;
  for (const int shift : {0, 8, 16}) {
    const int32_t a = static_cast<int32_t>(Channel(from, shift));
    const int32_t b = static_cast<int32_t>(Channel(to, shift));
    mixed |= static_cast<uint32_t>(a + (b - a) * step / steps) << shift;
  }
  return mixed;
}

}  // namespace

void TroubleWarning::Step(bool show) {
  frame = show && shown ? frame + 1 : 0;
  shown = show;
}

uint32_t TroubleWarning::Opacity() const {
  if (!shown) {
    return 0;
  }
  // A triangle from the brightest down to the faintest and back, once a pulse.
  const int32_t half = kPulseFrames / 2;
  const int32_t at = frame % kPulseFrames;
  const int32_t down = at <= half ? at : kPulseFrames - at;
  return kBrightest - (kBrightest - kFaintest) * static_cast<uint32_t>(down) / static_cast<uint32_t>(half);
}

void TroubleWarning::Draw(CGapiSurface* target, int32_t fieldX, int32_t fieldY, int32_t cellWidth, int32_t cellHeight) {
  if (!shown || target == nullptr) {
    return;
  }
  const int32_t width = kFieldColumns * cellWidth;
  const int32_t height = kRows * cellHeight;
  if (band.Width() != width || band.Height() != height) {
    if (band.CreateSurface(0, width, height) < 0) {
      return;
    }
    for (int32_t y = 0; y < height; ++y) {
      const KitRect row{0, y, width, y + 1};
      band.Fill(&row, y == height - 1 ? kRim : Between(kGlowTop, kGlowBottom, y, height - 1));
    }
  }
  const BlitEffect effect{Opacity()};
  target->Blit(fieldX, fieldY, &band, nullptr, kBlitOpacity, &effect);
}
