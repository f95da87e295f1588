// SdlPresenter: scaling, sending only what changed, pacing, full screen and resizing.
#include "platform/host/desktop/sdl_presenter.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr uint32_t kGlRendererString = 0x1F01;  // GL_RENDERER

// SDL_GetHint also answers from the environment variable of the hint's name, so a choice made
// outside the program counts too; an unset hint matches nothing.
bool HintSays(const char* name, const char* value) {
  const char* hint = SDL_GetHint(name);
  return hint != nullptr && SDL_strcasecmp(hint, value) == 0;
}

// A GPU shows up as a render node; without one every GL is a software rasteriser.
bool HasRenderNode() {
  DIR* dri = opendir("/dev/dri");
  if (dri == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

// Mesa's rasterisers on the processor: on them a GL texture costs more than the window surface.
bool SoftwareGl(const char* renderer) {
  if (renderer == nullptr) {
    // No name to judge by counts as software, which sends CreateRenderer to the window surface.
    return true;
  }
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SVGA3D"}) {
    if (std::strstr(renderer, name) != nullptr) {
      return true;
    }
  }
  return false;
}

// The channel layout of a 32-bit format with 8-bit channels on byte boundaries; false otherwise.
bool Layout32(uint32_t format, PixelLayout32& layout) {
  int bpp = 0;
  uint32_t r = 0;
  uint32_t g = 0;
  uint32_t b = 0;
  uint32_t a = 0;
  if (SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) == SDL_FALSE || bpp != 32) {
    return false;
  }
  // Turns a channel mask into its shift by trying the four byte positions: 0x00FF0000 gives 16. A
  // 10-bit channel matches none of them, so the whole format is refused.
  const auto shift = [](uint32_t mask, uint32_t& out) {
    for (uint32_t s = 0; s < 32; s += 8) {
      if (mask == (0xFFu << s)) {
        out = s;
        return true;
      }
    }
    return false;
  };
  if (!shift(r, layout.redShift) || !shift(g, layout.greenShift) || !shift(b, layout.blueShift)) {
    return false;
  }
  // Every bit that carries no colour, alpha or padding: 0xFF000000 for ARGB8888.
  layout.opaque = ~(r | g | b);
  return true;
}

}  // namespace

// saved_ starts equal to choices_, so RememberChoices writes nothing until a choice really differs
// from what was loaded.
SdlPresenter::SdlPresenter(const DesktopChoices& choices, std::string choicesFolder)
    : choices_(choices), saved_(choices), choicesFolder_(std::move(choicesFolder)) {}

// Harmless after the host's own Detach, since every SDL pointer is nulled once it is freed.
SdlPresenter::~SdlPresenter() { Detach(); }

