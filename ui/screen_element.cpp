// ScreenElement: the base walks over the children, gated by their active and input flags.
#include "ui/screen_element.h"

// Passes calls down a tree of elements, depth first and in the order children were added. Drawing
// and the settled check skip inactive children, key and stylus events skip input-disabled ones,
// and the remaining walks reach every child whatever its flags. The walks iterate the children
// vector directly, so nothing called from one may add to the list being walked.
ScreenElement::~ScreenElement() = default;

HRESULT ScreenElement::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  for (ScreenElement* child : children) {
    if (child->active) {
      child->OnFrame(target, frameFlags);
    }
  }
  return result::kOk;
}

HRESULT ScreenElement::OnKeyDown(uint32_t key, const KeyList& keys) {
  for (ScreenElement* child : children) {
    if (child->inputEnabled) {
      child->OnKeyDown(key, keys);
    }
  }
  return result::kOk;
}

HRESULT ScreenElement::OnKeyUp(uint32_t key, const KeyList& keys) {
  for (ScreenElement* child : children) {
    if (child->inputEnabled) {
      child->OnKeyUp(key, keys);
    }
  }
  return result::kOk;
}

int32_t ScreenElement::OnStylusDown(int32_t x, int32_t y) {
  for (ScreenElement* child : children) {
    if (child->inputEnabled) {
      // Earlier children are asked first, although later ones are drawn on top where they overlap.
      const int32_t answer = child->OnStylusDown(x, y);
      if (answer != 0) {
        return answer;
      }
    }
  }
  return 0;
}

int32_t ScreenElement::OnStylusUp(int32_t x, int32_t y) {
  for (ScreenElement* child : children) {
    if (child->inputEnabled) {
      const int32_t answer = child->OnStylusUp(x, y);
      if (answer != 0) {
        return answer;
      }
    }
  }
  return 0;
}

void ScreenElement::SetInputEnabled(bool on) {
  for (ScreenElement* child : children) {
    // Overwrites flags set on single children: enabling a screen also enables a control that was
    // disabled on its own before.
    child->SetInputEnabled(on);
  }
  inputEnabled = on;
}

void ScreenElement::SetActive(bool on) {
  for (ScreenElement* child : children) {
    child->SetActive(on);
  }
  active = on;
}

void ScreenElement::LoadResources() {
  for (ScreenElement* child : children) {
    child->LoadResources();
  }
}

void ScreenElement::OnNotify() {
  for (ScreenElement* child : children) {
    child->OnNotify();
  }
}

void ScreenElement::OnEnter() {
  for (ScreenElement* child : children) {
    child->OnEnter();
  }
}

void ScreenElement::OnLeave() {
  for (ScreenElement* child : children) {
    child->OnLeave();
  }
}

// Done at once without asking the children; Screen overrides this to wait for them.
bool ScreenElement::IsEnterDone() { return true; }

bool ScreenElement::IsLeaveDone() { return true; }

void ScreenElement::AddChild(ScreenElement* element) { children.push_back(element); }

bool ScreenElement::IsSettled(WakeTime& wake) {
  bool settled = true;
  for (ScreenElement* child : children) {
    // No early exit: later children must still get the chance to put their wake times in.
    if (child->active && !child->IsSettled(wake)) {
      settled = false;
    }
  }
  return settled;
}
