// The screen framework's frame costs: one dissolve frame between two full screens, and a page of text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"
#include "ui/screen.h"
#include "ui/screen_manager.h"
#include "ui/screen_text.h"

namespace {

class SolidScreen : public Screen {
 public:
  explicit SolidScreen(uint32_t colourIn) : colour(colourIn) {}
  void LoadResources() override {
    background.CreateBlank(host::CurrentHost().ScreenWidth(), host::CurrentHost().ScreenHeight(), -1, -1);
    background.Fill(nullptr, colour);
  }
  uint32_t colour;
};

// A dissolve frame draws the leaving screen, the entering one into the off-screen surface, and
// blends that over the display.
void BM_DissolveFrame(benchmark::State& state) {
  host::HeadlessConfig config;
  config.width = static_cast<int32_t>(state.range(0));
  config.height = static_cast<int32_t>(state.range(1));
  host::HeadlessHost device(config);
  host::ScopedHost scoped(device);
  CGapiLib library;
  ScreenManager manager(nullptr, &library);
  SolidScreen a(0x336699);
  SolidScreen b(0xCCAA22);
  manager.AddScreen(&a);
  manager.AddScreen(&b);
  manager.LoadResources();
  CGapiSurface display(&library);
  display.CreateSurface(kCreateClearToBlack, config.width, config.height);
  manager.GoTo(&a);
  manager.OnFrame(&display, 0);
  for (auto _ : state) {
    state.PauseTiming();
    manager.GoTo(&b);
    manager.OnFrame(&display, 0);  // leaving is over at once
    manager.opacity = 125;
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager.OnFrame(&display, 0));
    state.PauseTiming();
    // Back to a at rest without running the rest of the change.
    manager.transition = ScreenManager::Idle;
    manager.current = &a;
    manager.leaving = nullptr;
    manager.pendingNext = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DissolveFrame)->Args({240, 320})->Args({320, 320})->Unit(benchmark::kMicrosecond);

// A text element of eighteen lines in a 240 x 160 rectangle, drawn with a 96-glyph font.
void BM_TextFrame(benchmark::State& state) {
  host::HeadlessHost device;
  host::ScopedHost scoped(device);
  CGapiLib library;
  ScreenManager manager(nullptr, &library);
  ScreenText text(0, 80, 240, 160, 16);
  // A font picture in memory: 95 cells of 6 marked columns, 5 of them inked, one gap column.
  const int32_t w = 95 * 7;
  const int32_t h = 13;
  text.font.CreateSurface(0, w, h);
  uint16_t* p = text.font.Pixels();
  for (int32_t i = 0; i < w * h; ++i) {
    p[i] = kMagenta565;
  }
  for (int32_t c = 0; c < 95; ++c) {
    for (int32_t x = c * 7; x < c * 7 + 6; ++x) {
      p[x] = 0xFFFF;
      for (int32_t y = 1; y < h && c > 0 && x < c * 7 + 5; ++y) {
        p[y * w + x] = 0x07E0;
      }
    }
  }
  text.font.BuildFont(nullptr, kMagenta, 0);
  text.surface.CreateSurface(kCreateClearToBlack, 240, 160);
  text.surface.SetColourKey(kMagenta);
  for (int i = 0; i < 18; ++i) {
    text.AddLine(i % 4 == 3 ? std::wstring() : L"Match three blocks of one colour");
  }
  CGapiSurface display(&library);
  display.CreateSurface(kCreateClearToBlack, 240, 320);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.OnFrame(&display, 0));
  }
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
