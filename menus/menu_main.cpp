// MenuMain: layout, staggered movers, item actions and the Smartphone cursor of the main menu.
#include "menus/menu_main.h"

#include "menus/menu_background.h"
#include "menus/menu_manager.h"
#include "menus/screen_fit.h"
#include "platform/device_profile.h"
#include "platform/input_state.h"
#include "sound/mikmod_player.h"

namespace {

// Runs a column of eight items over the menu background and turns taps and Smartphone keys into
// the same actions. An item's index ties its button, its mover and its action together, so ItemAt,
// the movers array and RunItem must agree on the order. The manager's settings decide whether the
// Continue row exists and how the two switches look. Each frame first reloads for a changed screen
// size, then lets the save notice claim the keys, and only after that serves the Smartphone cursor
// and draws.
constexpr int32_t kColumnHalfWidth = 55;
constexpr int32_t kMoverAcceleration = 4;
constexpr int32_t kMoverStagger = 3;
constexpr uint32_t kActionKeys = InputAction1 | InputAction2 | InputAction3 | InputStart;

}  // namespace

MenuMain::MenuMain()
    : startButton(0, 0, 3, true),
      continueButton(-5000, 2000, 3, true),
      todayButton(0, 0, 3, true),
      soundEffectsSwitch(0, 0),
      musicSwitch(0, 0),
      highButton(0, 0, 3, true),
      helpButton(0, 0, 3, true),
      exitButton(0, 0, 3, true),
      movers{ButtonMover(kMoverAcceleration, 0, 0),  ButtonMover(kMoverAcceleration, 0, 0),
             ButtonMover(kMoverAcceleration, 0, 3),  ButtonMover(kMoverAcceleration, 0, 6),
             ButtonMover(kMoverAcceleration, 0, 6),  ButtonMover(kMoverAcceleration, 0, 9),
             ButtonMover(kMoverAcceleration, 0, 12), ButtonMover(kMoverAcceleration, 0, 15)} {
  // Each button gets the address of the mover at its own index, so ResetMovers can restage the
  // items by writing to the array alone.
  for (int32_t i = 0; i < kItemCount; ++i) {
    ScreenButton& item = ItemAt(i);
    AddChild(&item);
    item.SetMover(&movers[static_cast<size_t>(i)]);
  }
  startButton.clicked.connect(this, &MenuMain::OnStart);
  continueButton.clicked.connect(this, &MenuMain::OnContinue);
  todayButton.clicked.connect(this, &MenuMain::OnToday);
  soundEffectsSwitch.toggled.connect(this, &MenuMain::OnSoundEffects);
  musicSwitch.toggled.connect(this, &MenuMain::OnMusic);
  highButton.clicked.connect(this, &MenuMain::OnHigh);
  helpButton.clicked.connect(this, &MenuMain::OnHelp);
  exitButton.clicked.connect(this, &MenuMain::OnExit);
  if (IsSmartphone()) {
    startButton.SetState(ButtonPressed);
  }
}

// Needs manager to be set, and relies on this menu belonging to a MenuManager. Code that may run
// without one tests the pointer first, as GameSaved does.
MenuManager& MenuMain::Manager() const { return *static_cast<MenuManager*>(manager); }

// Without a manager this reads as no suspended game, which lets ResetMovers and Layout run on a
// menu that is not registered.
bool MenuMain::GameSaved() const { return manager != nullptr && Manager().settings.gameSaved; }

ScreenButton& MenuMain::ItemAt(int32_t index) {
  switch (index) {
    case ItemStart:
      return startButton;
    case ItemContinue:
      return continueButton;
    case ItemToday:
      return todayButton;
    case ItemSoundEffects:
      return soundEffectsSwitch;
    case ItemMusic:
      return musicSwitch;
    case ItemHigh:
      return highButton;
    case ItemHelp:
      return helpButton;
    default:
      return exitButton;
  }
}

// Start moves first and each later row waits kMoverStagger longer. Without a suspended game Today
// gets 3, sound effects 6 and Exit 3 + 5 * 3 = 18. With one, Continue takes 3 and the rest run
// from 6 to 21.
void MenuMain::ResetMovers() {
  movers[ItemStart].SetDelay(0);
  int32_t d = kMoverStagger;
  if (GameSaved()) {
    movers[ItemContinue].SetDelay(kMoverStagger);
    continueButton.SetActive(true);
    d = 2 * kMoverStagger;
  } else {
    // A place off the left edge that holds until the next Layout, which parks the button farther
    // out.
    continueButton.SetPosition(-500, 0);
  }
  for (int32_t item = ItemToday; item < kItemCount; ++item) {
    movers[static_cast<size_t>(item)].SetDelay(d + (item - ItemToday) * kMoverStagger);
  }
}

