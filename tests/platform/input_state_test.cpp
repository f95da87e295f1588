// Tests of the input state: which bits each key sets, and how a frame's update turns presses and
// releases into held, active and clicked bits.
#include "platform/input_state.h"

#include <gtest/gtest.h>

namespace {

// Feeds key and stylus events into the shared input state and checks the bits before and after
// UpdateInputState, which stands for one frame. Events change the held and released bits at once;
// the update then derives the active and clicked bits from them and empties the released ones. The
// codes below are, in order, up, down, left, right, start and actions 1 to 3, and the state is
// reset around each test because it is global.
const KeyList kKeys{0x26, 0x28, 0x25, 0x27, 0x0D, 0x5A, 0x58, 0x43};

class InputStateTest : public testing::Test {
 protected:
  void SetUp() override { ResetInputStateForTests(); }
  void TearDown() override { ResetInputStateForTests(); }
  InputState& state = TheInputState();
};

TEST_F(InputStateTest, EachKeyHoldsItsBit) {
  struct Case {
    uint32_t key;
    uint32_t bits;
  };
  // The soft keys 0x70 and 0x71 are not in kKeys, yet they set their bits: those codes are fixed,
  // whatever the key list holds. The last two codes belong to no key.
  const Case cases[] = {
      {0x26, InputUp},
      {0x28, InputDown},
      {0x25, InputLeft},
      {0x27, InputRight},
      {0x0D, InputStart},
      {0x5A, InputAction1},
      {0x58, InputAction2},
      {0x43, InputAction3},
      {0x70, InputSoftLeft},
      {0x71, InputSoftRight},
      {0x41, 0},
      {0x84, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Without a reset the released bits of earlier rows would still be there, since no update runs
    // in this loop.
    ResetInputStateForTests();
    RecordKeyDown(c.key, kKeys);
    EXPECT_EQ(state.heldKeys, c.bits);
    EXPECT_TRUE(state.inputChanged);  // any key is an event, even one with no bit
    RecordKeyUp(c.key, kKeys);
    // Released bits wait here until the next update, which is why they can be read straight after
    // the event.
    EXPECT_EQ(state.releasedKeys, c.bits);
  }
}

TEST_F(InputStateTest, ACodeThatIsSeveralKeysGetsAllTheirBits) {
  // 0x0D serves as both start and action 1, and action 3 shares 0x70 with the fixed left soft key.
  const KeyList shared{0x26, 0x28, 0x25, 0x27, 0x0D, 0x0D, 0x58, 0x70};
  RecordKeyDown(0x0D, shared);
  EXPECT_EQ(state.heldKeys, static_cast<uint32_t>(InputStart | InputAction1));
  RecordKeyDown(0x70, shared);
  EXPECT_EQ(state.heldKeys, static_cast<uint32_t>(InputStart | InputAction1 | InputSoftLeft | InputAction3));
}

TEST_F(InputStateTest, PressingADirectionReplacesItsOppositeButAReleaseClearsNothing) {
  RecordKeyDown(kKeys.up, kKeys);
  RecordKeyDown(kKeys.left, kKeys);
  RecordKeyDown(kKeys.down, kKeys);
  RecordKeyDown(kKeys.right, kKeys);
  // Down has replaced up and right has replaced left, so opposite directions are not held
  // together.
  EXPECT_EQ(state.heldKeys, static_cast<uint32_t>(InputDown | InputRight));
  // Up is let go after down took its place: down must stay held, though the release of up is still
  // recorded.
  RecordKeyUp(kKeys.up, kKeys);
  EXPECT_EQ(state.heldKeys, static_cast<uint32_t>(InputDown | InputRight));
  EXPECT_EQ(state.releasedKeys, static_cast<uint32_t>(InputUp));
}

TEST_F(InputStateTest, APressAndReleaseWithinOneFrameIsActiveAndClickedButNoLongerHeld) {
  RecordKeyDown(kKeys.action1, kKeys);
  RecordKeyUp(kKeys.action1, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.heldKeys, 0u);
  // Active is what is held plus what was released since the last update, so a tap shorter than a
  // frame is not lost.
  EXPECT_EQ(state.activeKeys, static_cast<uint32_t>(InputAction1));
  EXPECT_EQ(state.clickedKeys, static_cast<uint32_t>(InputAction1));
  EXPECT_EQ(state.releasedKeys, 0u);
  EXPECT_FALSE(state.inputChanged);
}

TEST_F(InputStateTest, AKeyHeldOverSeveralFramesIsActiveUntilTheFrameAfterItsRelease) {
  RecordKeyDown(kKeys.up, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.heldKeys, static_cast<uint32_t>(InputUp));
  EXPECT_EQ(state.activeKeys, static_cast<uint32_t>(InputUp));
  // A click comes with the release, not with the press.
  EXPECT_EQ(state.clickedKeys, 0u);

  RecordKeyUp(kKeys.up, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.heldKeys, 0u);
  EXPECT_EQ(state.activeKeys, static_cast<uint32_t>(InputUp));
  EXPECT_EQ(state.clickedKeys, static_cast<uint32_t>(InputUp));

  // The next event's update leaves the clicked key out of the active ones.
  RecordKeyDown(kKeys.left, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.activeKeys, static_cast<uint32_t>(InputLeft));
  EXPECT_EQ(state.clickedKeys, 0u);
}

TEST_F(InputStateTest, ClickedKeysStayUntilAConsumerClearsThemWhenNoEventArrives) {
  RecordStylusDown(10, 20);
  RecordStylusUp(12, -3);
  UpdateInputState();
  EXPECT_EQ(state.clickedKeys, static_cast<uint32_t>(InputStylus));
  // The position is that of the latest stylus event, and it may be negative when the stylus is
  // lifted beyond the screen's edge.
  EXPECT_EQ(state.stylusX, 12);
  EXPECT_EQ(state.stylusY, -3);
  // An update with no new event leaves the clicked bits alone, so code that acts on a click must
  // clear it or it will see the same click again next frame.
  UpdateInputState();
  UpdateInputState();
  EXPECT_EQ(state.clickedKeys, static_cast<uint32_t>(InputStylus));
  state.clickedKeys = 0;
  UpdateInputState();
  EXPECT_EQ(state.clickedKeys, 0u);
}

TEST_F(InputStateTest, ForgettingAllInputLeavesNothingHeldOrPending) {
  RecordKeyDown(kKeys.start, kKeys);
  RecordStylusDown(1, 1);
  UpdateInputState();
  // At this point the stylus is held and a key release is waiting for its update; forgetting must
  // drop both, or the update below would report a click.
  RecordKeyUp(kKeys.start, kKeys);
  ForgetAllInput();
  UpdateInputState();
  EXPECT_EQ(state.heldKeys, 0u);
  EXPECT_EQ(state.activeKeys, 0u);
  EXPECT_EQ(state.clickedKeys, 0u);
  EXPECT_EQ(state.releasedKeys, 0u);
}

// What was held when its input was taken is not clicked when let go; pressed again, it counts.
TEST_F(InputStateTest, ConsumedInputIsNotClickedWhenLetGoButCountsWhenPressedAgain) {
  RecordStylusDown(5, 5);
  RecordKeyDown(kKeys.action1, kKeys);
  UpdateInputState();
  // Active bits go at once, and the coming release of what is held now is not to count as a click.
  // Only a new press lifts that.
  ConsumeInput();
  EXPECT_EQ(state.activeKeys, 0u);
  RecordStylusUp(5, 5);
  RecordKeyUp(kKeys.action1, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.clickedKeys, 0u);
  EXPECT_EQ(state.heldKeys, 0u);

  RecordStylusDown(6, 6);
  RecordStylusUp(6, 6);
  RecordKeyDown(kKeys.action1, kKeys);
  RecordKeyUp(kKeys.action1, kKeys);
  UpdateInputState();
  EXPECT_EQ(state.clickedKeys, static_cast<uint32_t>(InputStylus | InputAction1));
}

}  // namespace
