// Blit kernels: the inner loops of fills and blits on 5-6-5 pixels, in a portable scalar form and
// an SSE2 form that must agree with it bit for bit.
#pragma once

#include <cstdint>

namespace kit {

// One rectangle of work: w x h pixels, each row `pitch` pixels after the previous one. The callers
// have already clipped it, so every pixel named here exists.
struct BlitKernels {
  void (*fill)(uint16_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint16_t colour);
  void (*copy)(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h);
  void (*key)(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
              uint16_t key);
  // opacity 1..254; 0 and 255 never reach the kernel.
  void (*opacity)(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                  uint32_t opacity);
  void (*keyOpacity)(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                     uint16_t key, uint32_t opacity);
  // Source pixels 0xAABBGGRR blended by their own alpha.
  void (*alpha)(uint16_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t w, int32_t h);
};

// Plain C++ loops, the reference every faster form is checked against.
const BlitKernels& ScalarBlitKernels();
// SSE2 loops (x86-64 baseline); the scalar ones where SSE2 is not available at build time.
const BlitKernels& Sse2BlitKernels();
// What the surfaces use.
const BlitKernels& ActiveBlitKernels();

// Rounds v / 255 to the nearest integer; v up to 255 * 255 (never exactly half-way, 255 being odd).
constexpr uint32_t Div255(uint32_t v) { return (v + 127u) / 255u; }

// One 5-6-5 pixel blended over another: each channel round((s * a + d * (255 - a)) / 255).
constexpr uint16_t Blend565(uint16_t s, uint16_t d, uint32_t a) {
  const uint32_t ia = 255u - a;
  const uint32_t r = Div255(((s >> 11) & 0x1Fu) * a + ((d >> 11) & 0x1Fu) * ia);
  const uint32_t g = Div255(((s >> 5) & 0x3Fu) * a + ((d >> 5) & 0x3Fu) * ia);
  const uint32_t b = Div255((s & 0x1Fu) * a + (d & 0x1Fu) * ia);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// A 0xAABBGGRR pixel blended over a 5-6-5 one by its own alpha: the source reduced to 5-6-5 as
// every kit colour is, then blended as above. Alpha 255 gives the source's 5-6-5 colour, alpha 0
// leaves the destination.
constexpr uint16_t BlendRgba565(uint32_t s, uint16_t d) {
  const uint16_t s565 =
      static_cast<uint16_t>((((s & 0xFFu) >> 3) << 11) | (((s >> 10) & 0x3Fu) << 5) | ((s >> 19) & 0x1Fu));
  return Blend565(s565, d, s >> 24);
}

}  // namespace kit
