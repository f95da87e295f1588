// Little-endian fields of the binary files the game checks and decodes itself (BMP, WAV, XM).
// Callers check that the bytes are there; these only assemble them.
#pragma once

#include <cstdint>

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
