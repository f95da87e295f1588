// ScreenManager: shows one screen at a time and changes screens by leaving, dissolving and entering.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/screen.h"
#include "ui/screen_element.h"

class ScreenOwner;
class CGapiLib;
class CGapiSurface;

// The application's kit library, published by the screen manager's constructor; every surface of
// the program is constructed against it. Null again once that manager is destroyed.
extern CGapiLib* sharedKitLibrary;

// Opacity added per dissolve frame: 0, 25, ... 250 make eleven blended frames.
constexpr int32_t kDissolveStep = 25;

class ScreenManager : public ScreenElement {
 public:
  enum Transition : int32_t {
    Idle = 0,
    Entering = 1,
    Leaving = 2,
    Dissolving = 3,
  };

  // Publishes library as sharedKitLibrary. The owner may be null (a manager in a test).
  ScreenManager(ScreenOwner* owner, CGapiLib* library);
  ~ScreenManager() override;

  // The transition state machine; draws current (and, while dissolving, leaving) onto target.
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // Every screen's resources, then the off-screen surface at the display size of this moment.
  void LoadResources() override;

  // Registers a screen: inactive, input-disabled, a child of the manager.
  void AddScreen(Screen* screen);
  // Starts the change to next; null fades to black and then asks the owner to quit. With no
  // screen current, next is shown at once (entering, no dissolve); GoTo(null) then does nothing.
  void GoTo(Screen* next);
  // Settled when no change of screens runs and the current screen is settled.
  bool IsSettled(WakeTime& wake) override;

  Screen* current = nullptr;
  Screen* pendingNext = nullptr;
  Screen* leaving = nullptr;
  std::unique_ptr<CGapiSurface> offscreen;
  ScreenOwner* owner = nullptr;
  int32_t transition = Idle;
  int32_t opacity = 0;
};
