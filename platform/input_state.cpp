// The input state's recording and per-frame update.
#include "platform/input_state.h"

#include <algorithm>

namespace {

InputState g_input;

// The bits a key code stands for; a code may match several entries of the key list.
void ApplyKey(uint32_t key, const KeyList& keys, uint32_t& bits, bool isDown) {
  if (key == 0x70) {
    bits |= InputSoftLeft;
  }
  if (key == 0x71) {
    bits |= InputSoftRight;
  }
  // Opposite directions cancel on key down only: a key up adds its bit and clears nothing.
  if (key == keys.up) {
    bits |= InputUp;
    if (isDown) {
      bits &= ~static_cast<uint32_t>(InputDown);
    }
  }
  if (key == keys.down) {
    bits |= InputDown;
    if (isDown) {
      bits &= ~static_cast<uint32_t>(InputUp);
    }
  }
  if (key == keys.left) {
    bits |= InputLeft;
    if (isDown) {
      bits &= ~static_cast<uint32_t>(InputRight);
    }
  }
  if (key == keys.right) {
    bits |= InputRight;
    if (isDown) {
      bits &= ~static_cast<uint32_t>(InputLeft);
    }
  }
  if (key == keys.start) {
    bits |= InputStart;
  }
  if (key == keys.action1) {
    bits |= InputAction1;
  }
  if (key == keys.action2) {
    bits |= InputAction2;
  }
  if (key == keys.action3) {
    bits |= InputAction3;
  }
}

}  // namespace

InputState& TheInputState() { return g_input; }

void ResetInputStateForTests() { g_input = InputState{}; }

void RecordKeyDown(uint32_t key, const KeyList& keys) {
  ApplyKey(key, keys, g_input.heldKeys, true);
  uint32_t pressed = 0;
  ApplyKey(key, keys, pressed, true);
  g_input.consumedKeys &= ~pressed;
  g_input.inputChanged = true;
}

void RecordKeyUp(uint32_t key, const KeyList& keys) {
  ApplyKey(key, keys, g_input.releasedKeys, false);
  g_input.inputChanged = true;
}

void RecordStylusDown(int32_t x, int32_t y) {
  g_input.stylusX = x;
  g_input.stylusY = y;
  g_input.heldKeys |= InputStylus;
  g_input.consumedKeys &= ~static_cast<uint32_t>(InputStylus);
  g_input.inputChanged = true;
}

void RecordStylusUp(int32_t x, int32_t y) {
  g_input.stylusX = x;
  g_input.stylusY = y;
  g_input.releasedKeys |= InputStylus;
  g_input.inputChanged = true;
}

void RecordCharacter(wchar_t character) {
  if (g_input.pendingCount < InputState::kTypedLength) {
    g_input.pendingText[g_input.pendingCount++] = character;
  }
}

void UpdateInputState() {
  // Typed text lives for one frame whether or not a key changed, so nothing typed on one screen
  // is found later by another.
  std::copy(g_input.pendingText, g_input.pendingText + g_input.pendingCount, g_input.typedText);
  g_input.typedCount = g_input.pendingCount;
  g_input.pendingCount = 0;
  if (!g_input.inputChanged) {
    return;
  }
  const InputState before = g_input;
  g_input.activeKeys = before.heldKeys & ~before.clickedKeys;
  g_input.heldKeys = before.heldKeys & ~before.releasedKeys;
  g_input.clickedKeys = before.releasedKeys & ~before.consumedKeys;
  g_input.consumedKeys = before.consumedKeys & ~before.releasedKeys;
  g_input.releasedKeys = 0;
  g_input.inputChanged = false;
}

void ForgetAllInput() {
  g_input.heldKeys = 0;
  g_input.releasedKeys = 0;
  g_input.activeKeys = 0;
  g_input.clickedKeys = 0;
  g_input.inputChanged = false;
  g_input.typedCount = 0;
  g_input.pendingCount = 0;
}

void ConsumeInput() {
  g_input.consumedKeys |= g_input.heldKeys;
  ForgetAllInput();
}
