// SdlGamepads: SDL's game controller events turned into the device's key presses.
#include "platform/host/desktop/sdl_gamepads.h"

#include <SDL.h>

#include "platform/host/host.h"

namespace host {
namespace {

// A stick past this is a pressed arrow; it lets go below the smaller value, so a thumb resting
// near the edge does not flicker.
constexpr int16_t kStickPress = 16000;
constexpr int16_t kStickRelease = 12000;
// What holds a key: a button by its number, a stick axis by this past its number.
constexpr int kStickHolder = 1000;

}  // namespace

uint32_t GamepadKey(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return vk::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return vk::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return vk::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return vk::kRight;
    case SDL_CONTROLLER_BUTTON_A:  // south
      return vk::kReturn;
    case SDL_CONTROLLER_BUTTON_B:  // east
      return vk::kZ;
    case SDL_CONTROLLER_BUTTON_X:  // west
      return vk::kX;
    case SDL_CONTROLLER_BUTTON_Y:  // north
      return vk::kC;
    case SDL_CONTROLLER_BUTTON_BACK:
      return vk::kSoftLeft;
    case SDL_CONTROLLER_BUTTON_START:
      return vk::kSoftRight;
    default:
      return 0;
  }
}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : controllers_) {
    if (pad.controller != nullptr) {
      SDL_GameControllerClose(pad.controller);
    }
  }
  controllers_.clear();
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

bool SdlGamepads::Start() {
  if (!started_) {
    // Pads plugged in before the start arrive as plug-in events, like later ones.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  return started_;
}

void SdlGamepads::Press(Pad& pad, uint32_t key, int holder, bool down, const KeySink& sink) {
  if (key == 0) {
    return;
  }
  if (down) {
    std::set<int>& holders = pad.held[key];
    if (holders.insert(holder).second && holders.size() == 1) {
      sink(key, true);
    }
    return;
  }
  const auto found = pad.held.find(key);
  if (found != pad.held.end() && found->second.erase(holder) != 0 && found->second.empty()) {
    pad.held.erase(found);
    sink(key, false);
  }
}

void SdlGamepads::Stick(Pad& pad, int& direction, int axis, int16_t value, uint32_t negativeKey, uint32_t positiveKey,
                        const KeySink& sink) {
  int now = direction;
  if (value <= -kStickPress) {
    now = -1;
  } else if (value >= kStickPress) {
    now = 1;
  } else if (value > -kStickRelease && value < kStickRelease) {
    now = 0;
  }
  if (now == direction) {
    return;
  }
  if (direction != 0) {
    Press(pad, direction < 0 ? negativeKey : positiveKey, kStickHolder + axis, false, sink);
  }
  if (now != 0) {
    Press(pad, now < 0 ? negativeKey : positiveKey, kStickHolder + axis, true, sink);
  }
  direction = now;
}

bool SdlGamepads::Handle(const SDL_Event& event, const KeySink& sink) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // "which" is the device index here, and the instance id in every later event.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller != nullptr) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.count(id) != 0) {
          SDL_GameControllerClose(controller);  // already open; SDL counts the second open
        } else {
          controllers_[id].controller = controller;
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto found = controllers_.find(event.cdevice.which);
      if (found != controllers_.end()) {
        // Whatever the pad held is let go, so no key stays down once it is gone.
        Pad& pad = found->second;
        for (const auto& [key, holders] : pad.held) {
          sink(key, false);
        }
        pad.held.clear();
        if (pad.controller != nullptr) {
          SDL_GameControllerClose(pad.controller);
        }
        controllers_.erase(found);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Press(controllers_[event.cbutton.which], GamepadKey(event.cbutton.button), event.cbutton.button,
            event.type == SDL_CONTROLLERBUTTONDOWN, sink);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = controllers_[event.caxis.which];
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        Stick(pad, pad.stickX, event.caxis.axis, event.caxis.value, vk::kLeft, vk::kRight, sink);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        Stick(pad, pad.stickY, event.caxis.axis, event.caxis.value, vk::kUp, vk::kDown, sink);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace host
