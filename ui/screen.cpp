// Screen: background under the controls, and entering/leaving done when every control is.
#include "ui/screen.h"

#include "ui/screen_manager.h"

Screen::Screen() : background(sharedKitLibrary) { background.CreateBlank(0, 0, 0, 0); }

Screen::~Screen() = default;

HRESULT Screen::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  target->Blit(0, 0, &background, nullptr, kBlitPlain, nullptr);
  return ScreenElement::OnFrame(target, frameFlags);
}

bool Screen::IsEnterDone() {
  // Every child is asked, even after one has said no: the answers are not short-circuited.
  bool done = true;
  for (ScreenElement* child : children) {
    const bool childDone = child->IsEnterDone();
    done = done && childDone;
  }
  return done;
}

bool Screen::IsLeaveDone() {
  bool done = true;
  for (ScreenElement* child : children) {
    const bool childDone = child->IsLeaveDone();
    done = done && childDone;
  }
  return done;
}
