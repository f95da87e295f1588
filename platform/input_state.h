// The input state: every key and stylus event of the application, turned once per frame into the
// held, active and clicked input bits that the screens poll.
#pragma once

#include <cstdint>

#include "platform/kit/gapi_input.h"

enum InputBit : uint32_t {
  InputUp = 0x1,
  InputRight = 0x2,
  InputDown = 0x4,
  InputLeft = 0x8,
  InputSoftLeft = 0x100,
  InputSoftRight = 0x200,
  InputAction1 = 0x400,
  InputAction2 = 0x800,
  InputAction3 = 0x1000,
  InputStart = 0x2000,
  InputStylus = 0x4000,
};

struct InputState {
  uint32_t heldKeys = 0;
  uint32_t clickedKeys = 0;   // released during the previous update period; the consumer clears it
  uint32_t releasedKeys = 0;  // released since the last update
  uint32_t activeKeys = 0;    // held during the previous update period
  int32_t stylusX = 0;
  int32_t stylusY = 0;
  bool inputChanged = false;
  uint32_t consumedKeys = 0;  // held when their input was taken: their release is no click

  // Characters typed on a keyboard since the update before this one, in order (letters, 0x08
  // Backspace, 0x0D Return); they last one frame, and a consumer may clear typedCount.
  static constexpr int32_t kTypedLength = 16;
  wchar_t typedText[kTypedLength] = {};
  int32_t typedCount = 0;
  // Recorded since the last update; more than a frame holds are dropped.
  wchar_t pendingText[kTypedLength] = {};
  int32_t pendingCount = 0;
};

// The process-wide input state.
InputState& TheInputState();
void ResetInputStateForTests();

void RecordKeyDown(uint32_t key, const KeyList& keys);
void RecordKeyUp(uint32_t key, const KeyList& keys);
void RecordStylusDown(int32_t x, int32_t y);
void RecordStylusUp(int32_t x, int32_t y);
void RecordCharacter(wchar_t character);
// Once per frame, before the screens run.
void UpdateInputState();
// Forgets all input, as the game's question does after its start key.
void ForgetAllInput();
// Takes the input that ended a state, such as the tap that answered a question: all input is
// forgotten, and a key or the stylus still held is not clicked when it is let go, so nothing of it
// reaches the next state. Pressing it again makes it count once more.
void ConsumeInput();
