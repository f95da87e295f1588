// Blit benchmark: the kit's fills and blits beside SDL2's SDL_BlitSurface doing the same work on
// identical surfaces, and memcpy / memset of the same bytes as the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/kit/blit_kernels.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"

namespace {

enum Mode { kCopy, kKey, kOpacity, kKeyOpacity, kRgba, kFill };

// The same number goes to the kit's effect, the scalar kernels and SDL's alpha modulation.
// ModeName's labels spell it out, so they must change with it.
constexpr uint32_t kOpacityUnderTest = 128;

// The same pictures for both sides: a 5-6-5 source with a third of its pixels the magenta key
// scattered at random (so the key's mixed case is what is measured), a random destination, and an
// RGBA source with random alpha (every pixel really blends).
struct Pictures {
  Pictures(int32_t width, int32_t height) : w(width), h(height) {
    // The fixed seed gives every benchmark of one size identical pictures, whichever side runs, so
    // the figures can be compared.
    std::mt19937 rng(42);
    const size_t n = static_cast<size_t>(w) * h;
    src.resize(n);
    dst.resize(n);
    rgba.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // A key pixel takes one random draw and any other takes two; the cast keeps the low 16 bits
      // of the second.
      src[i] = rng() % 3 == 0 ? kMagenta565 : static_cast<uint16_t>(rng());
      dst[i] = static_cast<uint16_t>(rng());
      rgba[i] = rng();
    }
  }
  int32_t w;
  int32_t h;
  std::vector<uint16_t> src;
  std::vector<uint16_t> dst;
  std::vector<uint32_t> rgba;
};

