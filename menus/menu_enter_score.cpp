// MenuEnterScore: the letter grid, the typed name, OK and backspace, by stylus, by Smartphone keys
// and by a desktop keyboard.
#include "menus/menu_enter_score.h"

#include "menus/menu_background.h"
#include "menus/menu_manager.h"
#include "menus/screen_fit.h"
#include "platform/device_profile.h"
#include "platform/image_loading.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_colour.h"
#include "sound/mikmod_player.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int32_t kButtonMargin = 10;

}  // namespace

MenuEnterScore::MenuEnterScore()
    : okButton(68, 258, 3, true), backspaceButton(68, 258, 3, true), smallFont(sharedKitLibrary) {
  AddChild(&okButton);
  AddChild(&backspaceButton);
  okButton.clicked.connect(this, &MenuEnterScore::OnOk);
  backspaceButton.clicked.connect(this, &MenuEnterScore::OnBackspace);
}

MenuManager& MenuEnterScore::Manager() const { return *static_cast<MenuManager*>(manager); }

void MenuEnterScore::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, MenuBackground(size).c_str());
  const bool small = screen_fit::NameEntrySmall(size.width);
  backspaceButton.LoadImage(small ? L"menu\\button_bs_small.png" : L"menu\\button_bs.png");
  LoadImageFile(smallFont, L"menu\\font_small.png");
  smallFont.BuildFont(nullptr, kMagenta, 0);
  okButton.LoadImage(L"menu\\button_ok.png");
  okButton.SetPosition(size.width - okButton.width - kButtonMargin, size.height - okButton.height - kButtonMargin);
  // The OK button's height, so that the tops of the two buttons line up.
  backspaceButton.SetPosition(kButtonMargin, size.height - okButton.height - kButtonMargin);
  focusIndex = 0;
  typingOnKeyboard = false;
}

void MenuEnterScore::SetActive(bool on) {
  Screen::SetActive(on);
  if (manager != nullptr) {
    Manager().layoutSize = LayoutSize{};
  }
}

void MenuEnterScore::OnOk() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  if (menus.InsertHighScore(typedName, menus.pendingScore)) {
    menus.GoTo(&menus.menuHigh);
  } else {
    menus.GoTo(&menus.menuMain);
  }
}

void MenuEnterScore::OnBackspace() {
  if (typedLength > 0) {
    --typedLength;
    typedName[typedLength] = L'\0';
  }
}

void MenuEnterScore::AddLetter(int32_t index) {
  if (index < 0 || index >= kLetterCount || typedLength >= kMaxNameLength) {
    return;
  }
  typedName[typedLength] = kLetters[index];
  ++typedLength;
  typedName[typedLength] = L'\0';
}

MenuEnterScore::Grid MenuEnterScore::GridLayout() const {
  const LayoutSize size = LayoutSize::OfScreen();
  Grid grid{};
  if (screen_fit::NameEntrySmall(size.width)) {
    grid.cellWidth = 10;
    grid.cellHeight = smallFont.GlyphHeight() + 1;
    grid.font = &smallFont;
  } else {
    grid.font = Manager().menuFont.get();
    grid.cellWidth = 20;
    grid.cellHeight = (grid.font != nullptr ? grid.font->GlyphHeight() : 0) + 1;
  }
  grid.left = size.width / 2 - (kGridColumns * grid.cellWidth) / 2;
  return grid;
}

