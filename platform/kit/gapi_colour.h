// The kit's colours: 32-bit 0x00BBGGRR values reduced to the 16-bit RGB 5-6-5 of every surface.
#pragma once

#include <cstdint>

// Keeps the top 5, 6 and 5 bits of red, green and blue.
constexpr uint16_t KitColourTo565(uint32_t colour) {
  const uint32_t r = colour & 0xFFu;
  const uint32_t g = (colour >> 8) & 0xFFu;
  const uint32_t b = (colour >> 16) & 0xFFu;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The transparent colour of every colour-keyed picture and font.
constexpr uint32_t kMagenta = 0xFF00FFu;
constexpr uint16_t kMagenta565 = KitColourTo565(kMagenta);
