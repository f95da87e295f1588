// The three image decoders behind DecodeImage, each taking the whole file in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit/image_decoder.h"

namespace kit {

bool HasPngSignature(const uint8_t* data, size_t size);
bool HasBmpSignature(const uint8_t* data, size_t size);

// Takes over a decoder's malloc'd R G B A bytes (width * height * 4; freed here) as the image's
// 0xAABBGGRR pixels and size.
void TakeRgbaBytes(uint8_t* rgba, uint32_t width, uint32_t height, DecodedImage& image);

HRESULT DecodePng(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT DecodeBmp(const uint8_t* data, size_t size, DecodedImage& image);

}  // namespace kit
