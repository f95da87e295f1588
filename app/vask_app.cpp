// CVaskApp: "LOADING", then every resource and the intro, then sound, input and screens each frame.
#include "app/vask_app.h"

#include "platform/error_state.h"
#include "platform/image_loading.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_display.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/gapi_timer.h"
#include "sound/mikmod_player.h"

namespace {

// Pure blue in the kit's 0x00BBGGRR order.
constexpr uint32_t kErrorBlue = 0xFF0000u;
constexpr uint32_t kBlack = 0x000000u;

constexpr int32_t kErrorLeft = 2;
constexpr int32_t kErrorFirstLineY = 40;
constexpr int32_t kErrorLineStep = 20;

// Appends text to lines, broken at spaces into lines that fit width.
void BreakAtSpaces(const std::wstring& text, const CGapiBitmapFont& font, int32_t width,
                   std::vector<std::wstring>& lines) {
  const auto fits = [&](size_t from, size_t to) {
    return font.TextWidth(text.substr(from, to - from).c_str()) <= width;
  };
  size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == L' ') {
      ++start;
    }
    if (start == text.size()) {
      break;
    }
    size_t end = start;
    for (size_t space = text.find(L' ', start + 1);; space = text.find(L' ', space + 1)) {
      const size_t candidate = space == std::wstring::npos ? text.size() : space;
      if (!fits(start, candidate)) {
        break;
      }
      end = candidate;
      if (space == std::wstring::npos) {
        break;
      }
    }
    if (end == start) {
      // One word wider than the screen, such as a long file name: as much of it as fits.
      end = start + 1;
      while (end < text.size() && text[end] != L' ' && fits(start, end + 1)) {
        ++end;
      }
      // A path breaks best after one of its folders.
      const size_t folder = text.rfind(L'\\', end - 1);
      if (end < text.size() && text[end] != L' ' && folder != std::wstring::npos && folder >= start &&
          folder + 1 < end) {
        end = folder + 1;
      }
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
}

}  // namespace

std::vector<std::wstring> ErrorScreenLines(const ErrorState& error, const CGapiBitmapFont& font, int32_t width) {
  std::vector<std::wstring> lines;
  // The two stored lines are one message cut at its 40th character, perhaps inside a word.
  BreakAtSpaces(std::wstring(error.errorLine1) + error.errorLine2, font, width, lines);
  // The advice starts on the fourth row as it always did when the message takes two or fewer.
  while (lines.size() < 2) {
    lines.emplace_back();
  }
  BreakAtSpaces(error.errorAdvice, font, width, lines);
  return lines;
}

// The manager's screen-manager base publishes the kit library before the font is made against it.
CVaskApp::CVaskApp(const ApplicationConfig& config)
    : CGapiApplication(config),
      menuManager(this, Library(), [this] { RestartFrameTimer(); }),
      appFont(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)) {}

CVaskApp::~CVaskApp() { appFont.reset(); }

HRESULT CVaskApp::Execute() {
  const HRESULT ended = CGapiApplication::Execute();
  return result::Succeeded(ended) && TheErrorState().errorActive ? result::kFail : ended;
}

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
  backBuffer->DrawText(kErrorLeft, 20, L"An error occured:", appFont.get(), kTextAlignLeft, 0, nullptr);
  // Every line fits the screen, the same margin on the right as on the left, so the player can
  // read which file is missing on the narrowest screen too.
  const int32_t width = host::CurrentHost().ScreenWidth() - 2 * kErrorLeft;
  int32_t y = kErrorFirstLineY;
  for (const std::wstring& line : ErrorScreenLines(error, *appFont, width)) {
    backBuffer->DrawText(kErrorLeft, y, line.c_str(), appFont.get(), kTextAlignLeft, 0, nullptr);
    y += kErrorLineStep;
  }
}

HRESULT CVaskApp::RenderFrame(CGapiSurface* backBuffer, uint32_t frameFlags) {
  // Frames feed the music themselves, as they always did.
  host::CurrentHost().Audio().SetRefill(nullptr);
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
    // At start there is no current screen, so the intro (or the start the player asked for) simply
    // starts; after a display reset the intro replaces whatever screen was shown, and no tap of that
    // screen may end it.
    ConsumeInput();
    menuManager.StartAsAsked();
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

bool CVaskApp::IsSettled(WakeTime& wake) {
  if (TheErrorState().errorActive) {
    return true;  // the same blue screen every frame, until a release ends the program
  }
  if (!loadingShown || !resourcesLoaded) {
    return false;
  }
  // Input recorded but not yet turned into the frame's bits, or typed text still to be let go.
  const InputState& input = TheInputState();
  if (input.inputChanged || input.pendingCount != 0 || input.typedCount != 0) {
    return false;
  }
  return menuManager.IsSettled(wake);
}

void CVaskApp::WhileSettled(WakeTime& wake) {
  if (TheErrorState().errorActive) {
    return;  // the error screen plays nothing
  }
  SoundPlayer().Update();
  host::AudioStream& audio = host::CurrentHost().Audio();
  if (audio.RefillsItself()) {
    // The stream plays on this thread and tops the music up as it plays: nothing wakes the loop.
    audio.SetRefill([] { SoundPlayer().Update(); });
    return;
  }
  SoundPlayer().NextUpdate(wake);
}

HRESULT CVaskApp::OnSuspend() {
  // The last frame is still in the back buffer; it is shown once more, marked, and no frame runs
  // until the focus returns, so nothing of the game moves meanwhile.
  CGapiSurface* back = Display() != nullptr ? Display()->GetBackBuffer() : nullptr;
  if (back != nullptr && resourcesLoaded && !TheErrorState().errorActive &&
      menuManager.current == &menuManager.gameScreen && menuManager.transition == ScreenManager::Idle) {
    menuManager.gameScreen.DrawPaused(back);
    Display()->Flip();
  }
  return CGapiApplication::OnSuspend();
}

HRESULT CVaskApp::OnShutdown() {
  menuManager.SaveOnClose();
  return CGapiApplication::OnShutdown();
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

// Typed text is only polled (the name entry reads it); the error screen takes none.
HRESULT CVaskApp::HandleCharacter(wchar_t character) {
  if (!TheErrorState().errorActive) {
    RecordCharacter(character);
  }
  return result::kOk;
}

// Drags reach the buttons as presses, so a finger sliding off a button releases its look.
HRESULT CVaskApp::HandleStylusMove(int32_t x, int32_t y) {
  menuManager.OnStylusDown(x, y);
  return result::kOk;
}