// Picks the path and returns the extra flags for SDL_CreateWindow, so it must run after the video
// system is up and before the window is made. TESSAROCK_PRESENT overrides the choice; any value
// but "texture" and "surface" leaves it automatic.
uint32_t SdlPresenter::ChooseWindowFlags() {
  probeGl_ = false;
  const char* asked = std::getenv("TESSAROCK_PRESENT");
  const char* videoDriver = SDL_GetCurrentVideoDriver();
  const bool drawsInMemory =
      videoDriver == nullptr || std::strcmp(videoDriver, "dummy") == 0 || std::strcmp(videoDriver, "offscreen") == 0;
  if (asked != nullptr && std::strcmp(asked, "texture") == 0) {
    // probeGl_ stays false here, so a texture asked for by name is kept even on a software GL.
    path_ = Path::kStreamingTexture;
  } else if (asked != nullptr && std::strcmp(asked, "surface") == 0) {
    path_ = Path::kWindowSurface;
  } else {
    const char* softwareGl = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // LIBGL_ALWAYS_SOFTWARE counts when it is set, not empty and does not begin with 0: "1" and
    // "true" ask for software, "0" does not.
    const bool softwareAsked = HintSays(SDL_HINT_RENDER_DRIVER, "software") ||
                               HintSays(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") ||
                               (softwareGl != nullptr && softwareGl[0] != '\0' && softwareGl[0] != '0');
    // Measured under Xvfb on Mesa's llvmpipe: the window surface costs a tenth of the texture and
    // loads no GL at all. Only a GPU's GL, which also waits for the monitor, is worth a texture.
    if (drawsInMemory || softwareAsked || !HasRenderNode()) {
      path_ = Path::kWindowSurface;
    } else {
      path_ = Path::kStreamingTexture;
      // A render node only suggests a usable GPU. GL can name its renderer only once there is a
      // context, so CreateRenderer makes the final decision.
      probeGl_ = true;
    }
  }
  if (path_ == Path::kWindowSurface) {
    // SDL would otherwise put the window surface on a GL texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return 0;
  }
  // SDL's own software renderer, the only one where nothing shows, needs no GL window.
  const char* renderDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool softwareRenderer = renderDriver != nullptr && SDL_strcasecmp(renderDriver, "software") == 0;
  return softwareRenderer || drawsInMemory ? 0 : static_cast<uint32_t>(SDL_WINDOW_OPENGL);
}

// For the host's second try, after a window with the GL flag could not be made. The 0 returned is
// the set of extra flags for that try, and CreateRenderer then makes no renderer.
uint32_t SdlPresenter::FallBackToSurface() {
  probeGl_ = false;
  path_ = Path::kWindowSurface;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return 0;
}

// Needs no open screen: the remembered full screen is applied to the window now, and the first
// picture follows with Open and Present.
void SdlPresenter::Attach(SDL_Window* window) {
  window_ = window;
  repaintAll_ = true;
  if (window_ != nullptr && choices_.fullScreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

// Must come before the host destroys the window, because the renderer made for it has to go first.
void SdlPresenter::Detach() {
  Close();
  window_ = nullptr;
}

// Returns true on every path: when no suitable renderer can be had, path_ changes to the window
// surface and drawing goes on there. Open and HandleEvent therefore ignore the result.
bool SdlPresenter::CreateRenderer() {
  DestroyRenderer();
  if (path_ != Path::kStreamingTexture || window_ == nullptr) {
    return true;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) {
    DestroyRenderer();
    path_ = Path::kWindowSurface;
    return true;
  }
  if (probeGl_) {
    // Cleared before the check, so a renderer made again after a device reset is not questioned a
    // second time.
    probeGl_ = false;
    using GetString = const unsigned char* (*)(uint32_t);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // The prefix covers "opengl", "opengles" and "opengles2". While probing, a renderer of any
    // other kind also gives way to the window surface.
    const bool gl = info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0;
    if (!gl || getString == nullptr || SoftwareGl(reinterpret_cast<const char*>(getString(kGlRendererString)))) {
      // The renderer has to go before the surface is used: SDL does not allow a window surface and
      // a renderer on the same window.
      DestroyRenderer();
      path_ = Path::kWindowSurface;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      return true;
    }
  }
  // SDL's software renderer copies to the window surface without waiting for the monitor,
  // whatever its flags say.
  vsync_ =
      (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && info.name != nullptr && std::strcmp(info.name, "software") != 0;
  textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  // Takes the first format in the renderer's list that ScaleRows can write as 32-bit words;
  // ARGB8888 stands when none qualifies.
  for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
    PixelLayout32 layout;
    if (Layout32(info.texture_formats[i], layout)) {
      textureFormat_ = info.texture_formats[i];
      break;
    }
  }
  return true;
}

void SdlPresenter::DestroyRenderer() {
  // The texture goes before its renderer, since SDL_DestroyRenderer frees the textures that are
  // left and a later destroy would touch freed memory.
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  textureScale_ = 0;
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  // Without a renderer nothing waits for the monitor, so Pace falls back to its own timer.
  vsync_ = false;
}

// Width and height are those of the device's picture, not the window. Needs an attached window;
// opening again closes first, so the texture and stage of another size never survive.
bool SdlPresenter::Open(int32_t width, int32_t height) {
  Close();
  if (window_ == nullptr || width <= 0 || height <= 0) {
    return false;
  }
  screenWidth_ = width;
  screenHeight_ = height;
  CreateRenderer();
  frame_.Forget();
  repaintAll_ = true;
  // Zero in these means "no frame yet": Pace then starts a fresh schedule and does not measure a
  // gap from an earlier screen.
  nextPresent_ = 0;
  lastPresent_ = 0;
  unpacedFrames_ = 0;
  open_ = true;
  return true;
}

// The screen size is kept, so WindowToDisplay goes on working, while the cleared open_ stops
// Present and Reshow from drawing.
void SdlPresenter::Close() {
  DestroyRenderer();
  if (stage_ != nullptr) {
    SDL_FreeSurface(stage_);
    stage_ = nullptr;
  }
  open_ = false;
}

// Worked out afresh at each call from the window's size in pixels, so a resize leaves no stale
// layout behind. Drawing and stylus mapping both use it and so agree.
ScreenLayout SdlPresenter::Layout() const {
  int width = 0;
  int height = 0;
  if (window_ != nullptr) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  return choices_.smooth ? FitScreenSmooth(width, height, screenWidth_, screenHeight_)
                         : FitScreen(width, height, screenWidth_, screenHeight_);
}

void SdlPresenter::Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) {
  // A picture of another size than the one opened is dropped, because the kept frame, stage and
  // texture are all laid out for screenWidth_ by screenHeight_.
  if (!open_ || pixels == nullptr || width != screenWidth_ || height != screenHeight_) {
    return;
  }
  bool shown = false;
  const uint32_t flags = SDL_GetWindowFlags(window_);
  if ((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0) {
    // Runs even when everything will be repainted: Show draws from frame_, not from the caller's
    // pixels.
    RowBand band = frame_.Update(pixels, pitchInPixels, width, height);
    if (repaintAll_) {
      band = RowBand{0, height};
    }
    if (!band.Empty()) {
      shown = Show(band);
    }
  }
  // Also reached when the window is hidden or nothing changed, so the caller's loop keeps its rate
  // instead of spinning.
  Pace(shown);
}

void SdlPresenter::Reshow() {
  // Set even when nothing can be drawn yet, so that the next Present sends the whole picture.
  repaintAll_ = true;
  if (open_ && frame_.Valid()) {
    Show(RowBand{0, screenHeight_});
  }
}

bool SdlPresenter::Show(RowBand band) {
  const ScreenLayout layout = Layout();
  const bool shown = path_ == Path::kStreamingTexture ? ShowOnTexture(band, layout) : ShowOnSurface(band, layout);
  if (shown) {
    // Cleared only on success: a full repaint that failed is tried again by the next Present.
    repaintAll_ = false;
    ++framesShown_;
  }
  return shown;
}

// The kept picture's rows of the band, scaled into pixels of that format (the band's first
// window row at `pixels`).
void SdlPresenter::ScaleRows(RowBand band, int32_t scale, void* pixels, int32_t pitchBytes, uint32_t format) const {
  // Kept rows are packed with no padding: in a picture 240 wide, row 10 starts at pixel 2400.
  const uint16_t* src = frame_.Pixels().data() + static_cast<size_t>(band.first) * static_cast<size_t>(screenWidth_);
  PixelLayout32 layout;
  if (Layout32(format, layout)) {
    // SDL gives the pitch in bytes and the kernels take it in pixels: 1920 bytes are 480 pixels
    // here, or 960 in the 16-bit case below.
    ActiveScaleKernels().to32(src, screenWidth_, screenWidth_, band.count, scale, static_cast<uint32_t*>(pixels),
                              pitchBytes / 4, layout);
  } else {
    // Reached only for RGB565, the one format without a 32-bit layout that the callers pass.
    ActiveScaleKernels().to16(src, screenWidth_, screenWidth_, band.count, scale, static_cast<uint16_t*>(pixels),
                              pitchBytes / 2);
  }
}

bool SdlPresenter::ShowOnSurface(RowBand band, const ScreenLayout& layout) {
  // Fetched for each picture, because a resize invalidates the surface SDL handed out before.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    return false;
  }
  const bool whole = repaintAll_;
  if (whole) {
    // Blackens the borders around the picture. It wipes the picture as well, hence the band
    // widened to all rows.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    band = RowBand{0, screenHeight_};
  }
  const uint32_t format = surface->format->format;
  PixelLayout32 unused;
  const bool direct = !layout.Smooth() && (Layout32(format, unused) || format == SDL_PIXELFORMAT_RGB565);
  const int32_t scale = layout.scale;
  // The part of the picture inside the window: all of it unless the window is smaller than the
  // screen, which only happens at scale 1.
  const int32_t left = std::max(0, -layout.x);
  const int32_t top = std::max(0, -layout.y);
  // With a surface 200 wide and a layout 240 wide at x = -20, left is 20 and this is min(240, 220)
  // - 20 = 200.
  const int32_t visibleWidth = std::min(layout.width, surface->w - layout.x) - left;
  // Window rows counted from the top of the picture: a band of 5 rows from row 10 at scale 3
  // covers 30 up to, not including, 45.
  const int32_t first = std::max(band.first * scale, top);
  const int32_t last = std::min((band.first + band.count) * scale, std::min(layout.height, surface->h - layout.y));
  if (visibleWidth <= 0 || last <= first) {
    // A band with nothing inside the window needs no sending, and that is no failure.
    return true;
  }
  SDL_Rect changed{layout.x + left, layout.y + first, visibleWidth, last - first};
  // ScaleRows does no clipping, so it may write straight into the surface only when the band's
  // full width and height lie inside it; otherwise it would run past the pixels.
  if (direct && left == 0 && top == 0 && visibleWidth == layout.width && first == band.first * scale &&
      last == (band.first + band.count) * scale) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
      return false;
    }
    auto* target = static_cast<uint8_t*>(surface->pixels) + static_cast<intptr_t>(changed.y) * surface->pitch +
                   static_cast<intptr_t>(changed.x) * surface->format->BytesPerPixel;
    ScaleRows(band, scale, target, surface->pitch, format);
    if (SDL_MUSTLOCK(surface)) {
      SDL_UnlockSurface(surface);
    }
  } else {
    // A cut, smooth or unusual window: the whole-scale picture is made aside and SDL fits it in.
    const int32_t stageWidth = screenWidth_ * scale;
    const int32_t stageHeight = screenHeight_ * scale;
    PixelLayout32 layout32;
    // A window format ScaleRows cannot write gets an ARGB8888 stage, and SDL converts it while
    // copying.
    const uint32_t stageFormat = Layout32(format, layout32) ? format : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
    if (stage_ == nullptr || stage_->w != stageWidth || stage_->h != stageHeight ||
        stage_->format->format != stageFormat) {
      if (stage_ != nullptr) {
        SDL_FreeSurface(stage_);
      }
      stage_ = SDL_CreateRGBSurfaceWithFormat(0, stageWidth, stageHeight, 32, stageFormat);
      if (stage_ == nullptr) {
        return false;
      }
      // A new stage is blank, so all rows are scaled into it. An existing one still holds the
      // earlier rows and needs only the band.
      band = RowBand{0, screenHeight_};
    }
    ScaleRows(band, scale,
              static_cast<uint8_t*>(stage_->pixels) + static_cast<intptr_t>(band.first) * scale * stage_->pitch,
              stage_->pitch, stageFormat);
    SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
    // SDL_SoftStretchLinear needs both surfaces in the same format; SDL_BlitScaled converts
    // between different ones.
    if (layout.Smooth() && stageFormat == format) {
      SDL_SoftStretchLinear(stage_, nullptr, surface, &target);
    } else if (layout.Smooth()) {
      SDL_BlitScaled(stage_, nullptr, surface, &target);
    } else {
      SDL_BlitSurface(stage_, nullptr, surface, &target);
    }
    // The whole stage was copied, so the whole visible picture is sent, not just the band. For a
    // 240-wide layout at x = -20 on a 200-wide surface that is x 0, width 200.
    changed = SDL_Rect{std::max(0, layout.x), std::max(0, layout.y), std::min(layout.width, surface->w),
                       std::min(layout.height, surface->h)};
  }
  if (whole) {
    // A full repaint also touched the black borders, which lie outside the changed rectangle.
    return SDL_UpdateWindowSurface(window_) == 0;
  }
  return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

bool SdlPresenter::ShowOnTexture(RowBand band, const ScreenLayout& layout) {
  if (renderer_ == nullptr) {
    return false;
  }
  const int32_t scale = layout.scale;
  // Only the scale needs checking: a new screen size goes through Open, which destroys the
  // texture.
  if (texture_ == nullptr || textureScale_ != scale) {
    if (texture_ != nullptr) {
      SDL_DestroyTexture(texture_);
    }
    texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, screenWidth_ * scale,
                                 screenHeight_ * scale);
    textureScale_ = texture_ != nullptr ? scale : 0;
    if (texture_ == nullptr) {
      std::fprintf(stderr, "tessarock: no %dx%d picture to draw (%s)\n", screenWidth_ * scale, screenHeight_ * scale,
                   SDL_GetError());
      return false;
    }
    // The new texture has no content yet, so the band alone would leave the other rows undefined.
    band = RowBand{0, screenHeight_};
  }
  SDL_SetTextureScaleMode(texture_, layout.Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const SDL_Rect rows{0, band.first * scale, screenWidth_ * scale, band.count * scale};
  void* pixels = nullptr;
  int pitch = 0;
  // Locked texture memory is for writing only and may not hold the old pixels. Exactly the band's
  // rows are locked, and ScaleRows fills them all.
  if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) != 0) {
    return false;
  }
  ScaleRows(band, scale, pixels, pitch, textureFormat_);
  SDL_UnlockTexture(texture_);
  const SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Only the band was uploaded, but the whole window is drawn again, because the back buffer's
  // content is undefined after a present.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  return true;
}

