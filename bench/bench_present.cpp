// Presentation benchmark: our scaler turning the 240 x 320 5-6-5 display into 32-bit window
// pixels at each whole scale (SSE2 and scalar), beside memcpy of the scaled picture's bytes (the
// floor: the window's pixels must be written at least once) and SDL's own 5-6-5 to 8-8-8-8
// stretch, which the window surface did before; and the change check a still screen costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "platform/host/desktop/picture_scaler.h"
#include "platform/host/presented_frame.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 320;

std::vector<uint16_t> Display() {
  std::mt19937 rng(7);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (uint16_t& p : pixels) {
    p = static_cast<uint16_t>(rng());
  }
  return pixels;
}

void Report(benchmark::State& state, int32_t scale) {
  const int64_t bytes = int64_t{kWidth} * scale * kHeight * scale * 4;
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["window_MB"] = static_cast<double>(bytes) / 1e6;
}

// The best of a run of memcpy calls of that many bytes, in seconds: the yardstick of vs_memcpy.
double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> from(bytes, 1);
  std::vector<uint8_t> to(bytes);
  double best = 1e9;
  for (int run = 0; run < 200; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Scaler(benchmark::State& state, const host::ScaleKernels& kernels) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  const std::vector<uint16_t> display = Display();
  std::vector<uint32_t> window(static_cast<size_t>(kWidth) * scale * kHeight * scale);
  const host::PixelLayout32 xrgb;
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kernels.to32(display.data(), kWidth, kWidth, kHeight, scale, window.data(), kWidth * scale, xrgb);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, scale);
  // Best against best, so that a busy machine's noise falls on neither side.
  state.counters["vs_memcpy"] = best / MemcpySeconds(window.size() * sizeof(uint32_t));
}

void ScalerSse2(benchmark::State& state) { Scaler(state, host::Sse2ScaleKernels()); }
void ScalerScalar(benchmark::State& state) { Scaler(state, host::ScalarScaleKernels()); }

// memcpy of exactly the bytes the scaler writes, between two buffers of that size.
void MemcpyOfScaledSize(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  const size_t bytes = static_cast<size_t>(kWidth) * scale * kHeight * scale * 4;
  std::vector<uint8_t> from(bytes, 1);
  std::vector<uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Report(state, scale);
}

// What the window surface cost before: SDL converting and stretching the 5-6-5 picture.
void SdlStretch(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  std::vector<uint16_t> display = Display();
  SDL_Surface* src =
      SDL_CreateRGBSurfaceWithFormatFrom(display.data(), kWidth, kHeight, 16, kWidth * 2, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kWidth * scale, kHeight * scale, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Rect target{0, 0, kWidth * scale, kHeight * scale};
  for (auto _ : state) {
    SDL_BlitScaled(src, nullptr, dst, &target);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(dst);
  SDL_FreeSurface(src);
  Report(state, scale);
}

// The check a still screen pays in every frame: the whole display compared with the one on show.
void StillFrameCheck(benchmark::State& state) {
  const std::vector<uint16_t> display = Display();
  host::PresentedFrame shown;
  shown.Update(display.data(), kWidth, kWidth, kHeight);
  for (auto _ : state) {
    benchmark::DoNotOptimize(shown.Update(display.data(), kWidth, kWidth, kHeight));
  }
}

// A playing frame: one block's band of rows changed, found and kept.
void MovingFrameCheck(benchmark::State& state) {
  std::vector<uint16_t> display = Display();
  host::PresentedFrame shown;
  shown.Update(display.data(), kWidth, kWidth, kHeight);
  uint16_t tick = 0;
  for (auto _ : state) {
    for (int32_t y = 150; y < 166; ++y) {
      display[static_cast<size_t>(y) * kWidth + 100] = ++tick;
    }
    benchmark::DoNotOptimize(shown.Update(display.data(), kWidth, kWidth, kHeight));
  }
}

void Scales(benchmark::internal::Benchmark* b) {
  for (int64_t scale : {1, 2, 3, 4}) {
    b->Arg(scale);
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ScalerSse2)->Apply(Scales);
BENCHMARK(ScalerScalar)->Apply(Scales);
BENCHMARK(MemcpyOfScaledSize)->Apply(Scales);
BENCHMARK(SdlStretch)->Apply(Scales);
BENCHMARK(StillFrameCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovingFrameCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
