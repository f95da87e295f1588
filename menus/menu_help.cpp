// MenuHelp: the eighteen lines of instructions, scrolled by Up and Down, left with Back.
#include "menus/menu_help.h"

#include "menus/menu_background.h"
#include "menus/menu_manager.h"
#include "menus/screen_fit.h"
#include "platform/device_profile.h"
#include "platform/input_state.h"
#include "sound/mikmod_player.h"

namespace {

// Shows the instructions and scrolls them, from the on-screen buttons or, on a Smartphone, from
// keys that call the same handlers. Showing or hiding the screen zeroes the manager's layout size,
// which makes the next frame load the pictures and place everything before it draws. A Smartphone
// key also lights its button for a moment; the frame code puts it out, and the settled check asks
// for a wake-up in time for that.
constexpr uint32_t kActionKeys = InputAction1 | InputAction2 | InputAction3 | InputStart;
constexpr int32_t kColumnHalfWidth = 55;

}  // namespace

const wchar_t* const MenuHelp::kHelpLines[MenuHelp::kLineCount] = {
    L"When you hit",  L"three or more", L"connected",    L"blocks, they", L"explode.",   L"",
    L"Remove as",     L"much lines",    L"as necessary", L"to complete",  L"the level.", L"But Watch out!",
    L"Don't let the", L"blocks reach",  L"the top of",   L"the screen.",  L"",           L"",
};

// The positions given here last only until LoadResources places the buttons and the text for the
// real screen.
MenuHelp::MenuHelp()
    : backButton(68, 258, 3, true),
      downButton(68, 234, 3, true),
      upButton(68, 210, 3, true),
      text(30, 40, 180, 160, kLineHeight) {
  AddChild(&backButton);
  AddChild(&downButton);
  AddChild(&upButton);
  AddChild(&text);
  backButton.clicked.connect(this, &MenuHelp::OnBack);
  downButton.clicked.connect(this, &MenuHelp::OnDown);
  upButton.clicked.connect(this, &MenuHelp::OnUp);
}

// Valid only once a manager is set, and that manager must be a MenuManager; callers that can run
// earlier test for null first.
MenuManager& MenuHelp::Manager() const { return *static_cast<MenuManager*>(manager); }

void MenuHelp::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, MenuBackground(size).c_str());
  const screen_fit::HelpLayout layout = screen_fit::HelpLayoutFor(size.width, size.height);
  const int32_t x = size.width / 2 - kColumnHalfWidth;
  upButton.SetPosition(x, layout.upY);
  downButton.SetPosition(x, layout.downY);
  backButton.SetPosition(x, layout.backY);
  text.SetBounds(layout.textLeft, layout.textTop, layout.textRight, layout.textBottom);
  backButton.LoadImage(L"menu\\button_back.png");
  downButton.LoadImage(L"menu\\button_down.png");
  upButton.LoadImage(L"menu\\button_up.png");
  // Load empties the text, so the lines go in again at every layout.
  text.Load(L"menu\\font_small.png");
  for (const wchar_t* line : kHelpLines) {
    text.AddLine(line);
  }
}

void MenuHelp::SetActive(bool on) {
  Screen::SetActive(on);
  if (manager != nullptr) {
    // A zero size differs from any real screen, so FollowScreen reports a change and OnFrame calls
    // LoadResources.
    Manager().layoutSize = LayoutSize{};
  }
  if (on) {
    text.ResetScroll();
  }
  highlight = HighlightNone;
}

void MenuHelp::OnBack() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.GoTo(&menus.menuMain);
}

void MenuHelp::OnDown() {
  SoundPlayer().PlayEffect(&Manager().clickSound, false);
  text.ScrollDown();
}

void MenuHelp::OnUp() {
  SoundPlayer().PlayEffect(&Manager().clickSound, false);
  text.ScrollUp();
}

void MenuHelp::HandleSmartphoneKeys() {
  const uint32_t now = host::CurrentHost().TickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
  if (highlight != HighlightNone && now - highlightTime > kHighlightMilliseconds) {
    upButton.SetState(ButtonIdle);
    downButton.SetState(ButtonIdle);
    highlight = HighlightNone;
  }
  // Back stays lit because the action keys trigger it whatever was scrolled.
  backButton.SetState(ButtonPressed);
  InputState& input = TheInputState();
  const uint32_t clicked = input.clickedKeys;
  // Cleared once read, so that one press scrolls one time and not again on the next frame.
  input.clickedKeys = 0;
  if ((clicked & InputUp) != 0) {
    OnUp();
    highlightTime = now;
    highlight = HighlightUp;
    upButton.SetState(ButtonPressed);
    downButton.SetState(ButtonIdle);
  }
  if ((clicked & InputDown) != 0) {
    OnDown();
    highlightTime = now;
    highlight = HighlightDown;
    upButton.SetState(ButtonIdle);
    downButton.SetState(ButtonPressed);
  }
  if ((clicked & kActionKeys) != 0) {
    OnBack();
  }
}

bool MenuHelp::IsSettled(WakeTime& wake) {
  const bool settled = Screen::IsSettled(wake);
  if (highlight == HighlightNone || !IsSmartphone()) {
    return settled;
  }
  // The light is overdue: reporting unsettled gets the frame that puts it out.
  if (wake.Now() - highlightTime > kHighlightMilliseconds) {
    return false;
  }
  // The extra millisecond matches the strict comparison: lit at 1000, the button is still lit at
  // 1100 and goes out at 1101.
  wake.At(highlightTime + kHighlightMilliseconds + 1);
  return settled;
}

HRESULT MenuHelp::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (manager == nullptr) {
    return Screen::OnFrame(target, frameFlags);
  }
  if (Manager().layoutSize.FollowScreen()) {
    LoadResources();
  }
  const HRESULT drawn = Screen::OnFrame(target, frameFlags);
  if (IsSmartphone()) {
    HandleSmartphoneKeys();
  }
  return drawn;
}