// Measures the kit through its surface classes, with the pictures loaded before timing starts;
// KitScalar calls the kernels directly instead.
void Kit(benchmark::State& state, Mode mode, int32_t w, int32_t h) {
  const Pictures p(w, h);
  CGapiSurface dst(nullptr);
  CGapiSurface src(nullptr);
  CGapiRGBASurface rgba(nullptr);
  dst.CreateSurface(0, w, h);
  src.CreateSurface(0, w, h);
  // One copy for the whole picture relies on the surface's rows lying w pixels apart with no
  // padding; Sdl copies row by row because its pitch may differ.
  std::memcpy(dst.Pixels(), p.dst.data(), p.dst.size() * 2);
  std::memcpy(src.Pixels(), p.src.data(), p.src.size() * 2);
  rgba.CreateFromPixels(p.rgba, w, h);
  src.SetColourKey(kMagenta);
  const BlitEffect effect{kOpacityUnderTest};
  // The destination is not restored between passes, so a blend works on the previous pass's
  // result; restoring it here would add a copy to the measured time.
  for (auto _ : state) {
    switch (mode) {
      case kCopy:
        dst.Blit(0, 0, &src, nullptr, kBlitPlain, nullptr);
        break;
      case kKey:
        dst.Blit(0, 0, &src, nullptr, kBlitColourKey, nullptr);
        break;
      case kOpacity:
        dst.Blit(0, 0, &src, nullptr, kBlitOpacity, &effect);
        break;
      case kKeyOpacity:
        dst.Blit(0, 0, &src, nullptr, kBlitColourKey | kBlitOpacity, &effect);
        break;
      case kRgba:
        dst.BlitAlpha(0, 0, &rgba, nullptr);
        break;
      case kFill:
        // In 0x00BBGGRR order this is red 0x99, green 0x66, blue 0x33, the same colour that Sdl
        // maps for its fill.
        dst.Fill(nullptr, 0x336699);
        break;
    }
    // These two keep the compiler from dropping writes to pixels that nothing reads afterwards.
    benchmark::DoNotOptimize(dst.Pixels());
    benchmark::ClobberMemory();
  }
  // Counts the 16-bit destination pixels in every mode, even when the source has 4 bytes a pixel,
  // so rates compare across modes: a screen pass is 240 * 320 * 2 = 153600 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

// The portable loops alone, to show what the SSE2 ones gain.
void KitScalar(benchmark::State& state, Mode mode, int32_t w, int32_t h) {
  // Not const as in Kit, because the kernels write straight into the picture's own dst. The
  // vectors are packed, so w is also the distance between rows.
  Pictures p(w, h);
  const kit::BlitKernels& k = kit::ScalarBlitKernels();
  for (auto _ : state) {
    switch (mode) {
      case kCopy:
        k.copy(p.dst.data(), w, p.src.data(), w, w, h);
        break;
      case kKey:
        k.key(p.dst.data(), w, p.src.data(), w, w, h, kMagenta565);
        break;
      case kOpacity:
        k.opacity(p.dst.data(), w, p.src.data(), w, w, h, kOpacityUnderTest);
        break;
      case kKeyOpacity:
        k.keyOpacity(p.dst.data(), w, p.src.data(), w, w, h, kMagenta565, kOpacityUnderTest);
        break;
      case kRgba:
        k.alpha(p.dst.data(), w, p.rgba.data(), w, w, h);
        break;
      case kFill:
        // Sets the same bytes as Memset's 0x33, so the two can be compared directly.
        k.fill(p.dst.data(), w, w, h, 0x3333);
        break;
    }
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

void Sdl(benchmark::State& state, Mode mode, int32_t w, int32_t h) {
  const Pictures p(w, h);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  // ABGR8888 is R, G, B, A in memory on this little-endian machine: the kit's 0xAABBGGRR words.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (dst == nullptr || src == nullptr || rgba == nullptr) {
    state.SkipWithError("SDL could not create the surfaces");
    return;
  }
  // SDL chooses the pitch, in bytes, and may pad rows, so each row is placed by pitch on the SDL
  // side and by y * w pixels in the packed vectors.
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch, p.dst.data() + y * w, w * 2u);
    std::memcpy(static_cast<uint8_t*>(src->pixels) + y * src->pitch, p.src.data() + y * w, w * 2u);
    std::memcpy(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, p.rgba.data() + y * w, w * 4u);
  }
  // Without blending the source pixels replace the destination, which is what the copy and key
  // modes need; the opacity modes turn blending on below.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  if (mode == kKey || mode == kKeyOpacity) {
    // SDL takes the key as a pixel value in the surface's own format, hence the 5-6-5 constant.
    SDL_SetColorKey(src, SDL_TRUE, kMagenta565);
  }
  if (mode == kOpacity || mode == kKeyOpacity) {
    // The alpha modulation mixes source and destination only while blending is on, so both calls
    // are needed.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src, kOpacityUnderTest);
  }
  SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
  SDL_Rect whole{0, 0, w, h};
  const Uint32 fillColour = SDL_MapRGB(dst->format, 0x99, 0x66, 0x33);
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so each
    // pass starts with a fresh one.
    SDL_Rect at{0, 0, w, h};
    if (mode == kFill) {
      SDL_FillRect(dst, nullptr, fillColour);
    } else {
      SDL_BlitSurface(mode == kRgba ? rgba : src, &whole, dst, &at);
    }
    benchmark::DoNotOptimize(dst->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// The floor: the destination's bytes moved (memcpy) or set (memset) with nothing else done.
void Memcpy(benchmark::State& state, int32_t w, int32_t h) {
  Pictures p(w, h);
  for (auto _ : state) {
    std::memcpy(p.dst.data(), p.src.data(), p.dst.size() * 2);
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

void Memset(benchmark::State& state, int32_t w, int32_t h) {
  Pictures p(w, h);
  for (auto _ : state) {
    std::memset(p.dst.data(), 0x33, p.dst.size() * 2);
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

const char* ModeName(Mode mode) {
  switch (mode) {
    case kCopy:
      return "copy";
    case kKey:
      return "key";
    case kOpacity:
      return "opacity128";
    case kKeyOpacity:
      return "key_opacity128";
    case kRgba:
      return "rgba";
    case kFill:
      return "fill";
  }
  // Reached only by a value outside the enum; it also gives the function a return on every path.
  return "?";
}

// Names read size/mode/side, for instance "screen/key/kit" and "sprite/rgba/sdl".
int Register() {
  struct Size {
    const char* name;
    int32_t w;
    int32_t h;
  };
  // The screen has 76800 pixels and the sprite 256, so the sprite shows the fixed cost of each
  // call far more clearly.
  const Size sizes[] = {{"screen", 240, 320}, {"sprite", 16, 16}};
  const Mode modes[] = {kCopy, kKey, kOpacity, kKeyOpacity, kRgba, kFill};
  for (const Size& s : sizes) {
    const std::string prefix = s.name;
    // The floors do not depend on a mode, so they are registered once per size. With three sides
    // for each of six modes, a size gets 2 + 6 * 3 = 20 benchmarks.
    benchmark::RegisterBenchmark((prefix + "/memcpy").c_str(), Memcpy, s.w, s.h);
    benchmark::RegisterBenchmark((prefix + "/memset").c_str(), Memset, s.w, s.h);
    for (const Mode m : modes) {
      const std::string name = prefix + "/" + ModeName(m);
      benchmark::RegisterBenchmark((name + "/kit").c_str(), Kit, m, s.w, s.h);
      benchmark::RegisterBenchmark((name + "/kit_scalar").c_str(), KitScalar, m, s.w, s.h);
      benchmark::RegisterBenchmark((name + "/sdl").c_str(), Sdl, m, s.w, s.h);
    }
  }
  return 0;
}

// Initialising this constant runs Register before main starts, so the benchmarks exist when the
// library reads its filter and runs them; the value itself means nothing.
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
