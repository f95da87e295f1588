// Encoding pictures as PNG and JPEG bytes, the same bytes for the same picture on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/artwork/image.h"

enum class PngKind { kRgb, kRgba };

// Empty on failure. kRgb drops the alpha channel (colour-keyed art), kRgba keeps it (buttons).
std::vector<uint8_t> EncodePng(const Image& image, PngKind kind);
// Baseline JPEG at the given quality with 4:2:0 chroma; empty on failure.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality);
