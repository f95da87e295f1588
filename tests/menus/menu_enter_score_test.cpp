// Tests of name entry: the name's limits, where a stylus lift lands on the letter grid, the
// Smartphone cursor's moves, wraps and jumps between the grid and the two buttons, and typing on a
// desktop keyboard.
#include "menus/menu_enter_score.h"

#include <gtest/gtest.h>

#include "tests/menus/menu_fixture.h"

namespace {

class MenuEnterScoreTest : public MenuFixture {
 protected:
  MenuEnterScoreTest() : MenuFixture(MenuDevice{240, 320, true}) {
    menus_->LoadFonts();
    Draw(entry());                  // the first frame lays the screen out
    entry().SetInputEnabled(true);  // as the manager leaves a screen that is in place
  }
  MenuEnterScore& entry() { return menus_->menuEnterScore; }
  // A key held for one frame, then released before the next.
  void Release(uint32_t inputBit) {
    entry().previousHeldKeys = inputBit;
    TheInputState().heldKeys = 0;
    Draw(entry());
  }
};

TEST_F(MenuEnterScoreTest, ANameTakesEightLettersAndBackspaceStopsAtEmpty) {
  MenuEnterScore& e = entry();
  e.OnBackspace();
  EXPECT_EQ(e.typedLength, 0);
  for (int32_t i = 1; i <= 9; ++i) {
    e.AddLetter(i);
  }
  EXPECT_STREQ(e.typedName, L"ABCDEFGH");
  e.AddLetter(-1);
  e.AddLetter(27);
  e.OnBackspace();
  e.AddLetter(0);
  EXPECT_STREQ(e.typedName, L"ABCDEFG ");
}

TEST_F(MenuEnterScoreTest, AStylusLiftAddsTheLetterTheGridArithmeticNames) {
  MenuEnterScore& e = entry();
  const int32_t ch = menus_->menuFont->GlyphHeight() + 1;
  const int32_t gridLeft = 120 - 90;
  struct Lift {
    int32_t x;
    int32_t y;
    const wchar_t* typed;
  };
  const Lift lifts[] = {
      {gridLeft + 2 * 20 + 5, 40 + 1 * ch + 2, L"K"},  // row 1, column 2
      {gridLeft + 3 * 20, 40 - (ch - 1), L"C"},        // less than a cell above row 0 still counts as row 0
      {gridLeft + 8 * 20 + 19, 40 + 2 * ch + ch - 1, L"Z"},
      {gridLeft + 1, 40 - ch - 1, L""},  // a cell above: outside the grid
      {120, 300, L""},                   // far below
  };
  e.SetInputEnabled(true);
  for (const Lift& lift : lifts) {
    SCOPED_TRACE(testing::Message() << lift.x << "," << lift.y);
    e.typedLength = 0;
    e.typedName[0] = L'\0';
    TheInputState().stylusX = lift.x;
    TheInputState().stylusY = lift.y;
    Click(InputStylus);
    Draw(e);
    EXPECT_STREQ(e.typedName, lift.typed);
    EXPECT_EQ(TheInputState().clickedKeys, 0u);
  }
}

struct CursorCase {
  int32_t from;
  uint32_t key;
  int32_t to;
};

TEST_F(MenuEnterScoreTest, SmartphoneCursorMovesWrapsAndJumps) {
  const CursorCase cases[] = {
      {18, InputDown, MenuEnterScore::kFocusBackspace},  // R
      {22, InputDown, MenuEnterScore::kFocusBackspace},  // V
      {23, InputDown, MenuEnterScore::kFocusOk},         // W
      {26, InputDown, MenuEnterScore::kFocusOk},         // Z
      {5, InputDown, 14},
      {3, InputUp, MenuEnterScore::kFocusBackspace},
      {4, InputUp, MenuEnterScore::kFocusOk},  // D
      {8, InputUp, MenuEnterScore::kFocusOk},  // H
      {14, InputUp, 5},
      {MenuEnterScore::kFocusBackspace, InputDown, 0},
      {MenuEnterScore::kFocusOk, InputDown, 8},
      {MenuEnterScore::kFocusOk, InputUp, 26},
      {MenuEnterScore::kFocusBackspace, InputUp, 18},
      {26, InputRight, 18},
      {0, InputLeft, 8},
      {9, InputRight, 10},
      {MenuEnterScore::kFocusOk, InputRight, MenuEnterScore::kFocusBackspace},
      {MenuEnterScore::kFocusOk, InputLeft, MenuEnterScore::kFocusBackspace},
      {MenuEnterScore::kFocusBackspace, InputRight, MenuEnterScore::kFocusOk},
      {MenuEnterScore::kFocusBackspace, InputLeft, MenuEnterScore::kFocusOk},
  };
  MenuEnterScore& e = entry();
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    e.focusIndex = c.from;
    e.okButton.SetState(c.from == MenuEnterScore::kFocusOk ? ButtonPressed : ButtonIdle);
    e.backspaceButton.SetState(c.from == MenuEnterScore::kFocusBackspace ? ButtonPressed : ButtonIdle);
    Release(c.key);
    EXPECT_EQ(e.focusIndex, c.to);
    EXPECT_EQ(e.okButton.state, c.to == MenuEnterScore::kFocusOk ? ButtonPressed : ButtonIdle);
    EXPECT_EQ(e.backspaceButton.state, c.to == MenuEnterScore::kFocusBackspace ? ButtonPressed : ButtonIdle);
  }
}

