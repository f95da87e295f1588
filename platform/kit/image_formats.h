// The three image decoders behind DecodeImage, each taking the whole file in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kit/image_decoder.h"

namespace kit {

bool HasPngSignature(const uint8_t* data, size_t size);
bool HasBmpSignature(const uint8_t* data, size_t size);

HRESULT DecodePng(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT DecodeBmp(const uint8_t* data, size_t size, DecodedImage& image);

}  // namespace kit
