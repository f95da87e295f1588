// ScreenElement: the node of the screen tree that every screen, control and the manager derive from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/result.h"
#include "platform/kit/gapi_input.h"
#include "platform/wake_time.h"
#include "ui/sigslot.h"

class CGapiSurface;

// Every base operation passes the call to the children in add order. Parents list their children
// but never own them. A child is drawn only while active and fed input only while input-enabled;
// the element's own flags are looked at by its parent, not by itself.
class ScreenElement : public sigslot::has_slots {
 public:
  ScreenElement() = default;
  ~ScreenElement() override;
  ScreenElement(const ScreenElement&) = delete;
  ScreenElement& operator=(const ScreenElement&) = delete;

  // Advances one frame and draws onto target (the display's back buffer or any other surface).
  virtual HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags);
  virtual HRESULT OnKeyDown(uint32_t key, const KeyList& keys);
  virtual HRESULT OnKeyUp(uint32_t key, const KeyList& keys);
  // Press or drag at (x, y). Non-zero when handled; the first child that answers ends the walk.
  virtual int32_t OnStylusDown(int32_t x, int32_t y);
  virtual int32_t OnStylusUp(int32_t x, int32_t y);
  // The whole subtree first, then the element's own flag.
  virtual void SetInputEnabled(bool on);
  virtual void SetActive(bool on);
  // May run again when the display size changes: release or replace what was loaded before.
  virtual void LoadResources();
  virtual void OnNotify();
  virtual void OnEnter();
  virtual void OnLeave();
  virtual bool IsEnterDone();
  virtual bool IsLeaveDone();
  // Appends without a duplicate check: a child added twice gets every call twice.
  virtual void AddChild(ScreenElement* element);
  // True when another frame would change nothing by itself: nothing moves, slides or animates. A
  // change timed by the clock (a click's look ending) is put into wake and answers true until it
  // is due, false from then on. Not one of the designed operations: it lets a still screen cost
  // nothing between frames. Base: every active child.
  virtual bool IsSettled(WakeTime& wake);

  std::vector<ScreenElement*> children;
  bool inputEnabled = false;
  bool active = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

 protected:
  // The controls' hit test: the rectangle is closed on all four sides.
  bool Contains(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};
