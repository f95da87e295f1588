// MenuHigh: the high-score table drawn in the menu font, with its Back button at the bottom.
#include "menus/menu_high.h"

#include <cwchar>

#include "menus/menu_background.h"
#include "menus/menu_manager.h"
#include "menus/screen_fit.h"
#include "platform/device_profile.h"
#include "platform/input_state.h"
#include "sound/mikmod_player.h"

namespace {

// Draws the score table and lets the player watch the replay of a row that has one. A focus of -1
// means Back, and 0 upwards means a table row. Smartphone keys move the focus and act on it, while
// elsewhere a stylus click is turned into a row by its height. Drawing and hit testing take their
// line positions from the same screen_fit function, so they must keep passing it the same size and
// glyph height.
constexpr uint32_t kActionKeys = InputAction1 | InputAction2 | InputAction3 | InputStart;
constexpr int32_t kPlaceRight = 35;
constexpr int32_t kNameLeft = 40;
constexpr int32_t kScoreRightMargin = 20;

}  // namespace

MenuHigh::MenuHigh() : backButton(68, 1258, 3, true) {
  AddChild(&backButton);
  backButton.clicked.connect(this, &MenuHigh::OnBack);
}

MenuManager& MenuHigh::Manager() const { return *static_cast<MenuManager*>(manager); }

void MenuHigh::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, MenuBackground(size).c_str());
  backButton.LoadImage(L"menu\\button_back.png");
  // Placed after the image is loaded, since the position is worked out from the button's width and
  // height.
  backButton.SetPosition(size.width / 2 - backButton.width / 2, size.height - backButton.height - 10);
}

void MenuHigh::SetActive(bool on) {
  Screen::SetActive(on);
  if (manager != nullptr) {
    Manager().layoutSize = LayoutSize{};
  }
  backButton.SetState(ButtonPressed);
  focusRow = -1;
}

// A row without a replay is ignored before the click sound, so nothing is heard when nothing
// happens.
void MenuHigh::Watch(int32_t row) {
  MenuManager& menus = Manager();
  const ReplayRecord* replay = menus.BestGameReplay(row);
  if (replay == nullptr) {
    return;
  }
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.WatchReplay(*replay);
}

// Only the height counts, so a click anywhere across the line picks its row. With a top of 40 and
// a step of 20, y = 95 gives 55 / 20, row 2.
int32_t MenuHigh::RowAt(int32_t y) const {
  const CGapiBitmapFont* font = Manager().menuFont.get();
  if (font == nullptr) {
    return -1;
  }
  const LayoutSize size = LayoutSize::OfScreen();
  const screen_fit::TableLines lines = screen_fit::HighTableLines(size.width, size.height, font->GlyphHeight());
  // Division rounds toward zero, so without the first test a click just above the table would
  // count as row 0; the second prevents a division by zero.
  if (y < lines.top || lines.step <= 0) {
    return -1;
  }
  const int32_t row = (y - lines.top) / lines.step;
  return row < SettingsRecord::kTableSize ? row : -1;
}

// Up and Down walk the rows that have a replay, and Back, round and round.
void MenuHigh::MoveFocus(int32_t direction) {
  const MenuManager& menus = Manager();
  int32_t row = focusRow;
  // One try more than there are rows: starting from Back with no replays at all, the walk passes
  // every row and ends on Back again.
  for (int32_t tries = 0; tries <= SettingsRecord::kTableSize; ++tries) {
    row += direction;
    if (row >= SettingsRecord::kTableSize) {
      row = -1;
    } else if (row < -1) {
      // Up from Back gives -2, which wraps to the last row.
      row = SettingsRecord::kTableSize - 1;
    }
    if (row == -1 || menus.BestGameReplay(row) != nullptr) {
      break;
    }
  }
  focusRow = row;
  backButton.SetState(focusRow == -1 ? ButtonPressed : ButtonIdle);
}

void MenuHigh::OnBack() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.GoTo(&menus.menuMain);
}

void MenuHigh::DrawTable(CGapiSurface* target) {
  MenuManager& menus = Manager();
  const CGapiBitmapFont* font = menus.menuFont.get();
  const CGapiBitmapFont* marked = menus.menuFontR.get();
  if (font == nullptr) {
    return;
  }
  const LayoutSize size = LayoutSize::OfScreen();
  const int32_t h = font->GlyphHeight();
  const screen_fit::TableLines lines = screen_fit::HighTableLines(size.width, size.height, h);
  int32_t y = lines.top;
  const int32_t step = lines.step;
  wchar_t text[32];
  for (int32_t i = 0; i < SettingsRecord::kTableSize; ++i) {
    // A row that can be watched shows its place in the highlight font; the Smartphone's row all of it.
    const bool watchable = marked != nullptr && menus.BestGameReplay(i) != nullptr;
    // Without the highlight font no row counts as watchable here, so all text falls back to the
    // normal font.
    const CGapiBitmapFont* rowFont = watchable && i == focusRow ? marked : font;
    std::swprintf(text, std::size(text), L"%d", i + 1);
    target->DrawText(kPlaceRight, y, text, watchable ? marked : font, kTextAlignRight, 0, nullptr);
    std::swprintf(text, std::size(text), L"%ls", menus.settings.highScoreNames[i]);
    target->DrawText(kNameLeft, y, text, rowFont, kTextAlignLeft, 0, nullptr);
    std::swprintf(text, std::size(text), L"%d", menus.settings.highScores[i]);
    target->DrawText(size.width - kScoreRightMargin, y, text, rowFont, kTextAlignRight, 0, nullptr);
    y += step;
  }
}

HRESULT MenuHigh::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (manager == nullptr) {
    return Screen::OnFrame(target, frameFlags);
  }
  if (Manager().layoutSize.FollowScreen()) {
    LoadResources();
  }
  const HRESULT drawn = Screen::OnFrame(target, frameFlags);
  // Drawn after the base frame so that the table lies over the background.
  DrawTable(target);
  InputState& input = TheInputState();
  if (IsSmartphone()) {
    backButton.SetState(focusRow == -1 ? ButtonPressed : ButtonIdle);
    const uint32_t clicked = input.clickedKeys;
    input.clickedKeys = 0;
    if ((clicked & InputUp) != 0) {
      // Moves come before the action keys, so a move and an action in the same frame act on the
      // newly focused row.
      MoveFocus(-1);
    }
    if ((clicked & InputDown) != 0) {
      MoveFocus(1);
    }
    if ((clicked & kActionKeys) != 0) {
      if (focusRow == -1) {
        OnBack();
      } else {
        Watch(focusRow);
      }
    }
  } else if (inputEnabled && (input.clickedKeys & InputStylus) != 0) {
    const int32_t row = RowAt(input.stylusY);
    if (row >= 0 && Manager().BestGameReplay(row) != nullptr) {
      // The click is used up only when it starts a replay; any other is left in the input state.
      input.clickedKeys = 0;
      Watch(row);
    }
  }
  return drawn;
}
