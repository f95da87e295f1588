// ScreenManager: the leave, dissolve and enter transition between screens, and the shared kit library.
#include "ui/screen_manager.h"

#include <cstdint>

#include "platform/host/debug_trace.h"
#include "platform/host/host.h"
#include "platform/kit/gapi_surface.h"
#include "ui/screen_owner.h"

CGapiLib* sharedKitLibrary = nullptr;

namespace {

// The trace lines name a screen by its address, printed as eight hex digits.
unsigned TraceAddress(const Screen* screen) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(screen)); }

}  // namespace

ScreenManager::ScreenManager(ScreenOwner* ownerIn, CGapiLib* library) : owner(ownerIn) {
  sharedKitLibrary = library;
  offscreen = std::make_unique<CGapiSurface>(sharedKitLibrary);
}

ScreenManager::~ScreenManager() {
  // A surface made after the manager has gone would point at a library that may no longer exist.
  if (sharedKitLibrary == offscreen->Library()) {
    sharedKitLibrary = nullptr;
  }
  offscreen.reset();
}

void ScreenManager::LoadResources() {
  ScreenElement::LoadResources();
  const host::Host& device = host::CurrentHost();
  offscreen->CreateSurface(kCreateClearToBlack, device.ScreenWidth(), device.ScreenHeight());
}

void ScreenManager::AddScreen(Screen* screen) {
  screen->manager = this;
  screen->SetInputEnabled(false);
  screen->SetActive(false);
  AddChild(screen);
}

void ScreenManager::GoTo(Screen* next) {
  if (current != nullptr) {
    DebugTrace(L"Going to screen %08x\n", TraceAddress(next));
    current->OnLeave();
    current->SetInputEnabled(false);
    transition = Leaving;
    leaving = current;
    pendingNext = next;
    return;
  }
  if (next == nullptr) {
    // Nothing is shown, so there is nothing to fade out: a stray call must not end the program.
    DebugTrace(L"No screen to leave for screen %08x\n", TraceAddress(next));
    return;
  }
  DebugTrace(L"Starting with screen %08x\n", TraceAddress(next));
  current = next;
  next->SetActive(true);
  current->OnEnter();
  transition = Entering;
  pendingNext = nullptr;
  leaving = nullptr;
}

bool ScreenManager::IsSettled(WakeTime& wake) {
  return transition == Idle && current != nullptr && current->IsSettled(wake);
}

HRESULT ScreenManager::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  switch (transition) {
    case Entering:
      if (current->IsEnterDone()) {
        DebugTrace(L"Started %08x\n", TraceAddress(current));
        current->SetInputEnabled(true);
        leaving = nullptr;
        transition = Idle;
      }
      return current->OnFrame(target, frameFlags);

    case Leaving:
      if (current == nullptr || current->IsLeaveDone()) {
        DebugTrace(L"Stopped %08x\n", TraceAddress(current));
        if (pendingNext != nullptr) {
          pendingNext->SetActive(true);
        }
        current = pendingNext;
        pendingNext = nullptr;
        transition = Dissolving;
        opacity = 0;
      }
      return leaving->OnFrame(target, frameFlags);

    case Dissolving: {
      if (opacity < 255) {
        leaving->OnFrame(target, frameFlags);
        if (current != nullptr) {
          current->OnFrame(offscreen.get(), frameFlags);
        } else {
          offscreen->Fill(nullptr, 0);
        }
        BlitEffect effect;
        effect.opacity = static_cast<uint32_t>(opacity);
        const HRESULT blitted = target->Blit(0, 0, offscreen.get(), nullptr, kBlitOpacity, &effect);
        opacity += kDissolveStep;
        return blitted;
      }
      DebugTrace(L"Dissolved to %08x\n", TraceAddress(current));
      // Going to the screen already shown dissolves it over itself; it must stay drawn afterwards.
      if (leaving != current) {
        leaving->SetActive(false);
      }
      if (current != nullptr) {
        current->OnEnter();
        transition = Entering;
        return current->OnFrame(target, frameFlags);
      }
      // Faded out: the request repeats every frame until the application stops.
      return owner != nullptr ? owner->RequestQuit() : result::kOk;
    }

    case Idle:
    default:
      if (current != nullptr) {
        return current->OnFrame(target, frameFlags);
      }
      return result::kOk;
  }
}
