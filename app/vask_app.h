// CVaskApp: the game application: the loading frames, the per-frame order, the input hooks and the error screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/gapi_application.h"
#include "menus/menu_manager.h"
#include "platform/kit/gapi_bitmap_font.h"

struct ErrorState;

// The error screen's message (both lines as one text) and then its advice, broken at spaces into
// lines no wider than width in font; a word wider than the screen is broken where it must be.
// Lines that fit stay as they are, so a short message keeps its blank second line.
std::vector<std::wstring> ErrorScreenLines(const ErrorState& error, const CGapiBitmapFont& font, int32_t width);

class CVaskApp : public CGapiApplication {
 public:
  // The rate the manager restarts the frame timer at whenever it sends the player to or from the game.
  static constexpr uint32_t kGameFramesPerSecond = 24;

  explicit CVaskApp(const ApplicationConfig& config);
  ~CVaskApp() override;

  // A run that ends on the error screen ends in failure (E_FAIL), so whatever started the game can
  // tell that it could not play; otherwise the framework's result.
  HRESULT Execute() override;

  HRESULT CreateMemorySurfaces(CGapiDisplay* display, void* instance) override;
  // Also after a display reset: clears both loading flags, so "LOADING" shows again and the
  // resources are loaded again.
  HRESULT CreateDisplaySurfaces(CGapiDisplay* display, void* instance) override;
  HRESULT RenderFrame(CGapiSurface* backBuffer, uint32_t frameFlags) override;
  // However the program ends (the window closed, the session ending, a kill), a game in play is
  // suspended and saved first; in the menus nothing is written.
  HRESULT OnShutdown() override;
  // The window goes away in play: the picture left on show says that the game is paused.
  HRESULT OnSuspend() override;
  HRESULT HandleKeyDown(uint32_t key, KeyList& keys) override;
  HRESULT HandleKeyUp(uint32_t key, KeyList& keys) override;
  HRESULT HandleStylusDown(int32_t x, int32_t y) override;
  HRESULT HandleStylusUp(int32_t x, int32_t y) override;
  HRESULT HandleStylusMove(int32_t x, int32_t y) override;
  HRESULT HandleCharacter(wchar_t character) override;
  // Settled: the error screen, or a settled screen with no input waiting to be read.
  bool IsSettled(WakeTime& wake) override;
  // The music goes on without frames.
  void WhileSettled(WakeTime& wake) override;

  // Starts the frame timer at 24 frames per second; the configured rate stays. A resumed window
  // keeps whatever rate the timer ran at.
  void RestartFrameTimer();

  MenuManager menuManager;
  std::unique_ptr<CGapiBitmapFont> appFont;
  bool loadingShown = false;
  bool resourcesLoaded = false;

 private:
  void DrawErrorScreen(CGapiSurface* backBuffer) const;
  // True (and the program asked to end) when the error screen is up.
  bool EndOnErrorRelease();
};