TEST_F(MenuEnterScoreTest, SmartphoneStartTypesDeletesAndEntersAndTheNameStaysForTheNextVisit) {
  MenuEnterScore& e = entry();
  menus_->pendingScore = 55;
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    menus_->settings.highScores[i] = 100 - 10 * i;
  }
  e.focusIndex = 3;
  Release(InputStart);
  e.focusIndex = 1;
  Release(InputStart);
  Release(InputStart);
  EXPECT_STREQ(e.typedName, L"CAA");
  e.focusIndex = MenuEnterScore::kFocusBackspace;
  Release(InputStart);
  EXPECT_STREQ(e.typedName, L"CA");
  Release(InputAction1);  // the action keys do nothing here
  EXPECT_STREQ(e.typedName, L"CA");
  e.focusIndex = MenuEnterScore::kFocusOk;
  Release(InputStart);
  EXPECT_STREQ(menus_->settings.highScoreNames[5], L"CA");
  EXPECT_EQ(menus_->settings.highScores[5], 55);

  e.SetActive(false);
  e.SetActive(true);
  Draw(e);
  EXPECT_EQ(e.focusIndex, 0) << "every showing lays out again, with the cursor on the space";
  EXPECT_STREQ(e.typedName, L"CA");
}

// OK sends the player on, but the screen is still drawn while it leaves and dissolves away: Start
// pressed again in that time must neither type into the name kept for the next visit nor enter
// the score a second time.
TEST_F(MenuEnterScoreTest, StartPressedAgainWhileTheScreenLeavesChangesNothing) {
  menus_->LoadResources();
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  MenuEnterScore& e = entry();
  menus_->pendingScore = 55;
  menus_->GoTo(&e);
  const auto frame = [this](uint32_t held) {
    TheInputState().heldKeys = held;
    menus_->OnFrame(target_.get(), 0);
  };
  do {
    frame(0);
  } while (!e.inputEnabled);
  e.AddLetter(26);
  e.focusIndex = MenuEnterScore::kFocusOk;
  for (int press = 0; press < 4; ++press) {
    frame(InputStart);
    frame(0);
  }
  EXPECT_EQ(menus_->current, &menus_->menuHigh);
  EXPECT_STREQ(e.typedName, L"Z");
  EXPECT_STREQ(menus_->settings.highScoreNames[5], L"Z");
  EXPECT_STREQ(menus_->settings.highScoreNames[6], L"FENRA");
  EXPECT_EQ(menus_->settings.highScores[6], 50);
}