// Rows sit at columnTop plus a slot number times step. Without a suspended game k is 1, so Today
// is in slot 1 and Exit in slot 6; with one k is 2 and Exit moves to slot 7. The column is fitted
// from the same saved flag, so row count and spacing agree. On a screen 240 wide, x is 120 - 55 =
// 65.
void MenuMain::Layout() {
  const LayoutSize size = LayoutSize::OfScreen();
  const int32_t x = size.width / 2 - kColumnHalfWidth;
  const bool saved = GameSaved();
  const screen_fit::MenuColumn column = screen_fit::MainMenuColumn(size.width, size.height, saved);
  const int32_t columnTop = column.top;
  const int32_t step = column.step;
  startButton.SetPosition(x, columnTop);
  int32_t k = 1;
  if (saved) {
    continueButton.SetPosition(x, columnTop + step);
    continueButton.SetActive(true);
    k = 2;
  } else {
    // Far outside the screen: without a suspended game there is no Continue row at all.
    continueButton.SetPosition(-5000, 2000);
  }
  for (int32_t item = ItemToday; item < kItemCount; ++item) {
    ItemAt(item).SetPosition(x, columnTop + step * (k + item - ItemToday));
  }
}

void MenuMain::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, MenuBackground(size).c_str());
  // Remembered for the comparison in OnFrame; without it every frame would load the pictures
  // again.
  layoutSize = size;
  // Layout has to come second, because it overrides the place ResetMovers gives to Continue.
  ResetMovers();
  Layout();
  startButton.LoadImage(L"menu\\button_start.png");
  continueButton.LoadImage(L"menu\\button_continue.png");
  todayButton.LoadImage(L"menu\\button_today.png");
  soundEffectsSwitch.LoadImage(L"menu\\button_soundfx.png");
  musicSwitch.LoadImage(L"menu\\button_music.png");
  highButton.LoadImage(L"menu\\button_high.png");
  helpButton.LoadImage(L"menu\\button_help.png");
  exitButton.LoadImage(L"menu\\button_exit.png");
  saveNotice.LoadResources();
}

// Restaged at every change because a game may have been suspended or finished since, which adds or
// removes the Continue row. The switches are copied from the settings because the game screen can
// change those too.
void MenuMain::SetActive(bool on) {
  Screen::SetActive(on);
  ResetMovers();
  Layout();
  if (manager != nullptr) {
    soundEffectsSwitch.SetOn(Manager().settings.soundEffectsOn);
    musicSwitch.SetOn(Manager().settings.musicOn);
  }
}

void MenuMain::OnStart() {
  SoundPlayer().PlayEffect(&Manager().clickSound, false);
  // The delays are reset before the navigation, so the slide-out starts from a fresh stagger. The
  // other actions that leave the menu keep this order.
  ResetMovers();
  Manager().StartGame(0);
}

void MenuMain::OnContinue() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  // The click sounds either way, but without a suspended game there is nothing to restore and the
  // menu stays.
  if (menus.settings.gameSaved) {
    ResetMovers();
    menus.ContinueGame(menus.settings.continueLevel);
  }
}

void MenuMain::OnToday() {
  SoundPlayer().PlayEffect(&Manager().clickSound, false);
  ResetMovers();
  Manager().StartTodayGame();
}

void MenuMain::OnSoundEffects() {
  MenuManager& menus = Manager();
  // The click is requested while the old setting still holds; the call below then flips it, tells
  // the player and saves.
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.SetSoundEffects(!menus.settings.soundEffectsOn);
}

void MenuMain::OnMusic() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.SetMusic(!menus.settings.musicOn);
}

void MenuMain::OnHigh() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  ResetMovers();
  menus.GoTo(&menus.menuHigh);
}

void MenuMain::OnHelp() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  ResetMovers();
  menus.GoTo(&menus.menuHelp);
}

void MenuMain::OnExit() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  ResetMovers();
  menus.GoTo(nullptr);
}

void MenuMain::RunItem(int32_t index) {
  switch (index) {
    case ItemStart:
      OnStart();
      break;
    case ItemContinue:
      OnContinue();
      break;
    case ItemToday:
      OnToday();
      break;
    case ItemSoundEffects:
      OnSoundEffects();
      break;
    case ItemMusic:
      OnMusic();
      break;
    case ItemHigh:
      OnHigh();
      break;
    case ItemHelp:
      OnHelp();
      break;
    default:
      OnExit();
      break;
  }
}

