// The check a .wav passes before libmikmod's sample loader sees it.
//
// libmikmod's loader divides by the channel count (a zero-channel file crashes it), trusts the
// data chunk's length (a truncated file makes it read past the end) and cannot mix stereo. We
// walk the chunks exactly as it does and let through only what it plays as written: RIFF/WAVE,
// one "fmt " chunk of at least 16 bytes before the "data" chunk, PCM, one channel, a rate of 1 to
// 192000, 8-bit (block align 1) or 16-bit (block align 2) samples, and a data chunk of at least 16
// frames that lies wholly inside the file.
#pragma once

#include <cstddef>
#include <cstdint>

bool WaveLoaderCanTake(const uint8_t* bytes, size_t size);