// Called after the picture is sent, so with a present that waits for the monitor the time taken
// here already includes that wait.
void SdlPresenter::Pace(bool shown) {
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t now = SDL_GetPerformanceCounter();
  if (vsync_ && shown) {
    // Some drivers promise to wait for the monitor and do not (SDL's stand-in drivers, some hidden
    // windows); frames that keep coming faster than any monitor refreshes mean nothing waits.
    if (lastPresent_ != 0 && now - lastPresent_ < frequency * 3 / 1000) {
      // It takes thirty gaps in a row under 3 ms, which is over 333 frames a second; one slower
      // frame starts the count again. The timer then paces until a renderer is next made.
      if (++unpacedFrames_ >= 30) {
        vsync_ = false;
        nextPresent_ = 0;
      }
    } else {
      unpacedFrames_ = 0;
    }
    lastPresent_ = now;
  }
  // A picture not sent waits for the slot its present would have waited for, so that a screen
  // whose frames are not paced does not spin; with no monitor to wait for, 60 a second.
  int refresh = 60;
  SDL_DisplayMode mode;
  if (vsync_ && window_ != nullptr && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    refresh = mode.refresh_rate;
  }
  const uint64_t period = frequency / static_cast<uint64_t>(refresh);
  if (vsync_ && shown) {
    // The present has already waited. The slot is noted for a following picture that is not sent
    // and has to wait by timer.
    nextPresent_ = now + period;
    return;
  }
  // Being more than a period late drops the missed slots; otherwise a stall would be followed by a
  // burst of frames with no wait.
  if (nextPresent_ == 0 || now > nextPresent_ + period) {
    nextPresent_ = now + period;  // the first frame, or one that came late: start afresh
    return;
  }
  if (now < nextPresent_) {
    // Rounds down, so 10.9 ms left waits 10 and a remainder under 1 ms is not waited for.
    const uint64_t waitMs = (nextPresent_ - now) * 1000 / frequency;
    if (waitMs > 0) {
      SDL_Delay(static_cast<uint32_t>(waitMs));
    }
  }
  // Counted from the slot, not from the present time, so rounding and late wake-ups do not add up
  // to a slower rate.
  nextPresent_ += period;
}

