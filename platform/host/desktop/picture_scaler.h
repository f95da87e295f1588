// The picture scaler: the 5-6-5 display scaled by a whole number into the window's own pixels,
// each display pixel a square of scale x scale window pixels. A portable scalar form and an SSE2
// form that must agree with it bit for bit.
#pragma once

#include <cstdint>

namespace host {

// Where a 32-bit window pixel keeps its 8-bit channels (each shift 0, 8, 16 or 24), and the bits
// set in every pixel (alpha, or the unused byte).
struct PixelLayout32 {
  uint32_t redShift = 16;
  uint32_t greenShift = 8;
  uint32_t blueShift = 0;
  uint32_t opaque = 0xFF000000u;
};

// Rows of the display, w x h pixels, each row srcPitch pixels after the previous one, become
// (w * scale) x (h * scale) window pixels, each window row dstPitch pixels after the previous one.
// scale 1..16; the caller has checked that every pixel named exists.
struct ScaleKernels {
  void (*to32)(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint32_t* dst,
               int32_t dstPitch, const PixelLayout32& layout);
  void (*to16)(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint16_t* dst,
               int32_t dstPitch);
};

// Plain C++ loops, the reference every faster form is checked against.
const ScaleKernels& ScalarScaleKernels();
// SSE2 loops (x86-64 baseline); the scalar ones where SSE2 is not available at build time.
const ScaleKernels& Sse2ScaleKernels();
// What the desktop host uses.
const ScaleKernels& ActiveScaleKernels();

// The 5-6-5 channels widened to 8 bits by repeating their top bits (0 stays 0, full stays 255).
constexpr uint32_t Expand565(uint16_t p, const PixelLayout32& layout) {
  const uint32_t r = (p >> 11) & 0x1Fu;
  const uint32_t g = (p >> 5) & 0x3Fu;
  const uint32_t b = p & 0x1Fu;
  return (((r << 3) | (r >> 2)) << layout.redShift) | (((g << 2) | (g >> 4)) << layout.greenShift) |
         (((b << 3) | (b >> 2)) << layout.blueShift) | layout.opaque;
}

}  // namespace host
