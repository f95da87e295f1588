// SdlGamepads: game controllers, plugged in before or during play, as more of the device's keys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

union SDL_Event;
struct _SDL_GameController;

namespace host {

// The d-pad and the left stick are the arrows, the south button the start key, east, west and
// north the three action keys, back and start the two soft keys.
uint32_t GamepadKey(uint8_t button);

class SdlGamepads {
 public:
  // A key going down (true) or up on the device.
  using KeySink = std::function<void(uint32_t key, bool down)>;

  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Opens SDL's game controller system; false when it has none (then nothing else happens).
  bool Start();
  // Takes the controller events (hot-plug, buttons, the stick); false for any other event.
  bool Handle(const SDL_Event& event, const KeySink& sink);
  size_t Open() const { return controllers_.size(); }

 private:
  struct Pad {
    _SDL_GameController* controller = nullptr;
    // Each key this pad holds down, with what holds it (a button, the stick): the d-pad and the
    // stick are the same arrows, and an arrow is let go only once nothing holds it. All are let go
    // if the pad is unplugged.
    std::map<uint32_t, std::set<int>> held;
    int stickX = 0;  // -1, 0 or 1
    int stickY = 0;
  };
  void Press(Pad& pad, uint32_t key, int holder, bool down, const KeySink& sink);
  void Stick(Pad& pad, int& direction, int axis, int16_t value, uint32_t negativeKey, uint32_t positiveKey,
             const KeySink& sink);

  bool started_ = false;
  std::map<int32_t, Pad> controllers_;  // by joystick instance id
};

}  // namespace host