// A desktop keyboard types beside the grid on both kinds of device.
class MenuEnterScoreKeyboardTest : public MenuFixture, public testing::WithParamInterface<bool> {
 protected:
  MenuEnterScoreKeyboardTest() : MenuFixture(MenuDevice{240, 320, GetParam()}) {
    menus_->LoadResources();
    for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
      menus_->settings.highScores[i] = 100 - 10 * i;
    }
    menus_->pendingScore = 55;
  }
  MenuEnterScore& entry() { return menus_->menuEnterScore; }
  // One frame of the whole manager, after the input of the frame has been taken.
  void Frame() {
    UpdateInputState();
    menus_->OnFrame(target_.get(), 0);
  }
  void Type(const wchar_t* text) {
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
      RecordCharacter(*c);
    }
    Frame();
  }
  // Return as the desktop sends it: the start key goes down, and on its release comes the typed
  // Return after the key's own message.
  void PressReturn() {
    KeyList keys;
    keys.start = 0x0D;
    RecordKeyDown(0x0D, keys);
    Frame();
    RecordKeyUp(0x0D, keys);
    RecordCharacter(L'\r');
    Frame();
  }
  void ShowEntry() {
    menus_->GoTo(&entry());
    for (int i = 0; i < 200 && !entry().inputEnabled; ++i) {
      Frame();
    }
    ASSERT_TRUE(entry().inputEnabled);
  }
};

TEST_P(MenuEnterScoreKeyboardTest, LettersTypeBackspaceDeletesAndReturnIsOk) {
  ShowEntry();
  Type(L"an");
  Type(L"\bNa9!-\u00e9");  // digits, signs and letters off the grid type nothing
  EXPECT_STREQ(entry().typedName, L"ANA");
  Type(L" bcdefgh");
  EXPECT_STREQ(entry().typedName, L"ANA BCDE") << "eight letters at most, as on the grid";
  Type(L"\b\b\b\b\b");
  EXPECT_STREQ(entry().typedName, L"ANA");
  PressReturn();
  EXPECT_STREQ(menus_->settings.highScoreNames[5], L"ANA");
  EXPECT_EQ(menus_->settings.highScores[5], 55);
  // The start key's release came in the same frame as the typed Return: it neither types a letter
  // into the kept name nor sends the player on from the table that now comes in.
  for (int i = 0; i < 120; ++i) {
    Frame();
  }
  EXPECT_EQ(menus_->current, &menus_->menuHigh);
  EXPECT_STREQ(entry().typedName, L"ANA");
  EXPECT_STREQ(menus_->settings.highScoreNames[6], L"FENRA") << "entered once";
}

TEST_P(MenuEnterScoreKeyboardTest, BeforeAnyTypingReturnIsTheSmartphonesStartKeyOnTheCursor) {
  ShowEntry();
  entry().focusIndex = 3;
  PressReturn();
  if (GetParam()) {
    EXPECT_STREQ(entry().typedName, L"C") << "the cursor's letter, as the start key picks it";
    EXPECT_EQ(menus_->current, &entry());
    Type(L"x");
    PressReturn();
    EXPECT_STREQ(menus_->settings.highScoreNames[5], L"CX") << "once typing, Return is OK";
  } else {
    EXPECT_STREQ(menus_->settings.highScoreNames[5], L"") << "a Pocket PC has no cursor: Return is OK";
  }
}

TEST_P(MenuEnterScoreKeyboardTest, TextTypedOnAnotherScreenDoesNotReachTheName) {
  Type(L"xyz");  // on the intro, before the name entry is shown
  ShowEntry();
  Frame();
  EXPECT_STREQ(entry().typedName, L"");
}

INSTANTIATE_TEST_SUITE_P(BothDevices, MenuEnterScoreKeyboardTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& device) {
                           return device.param ? "Smartphone" : "PocketPC";
                         });

}  // namespace