// Changes the point in place. Without a window, or before the first Open, it is left as it was.
void SdlPresenter::WindowToDisplay(int32_t& x, int32_t& y) const {
  if (window_ == nullptr || screenWidth_ <= 0 || screenHeight_ <= 0) {
    return;
  }
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  int pixelWidth = windowWidth;
  int pixelHeight = windowHeight;
  SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
  // Window points become drawable pixels first (they differ on high-density screens).
  if (windowWidth > 0 && windowHeight > 0) {
    // On a window of 400 points and 800 pixels, 100 becomes 200. The 64-bit product cannot
    // overflow.
    x = static_cast<int32_t>(static_cast<int64_t>(x) * pixelWidth / windowWidth);
    y = static_cast<int32_t>(static_cast<int64_t>(y) * pixelHeight / windowHeight);
  }
  AreaToScreen(Layout(), x, y);
}

void SdlPresenter::SetFullScreen(bool on) {
  if (window_ == nullptr) {
    return;
  }
  // On failure the choice is neither changed nor saved, so it stays in step with the window.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "tessarock: no full screen (%s)\n", SDL_GetError());
    return;
  }
  choices_.fullScreen = on;
  RememberChoices();
  Reshow();
}

// May be called before there is a window, as the host's constructor does: the choice is saved and
// Reshow only marks the repaint.
void SdlPresenter::SetSmooth(bool on) {
  choices_.smooth = on;
  RememberChoices();
  Reshow();
}

