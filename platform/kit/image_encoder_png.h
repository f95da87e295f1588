// PNG encoding through libpng: 5-6-5 surfaces and frames, and 0xAABBGGRR buffers, to PNG bytes or
// files, for tests and tools that keep pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/result.h"

namespace kit {

// 5-6-5 pixels (rows pitch pixels apart) as an 8-bit RGB PNG. Each channel is widened by repeating
// its top bits, so decoding the file and reducing it to 5-6-5 gives back the same pixels.
HRESULT EncodePng565(const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height, std::vector<uint8_t>& png);
// 0xAABBGGRR pixels (rows pitch pixels apart) as an 8-bit RGBA PNG.
HRESULT EncodePngRgba(const uint32_t* pixels, int32_t pitch, int32_t width, int32_t height, std::vector<uint8_t>& png);

// The same, written to a file named by a path of this system (not a design path).
HRESULT SavePng565(const std::string& nativePath, const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height);
HRESULT SavePngRgba(const std::string& nativePath, const uint32_t* pixels, int32_t pitch, int32_t width,
                    int32_t height);

}  // namespace kit