// A switch shows the cursor through its focused frames, a button through its pressed look.
void MenuMain::Highlight(int32_t index, bool on) {
  ScreenButton& item = ItemAt(index);
  if (index == ItemSoundEffects || index == ItemMusic) {
    item.focused = on;
  } else {
    item.SetState(on ? ButtonPressed : ButtonIdle);
  }
}

// Repairs the cursor first, then moves it, then runs the item. Moves wrap between 0 and 7 and step
// over Continue when no game is suspended: Up from Today goes 2, 1 and on to 0, Down from Start
// goes 0, 1 and on to 2.
void MenuMain::HandleSmartphoneKeys() {
  MenuManager& menus = Manager();
  const bool saved = menus.settings.gameSaved;
  // A continued game that ended took the Continue row away under the cursor: it moves up to
  // Start, so Start always shows what it would do.
  if (focusIndex == ItemContinue && !saved) {
    Highlight(ItemContinue, false);
    focusIndex = ItemStart;
  }
  // A switch under the cursor keeps the picture of its setting (set just below); a button shows
  // its pressed look.
  if (focusIndex != ItemSoundEffects && focusIndex != ItemMusic) {
    ScreenButton& item = ItemAt(focusIndex);
    if (item.state != ButtonPressed) {
      item.SetState(ButtonPressed);
    }
  }
  soundEffectsSwitch.SetOn(menus.settings.soundEffectsOn);
  musicSwitch.SetOn(menus.settings.musicOn);

  InputState& input = TheInputState();
  // Read and cleared together, so one release acts in one frame only.
  const uint32_t clicked = input.clickedKeys;
  input.clickedKeys = 0;
  if ((clicked & InputUp) != 0) {
    Highlight(focusIndex, false);
    focusIndex = focusIndex == 0 ? kItemCount - 1 : focusIndex - 1;
    if (focusIndex == ItemContinue && !saved) {
      focusIndex = ItemStart;
    }
    Highlight(focusIndex, true);
  }
  if ((clicked & InputDown) != 0) {
    Highlight(focusIndex, false);
    focusIndex = focusIndex == kItemCount - 1 ? 0 : focusIndex + 1;
    if (focusIndex == ItemContinue && !saved) {
      focusIndex = ItemToday;
    }
    Highlight(focusIndex, true);
  }
  // Tested after the moves: a direction and an action key released in the same frame run the item
  // the cursor has just reached.
  if ((clicked & kActionKeys) != 0) {
    RunItem(focusIndex);
  }
}

HRESULT MenuMain::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (LayoutSize::OfScreen() != layoutSize) {
    LoadResources();
  }
  if (HandleSaveNotice()) {
    const HRESULT drawn = Screen::OnFrame(target, frameFlags);
    // Drawn after the screen's own frame, so the notice lies on top of the items.
    saveNotice.Draw(target, Manager().menuFont.get());
    return drawn;
  }
  // Also while the menu is still entering or already leaving.
  if (manager != nullptr && IsSmartphone()) {
    HandleSmartphoneKeys();
  }
  return Screen::OnFrame(target, frameFlags);
}

bool MenuMain::HandleSaveNotice() {
  if (manager == nullptr) {
    return false;
  }
  InputState& input = TheInputState();
  if (Manager().dataFile.TakeScreenNotice()) {
    // The tap or key that led to the failed save is spent; only the next one ends the notice.
    saveNotice.Show();
    input.clickedKeys = 0;
    return true;
  }
  if (!saveNotice.Showing()) {
    return false;
  }
  // Releases are drained in every frame the notice is up, so those made before the menu takes
  // input are dropped, not saved up. The dismissing frame still returns true, and the cursor waits
  // for the next one.
  const uint32_t clicked = input.clickedKeys;
  input.clickedKeys = 0;
  // Only once the menu takes input: a key still held from the game must not end it unseen.
  if (clicked != 0 && inputEnabled) {
    saveNotice.Dismiss();
  }
  return true;
}

int32_t MenuMain::OnStylusDown(int32_t x, int32_t y) { return saveNotice.Showing() ? 0 : Screen::OnStylusDown(x, y); }

// The lift is held back as well as the press, so an item pressed before the notice came up gets no
// lift while it shows.
int32_t MenuMain::OnStylusUp(int32_t x, int32_t y) { return saveNotice.Showing() ? 0 : Screen::OnStylusUp(x, y); }