// Only notes the scale for a later start; the window is not resized.
void SdlPresenter::RememberScale(int32_t scale) {
  choices_.scale = scale;
  RememberChoices();
}

// True means the event is used up and the host does not translate it. Window and render events
// return false even when acted on, because the host has its own work for them.
bool SdlPresenter::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const bool altReturn = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
      if (key == SDLK_F11 || altReturn) {
        // Repeats of a held key are swallowed without toggling, or the window would flicker
        // between the two modes.
        if (event.key.repeat == 0 && window_ != nullptr) {
          // The window's own state, not the remembered one: the desktop may have changed it.
          SetFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0);
        }
        // Remembers that this Return went to the window, so its release is kept from the game too;
        // the host would otherwise post a key-up and a typed return for it.
        returnTaken_ = returnTaken_ || altReturn;
        return true;
      }
      return false;
    }
    case SDL_KEYUP: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_F11) {
        return true;
      }
      // Alt is not checked, since it may be let go before Return.
      if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && returnTaken_) {
        returnTaken_ = false;
        return true;
      }
      return false;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Full screen is left out, so its scale does not become the remembered window scale. The
          // one bit also covers SDL_WINDOW_FULLSCREEN_DESKTOP, which includes it.
          if (window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0 && open_) {
            RememberScale(Layout().scale);
          }
          Reshow();  // at the new size at once, not with the next picture that differs
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          Reshow();
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_DEVICE_RESET:
      if (open_) {
        // The textures are lost with the device, so the renderer is made anew. The false returned
        // lets the host note its surfaces as lost.
        CreateRenderer();
        frame_.Forget();
        repaintAll_ = true;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
      repaintAll_ = true;
      return false;
    default:
      return false;
  }
}

void SdlPresenter::RememberChoices() {
  if (choices_.scale == saved_.scale && choices_.fullScreen == saved_.fullScreen && choices_.smooth == saved_.smooth) {
    return;
  }
  std::string error;
  if (SaveDesktopChoices(choicesFolder_, choices_, error)) {
    // Moved forward only after a successful write, so after a failure the next call tries again.
    saved_ = choices_;
  } else if (!saveFailureTold_) {
    saveFailureTold_ = true;  // once: the game plays on, only the window's choices are not kept
    std::fprintf(stderr, "tessarock: could not remember the window's size and mode (%s)\n", error.c_str());
  }
}

}  // namespace host
