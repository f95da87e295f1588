// CVaskApp: "LOADING", then every resource and the intro, then sound, input and screens each frame.
#include "app/vask_app.h"

#include "platform/error_state.h"
#include "platform/image_loading.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/gapi_timer.h"
#include "sound/mikmod_player.h"

namespace {

// Pure blue in the kit's 0x00BBGGRR order.
constexpr uint32_t kErrorBlue = 0xFF0000u;
constexpr uint32_t kBlack = 0x000000u;

}  // namespace

// The manager's screen-manager base publishes the kit library before the font is made against it.
CVaskApp::CVaskApp(const ApplicationConfig& config)
    : CGapiApplication(config),
      menuManager(this, Library(), [this] { RestartFrameTimer(); }),
      appFont(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)) {}

CVaskApp::~CVaskApp() { appFont.reset(); }

void CVaskApp::RestartFrameTimer() {
  if (Timer() != nullptr) {
    Timer()->Start(kGameFramesPerSecond);
  }
}

HRESULT CVaskApp::CreateMemorySurfaces(CGapiDisplay*, void*) { return result::kOk; }

HRESULT CVaskApp::CreateDisplaySurfaces(CGapiDisplay*, void*) {
  LoadImageFile(*appFont, L"menu\\font.png");
  appFont->BuildFont(nullptr, kMagenta, 0);
  loadingShown = false;
  resourcesLoaded = false;
  return result::kOk;
}

void CVaskApp::DrawErrorScreen(CGapiSurface* backBuffer) const {
  const ErrorState& error = TheErrorState();
  backBuffer->Fill(nullptr, kErrorBlue);
  backBuffer->DrawText(2, 20, L"An error occured:", appFont.get(), kTextAlignLeft, 0, nullptr);
  backBuffer->DrawText(2, 40, error.errorLine1, appFont.get(), kTextAlignLeft, 0, nullptr);
  backBuffer->DrawText(2, 60, error.errorLine2, appFont.get(), kTextAlignLeft, 0, nullptr);
  backBuffer->DrawText(2, 80, error.errorAdvice, appFont.get(), kTextAlignLeft, 0, nullptr);
}

HRESULT CVaskApp::RenderFrame(CGapiSurface* backBuffer, uint32_t frameFlags) {
  if (backBuffer == nullptr) {
    return result::kOk;
  }
  // Once a resource has failed, nothing runs but this screen: no sound, no input, no menus.
  if (TheErrorState().errorActive) {
    DrawErrorScreen(backBuffer);
    return result::kOk;
  }
  if (!resourcesLoaded && loadingShown) {
    resourcesLoaded = true;
    menuManager.LoadResources();
    // At start there is no current screen, so the intro simply starts; after a display reset it
    // replaces whatever screen was shown.
    menuManager.GoTo(&menuManager.menuIntro);
  }
  if (!loadingShown) {
    menuManager.LoadFonts();
    loadingShown = true;
    const host::Host& device = host::CurrentHost();
    backBuffer->Fill(nullptr, kBlack);
    backBuffer->DrawText(device.ScreenWidth() / 2, device.ScreenHeight() / 2, L"LOADING", appFont.get(),
                         kTextAlignCentre, 0, nullptr);
    return result::kOk;
  }
  SoundPlayer().Update();
  UpdateInputState();
  menuManager.OnFrame(backBuffer, frameFlags);
  return result::kOk;
}

HRESULT CVaskApp::HandleKeyDown(uint32_t key, KeyList& keys) {
  RecordKeyDown(key, keys);
  menuManager.OnKeyDown(key, keys);
  return result::kOk;
}

// On the error screen a release ends the program and reaches nothing else.
bool CVaskApp::EndOnErrorRelease() {
  if (!TheErrorState().errorActive) {
    return false;
  }
  RequestQuit();
  return true;
}

HRESULT CVaskApp::HandleKeyUp(uint32_t key, KeyList& keys) {
  if (!EndOnErrorRelease()) {
    RecordKeyUp(key, keys);
    menuManager.OnKeyUp(key, keys);
  }
  return result::kOk;
}

HRESULT CVaskApp::HandleStylusDown(int32_t x, int32_t y) {
  RecordStylusDown(x, y);
  menuManager.OnStylusDown(x, y);
  return result::kOk;
}

HRESULT CVaskApp::HandleStylusUp(int32_t x, int32_t y) {
  if (!EndOnErrorRelease()) {
    RecordStylusUp(x, y);
    menuManager.OnStylusUp(x, y);
  }
  return result::kOk;
}

// Drags reach the buttons as presses, so a finger sliding off a button releases its look.
HRESULT CVaskApp::HandleStylusMove(int32_t x, int32_t y) {
  menuManager.OnStylusDown(x, y);
  return result::kOk;
}