void MenuEnterScore::HandleSmartphoneKeys() {
  const uint32_t held = TheInputState().heldKeys;
  // Once OK has sent the player on, the screen is still drawn while it leaves and dissolves; a key
  // then must not type into the name kept for the next visit.
  const uint32_t released = inputEnabled ? previousHeldKeys & ~held : 0;
  if ((released & InputDown) != 0) {
    const int32_t from = focusIndex;
    focusIndex += kGridColumns;
    if (focusIndex >= kLetterCount) {
      if (from == kFocusBackspace) {
        focusIndex = 0;
        backspaceButton.SetState(ButtonIdle);
      } else if (from == kFocusOk) {
        focusIndex = kGridColumns - 1;
        okButton.SetState(ButtonIdle);
      } else if (from % kGridColumns >= 5) {
        focusIndex = kFocusOk;
        okButton.SetState(ButtonPressed);
      } else {
        focusIndex = kFocusBackspace;
        backspaceButton.SetState(ButtonPressed);
      }
    }
  }
  if ((released & InputUp) != 0) {
    if (focusIndex == kFocusOk) {
      okButton.SetState(ButtonIdle);
      focusIndex = kLetterCount - 1;
    } else {
      if (focusIndex == kFocusBackspace) {
        backspaceButton.SetState(ButtonIdle);
      }
      const int32_t from = focusIndex;
      focusIndex -= kGridColumns;
      if (focusIndex < 0) {
        if (from % kGridColumns <= 3) {
          focusIndex = kFocusBackspace;
          backspaceButton.SetState(ButtonPressed);
        } else {
          focusIndex = kFocusOk;
          okButton.SetState(ButtonPressed);
        }
      }
    }
  }
  // Left and right jump between the two buttons, and wrap within a row of the grid.
  const auto sideways = [this](bool toRight) {
    if (focusIndex == kFocusOk) {
      okButton.SetState(ButtonIdle);
      backspaceButton.SetState(ButtonPressed);
      focusIndex = kFocusBackspace;
    } else if (focusIndex == kFocusBackspace) {
      backspaceButton.SetState(ButtonIdle);
      okButton.SetState(ButtonPressed);
      focusIndex = kFocusOk;
    } else if (toRight) {
      focusIndex = focusIndex % kGridColumns == kGridColumns - 1 ? focusIndex - (kGridColumns - 1) : focusIndex + 1;
    } else {
      focusIndex = focusIndex % kGridColumns == 0 ? focusIndex + (kGridColumns - 1) : focusIndex - 1;
    }
  };
  if ((released & InputRight) != 0) {
    sideways(true);
  }
  if ((released & InputLeft) != 0) {
    sideways(false);
  }
  if ((released & InputStart) != 0) {
    if (focusIndex == kFocusBackspace) {
      OnBackspace();
    } else if (focusIndex == kFocusOk) {
      OnOk();
    } else {
      AddLetter(focusIndex);
    }
  }
  previousHeldKeys = held;
}

void MenuEnterScore::HandleTypedText() {
  InputState& input = TheInputState();
  const int32_t count = input.typedCount;
  input.typedCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const wchar_t c = input.typedText[i];
    if (c == L'\r') {
      // On a Smartphone, Return is also the start key that picks the cursor's cell; it is OK once
      // the player types on the keyboard.
      if (!IsSmartphone() || typingOnKeyboard) {
        OnOk();
        return;
      }
      continue;
    }
    typingOnKeyboard = true;
    if (c == L'\b') {
      OnBackspace();
    } else if (c == L' ') {
      AddLetter(0);
    } else if (c >= L'A' && c <= L'Z') {
      AddLetter(1 + (c - L'A'));
    } else if (c >= L'a' && c <= L'z') {
      AddLetter(1 + (c - L'a'));
    }
  }
}

HRESULT MenuEnterScore::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (manager == nullptr) {
    return Screen::OnFrame(target, frameFlags);
  }
  if (Manager().layoutSize.FollowScreen()) {
    LoadResources();
  }
  const HRESULT drawn = Screen::OnFrame(target, frameFlags);

  const Grid grid = GridLayout();
  const bool smartphone = IsSmartphone();
  for (int32_t i = 0; i < kLetterCount; ++i) {
    const int32_t cellX = grid.left + (i % kGridColumns) * grid.cellWidth;
    const int32_t cellY = kGridTop + (i / kGridColumns) * grid.cellHeight;
    const wchar_t letter[2] = {kLetters[i], L'\0'};
    target->DrawText(cellX + grid.cellWidth / 2, cellY, letter, grid.font, kTextAlignCentre, 0, nullptr);
    if (smartphone && i == focusIndex) {
      target->DrawOutline(KitRect{cellX, cellY, cellX + grid.cellWidth, cellY + grid.cellHeight}, kWhite);
    }
  }
  target->DrawText(Manager().layoutSize.width / 2, kGridTop + 4 * grid.cellHeight, typedName, grid.font,
                   kTextAlignCentre, 0, nullptr);

  if (inputEnabled) {
    InputState& input = TheInputState();
    const uint32_t clicked = input.clickedKeys;
    input.clickedKeys = 0;
    if ((clicked & InputStylus) != 0 && grid.cellWidth > 0 && grid.cellHeight > 0) {
      // A lift outside the grid adds whatever cell this arithmetic names, or nothing.
      AddLetter(((input.stylusY - kGridTop) / grid.cellHeight) * kGridColumns +
                (input.stylusX - grid.left) / grid.cellWidth);
    }
    // Before the Smartphone keys: Return is also the start key, released in the same frame, and
    // once OK has sent the player on the start key's release types nothing.
    HandleTypedText();
  }
  if (smartphone) {
    HandleSmartphoneKeys();
  }
  return drawn;
}
