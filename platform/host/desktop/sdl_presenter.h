// SdlPresenter: the desktop window's picture. Our own scaler turns the 5-6-5 display into the
// window's pixels at a whole scale, and only a picture that differs from the one on show is sent
// (only its changed rows), either into SDL's window surface (shared memory on X11, no GL) or
// through a streaming texture copied 1:1 where a real GPU waits for the monitor. It also keeps
// the window's full screen, its scale after a resize and the smooth choice, remembered between runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/desktop/desktop_choices.h"
#include "platform/host/desktop/picture_scaler.h"
#include "platform/host/desktop/screen_layout.h"
#include "platform/host/presented_frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace host {

class SdlPresenter {
 public:
  enum class Path { kWindowSurface, kStreamingTexture };

  // choicesFolder: where the choices are remembered (empty: nowhere).
  SdlPresenter(const DesktopChoices& choices, std::string choicesFolder);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Before the window exists: decides how pictures will reach it and returns the window flags
  // that needs, so the window is made once. TESSAROCK_PRESENT=surface or texture decides instead.
  uint32_t ChooseWindowFlags();
  // A GL window could not be made: the window surface it is, and the flags for that.
  uint32_t FallBackToSurface();
  // The window to draw in, once made (nullptr before it is destroyed); goes full screen if remembered.
  void Attach(SDL_Window* window);
  void Detach();

  // The display of that size opens; false when no picture of it can be made.
  bool Open(int32_t width, int32_t height);
  void Close();
  // Shows the picture if it differs from the one on show and the window can be seen; waits for
  // the monitor's next refresh (or 1/60 s) either way.
  void Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height);
  // Window events and the full-screen keys (F11, Alt+Enter); true when the event was the
  // presenter's alone.
  bool HandleEvent(const SDL_Event& event);
  void WindowToDisplay(int32_t& x, int32_t& y) const;
  void SetFullScreen(bool on);
  // Smooth: a picture that fills the window at any scale; otherwise whole scales only.
  void SetSmooth(bool on);
  // The whole scale the window was made with, to start with next time; 0 when none is remembered.
  void RememberScale(int32_t scale);
  int32_t RememberedScale() const { return choices_.scale; }

  bool FullScreen() const { return choices_.fullScreen; }
  bool Smooth() const { return choices_.smooth; }
  Path PresentPath() const { return path_; }
  // Pictures sent to the window (equal and hidden ones are not).
  uint64_t FramesShown() const { return framesShown_; }
  // The layout the window has now.
  ScreenLayout Layout() const;

 private:
  bool CreateRenderer();
  void DestroyRenderer();
  bool Show(RowBand band);
  bool ShowOnSurface(RowBand band, const ScreenLayout& layout);
  bool ShowOnTexture(RowBand band, const ScreenLayout& layout);
  void ScaleRows(RowBand band, int32_t scale, void* pixels, int32_t pitchBytes, uint32_t format) const;
  void Reshow();
  void Pace(bool shown);
  void RememberChoices();

  DesktopChoices choices_;
  DesktopChoices saved_;
  std::string choicesFolder_;
  bool saveFailureTold_ = false;
  Path path_ = Path::kWindowSurface;
  bool probeGl_ = false;  // the texture path until the GL renderer turns out to be a software one
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureFormat_ = 0;
  int32_t textureScale_ = 0;
  SDL_Surface* stage_ = nullptr;  // the whole-scale picture a smooth or converted one is made from
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
  bool open_ = false;
  PresentedFrame frame_;
  bool repaintAll_ = true;    // the window lost its picture (new size, shown again, exposed)
  bool returnTaken_ = false;  // Alt+Enter's Return, whose release is not the device's either
  bool vsync_ = false;
  uint64_t nextPresent_ = 0;  // performance-counter time of the next refresh slot
  uint64_t lastPresent_ = 0;
  int32_t unpacedFrames_ = 0;  // frames in a row that a promised vsync did not hold back
  uint64_t framesShown_ = 0;
};

}  // namespace host
