// tessarock_screens: plays every screen of the game on each device and writes a picture of each.
//
//   tessarock_screens <game folder with the generated data> <folder for the pictures>
#include <iostream>
#include <sstream>
#include <string>

#include "app/framework/error_state.h"
#include "tools/screens/screen_player.h"

namespace {

using screens::DeviceKind;
using screens::GameFolder;
using screens::ScreenPlayer;

constexpr uint32_t kSoftRight = 0x71;

// A suspended game: rows below firstRow filled in a checkerboard without any group, the waiting
// line empty, linesLeft lines still to rise, and the table's tenth place at lowest.
std::string SuspendedGame(int firstRow, int linesLeft, int lowest) {
  std::ostringstream file;
  file << "girl = 0\nlevel = 0\naudio = 1\nmusic = 1\ncontinue = 0\n";
  const char* names[] = {"VELTA", "MORVIK", "TOLA", "BRANSEL", "KELDO", "FENRA", "DRUX", "ZAVRI", "HALDRIM", "NIXEL"};
  for (int i = 0; i < 10; ++i) {
    file << "name" << i + 1 << " = " << names[i] << "\n";
  }
  for (int i = 0; i < 10; ++i) {
    file << "high" << i + 1 << " = " << (i < 9 ? 1000 - 100 * i : lowest) << "\n";
  }
  file << "isgamesaved = 1\nsavescore = 1234\nsavestate = 1\nsavegrid = ";
  for (int cell = 0; cell < 225; ++cell) {
    const int row = cell / 15;
    file << (row < firstRow ? -1 : (row + cell % 15) % 2 + (row % 3 == 0 ? 2 : 0)) << (cell < 224 ? "," : "\n");
  }
  file << "savenewblocks = 0,\nsavestateindex = 0\nsavenextlineindex = 0\nsavelines = " << linesLeft
       << "\nsavenextlinetimeout = 8\nsaveintrouble = 0\n";
  return file.str();
}

// The main menu's item, by the stylus or by the Smartphone cursor and the start key.
void Choose(ScreenPlayer& play, ScreenButton& item, int32_t index) {
  MenuMain& main = play.Menus().menuMain;
  if (play.Kind().smartphone) {
    play.PressKeyUntil("cursor", play.GameKey(ScreenPlayer::kDown), [&main, index] { return main.focusIndex == index; });
    play.PressKey("choose", play.GameKey(ScreenPlayer::kStart));
  } else {
    play.Then("choose", [&play, &item] { play.TapCentre(item); });
  }
}

void EndIntro(ScreenPlayer& play) {
  MenuManager& menus = play.Menus();
  play.WaitForScreen("the intro", &menus.menuIntro);
  play.Shot("01-intro");
  if (play.Kind().smartphone) {
    play.PressKey("end the intro", play.GameKey(ScreenPlayer::kStart));
  } else {
    play.Then("end the intro", [&play] { play.Host().Tap(play.Kind().width / 2, play.Kind().height / 2); });
  }
  play.WaitForScreen("the main menu", &menus.menuMain);
}

// The quit button of the game screen, or the right soft key; then YES.
void QuitGame(ScreenPlayer& play) {
  GameScreen& game = play.Menus().gameScreen;
  const DeviceKind kind = play.Kind();
  if (kind.smartphone) {
    play.PressKey("quit", kSoftRight);
  } else {
    play.Then("quit", [&play, &game, kind] {
      const bool square = kind.width == 240 && kind.height == 240;
      const int32_t x = square ? 240 - game.buttonWidth : kind.width - 22;
      const int32_t y = square ? game.buttonHeight : kind.height - 24;
      play.Host().Tap(x + game.buttonWidth / 2, y + game.buttonHeight / 2);
    });
  }
  play.WaitFor("the question", [&game] { return game.state == GameScreen::ConfirmQuit; });
  play.WaitFrames(4);
  play.Shot("07-game-confirmquit");
  if (kind.smartphone) {
    play.PressKey("yes", play.GameKey(ScreenPlayer::kStart));
  } else {
    play.Then("yes", [&play, &game, kind] {
      const int32_t panelTop = (15 * game.cellHeight - game.messagePanel->Height()) / 2;
      play.Host().Tap(kind.width / 2 - 30, panelTop + 40);
    });
  }
}

bool FreshStart(const std::filesystem::path& data, const DeviceKind& kind, const std::filesystem::path& out) {
  GameFolder folder(data);
  ScreenPlayer play(folder, kind, out);
  MenuManager& menus = play.Menus();
  MenuMain& main = menus.menuMain;
  GameScreen& game = menus.gameScreen;
  EndIntro(play);
  play.Shot("02-main");
  Choose(play, main.helpButton, MenuMain::ItemHelp);
  play.WaitForScreen("the help", &menus.menuHelp);
  play.TapOrKey("down", menus.menuHelp.downButton, play.GameKey(ScreenPlayer::kDown));
  play.TapOrKey("down", menus.menuHelp.downButton, play.GameKey(ScreenPlayer::kDown));
  play.WaitFrames(2);
  play.Shot("03-help");
  play.TapOrKey("back", menus.menuHelp.backButton, play.GameKey(ScreenPlayer::kAction1));
  play.WaitForScreen("the main menu", &menus.menuMain);
  Choose(play, main.highButton, MenuMain::ItemHigh);
  play.WaitForScreen("the table", &menus.menuHigh);
  play.Shot("04-high");
  play.TapOrKey("back", menus.menuHigh.backButton, play.GameKey(ScreenPlayer::kAction1));
  play.WaitForScreen("the main menu", &menus.menuMain);
  Choose(play, main.startButton, MenuMain::ItemStart);
  play.WaitFor("get ready", [&] {
    return play.Settled(&game) && game.state == GameScreen::GetReady && game.stateIndex > 4;
  });
  play.Shot("05-game-getready");
  play.WaitFor("play", [&] { return game.state == GameScreen::Playing && game.newBlocks.size() >= 6; });
  play.Shot("06-game-playing");
  QuitGame(play);
  play.WaitForScreen("the main menu with Continue", &menus.menuMain);
  play.Shot("08-main-continue");
  play.Close();
  return play.Run();
}

void TypeName(ScreenPlayer& play) {
  MenuEnterScore& entry = play.Menus().menuEnterScore;
  if (play.Kind().smartphone) {
    const uint32_t right = play.GameKey(ScreenPlayer::kRight);
    const uint32_t down = play.GameKey(ScreenPlayer::kDown);
    const uint32_t start = play.GameKey(ScreenPlayer::kStart);
    play.PressKeyUntil("to A", right, [&entry] { return entry.focusIndex == 1; });
    play.PressKey("A", start);
    play.PressKeyUntil("to J", down, [&entry] { return entry.focusIndex == 10; });
    play.PressKeyUntil("to N", right, [&entry] { return entry.focusIndex == 14; });
    play.PressKey("N", start);
    play.PressKey("N", start);
    play.PressKeyUntil("back to A", play.GameKey(ScreenPlayer::kUp), [&entry] { return entry.focusIndex == 5; });
    play.PressKeyUntil("", play.GameKey(ScreenPlayer::kLeft), [&entry] { return entry.focusIndex == 1; });
    play.PressKey("A", start);
    return;
  }
  const DeviceKind kind = play.Kind();
  for (const int32_t letter : {1, 14, 14, 1}) {
    play.Then("letter", [&play, &entry, kind, letter] {
      const bool small = kind.width == 176;
      const int32_t cw = small ? 10 : 20;
      const int32_t ch = (small ? entry.smallFont.GlyphHeight() : play.Menus().menuFont->GlyphHeight()) + 1;
      const int32_t gridLeft = kind.width / 2 - (9 * cw) / 2;
      play.Host().Tap(gridLeft + (letter % 9) * cw + cw / 2, 40 + (letter / 9) * ch + ch / 2);
    });
  }
}

bool LostGame(const std::filesystem::path& data, const DeviceKind& kind, const std::filesystem::path& out) {
  GameFolder folder(data);
  folder.WriteDataFile(SuspendedGame(2, 8, -1));
  ScreenPlayer play(folder, kind, out);
  MenuManager& menus = play.Menus();
  GameScreen& game = menus.gameScreen;
  EndIntro(play);
  Choose(play, menus.menuMain.continueButton, MenuMain::ItemContinue);
  play.WaitFor("a full field", [&] { return game.state == GameScreen::Playing && game.newBlocks.size() >= 10; });
  play.Shot("09-game-fullfield");
  play.WaitFor("game over", [&] { return game.state == GameScreen::GameOver && game.stateIndex >= 8; });
  play.Shot("10-game-gameover");
  play.WaitForScreen("name entry", &menus.menuEnterScore);
  TypeName(play);
  play.WaitFrames(2);
  play.Shot("11-enter-score");
  if (kind.smartphone) {
    play.PressKeyUntil("below the grid", play.GameKey(ScreenPlayer::kDown),
                       [&menus] { return menus.menuEnterScore.focusIndex >= MenuEnterScore::kFocusBackspace; });
    play.PressKeyUntil("to OK", play.GameKey(ScreenPlayer::kRight),
                       [&menus] { return menus.menuEnterScore.focusIndex == MenuEnterScore::kFocusOk; });
    play.PressKey("OK", play.GameKey(ScreenPlayer::kStart));
  } else {
    play.Then("OK", [&] { play.TapCentre(menus.menuEnterScore.okButton); });
  }
  play.WaitForScreen("the table", &menus.menuHigh);
  play.Shot("12-high-new-entry");
  play.Close();
  return play.Run();
}

bool CompletedLevel(const std::filesystem::path& data, const DeviceKind& kind, const std::filesystem::path& out) {
  GameFolder folder(data);
  folder.WriteDataFile(SuspendedGame(9, 1, 0));
  ScreenPlayer play(folder, kind, out);
  MenuManager& menus = play.Menus();
  GameScreen& game = menus.gameScreen;
  EndIntro(play);
  Choose(play, menus.menuMain.continueButton, MenuMain::ItemContinue);
  play.WaitFor("well done", [&] { return game.state == GameScreen::LevelComplete; });
  play.WaitFrames(6);
  play.Shot("13-game-levelcomplete");
  play.Close();
  return play.Run();
}

bool MissingFile(const std::filesystem::path& data, const DeviceKind& kind, const std::filesystem::path& out) {
  GameFolder folder(data);
  folder.Remove("menu/button_help.png");
  ScreenPlayer play(folder, kind, out);
  play.WaitFor("the error screen", [] { return TheErrorState().errorActive; });
  play.WaitFrames(1);
  play.Shot("14-error");
  play.Close();
  return play.Run();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <game folder with the generated data> <folder for the pictures>\n";
    return 2;
  }
  const std::filesystem::path data = std::filesystem::absolute(argv[1]);
  const std::filesystem::path out = argv[2];
  const DeviceKind sizes[] = {{240, 320, false}, {240, 240, false}, {320, 240, false}, {176, 220, false},
                              {320, 320, false}};
  int failures = 0;
  for (const DeviceKind& size : sizes) {
    for (const bool smartphone : {false, true}) {
      DeviceKind kind = size;
      kind.smartphone = smartphone;
      for (bool (*path)(const std::filesystem::path&, const DeviceKind&, const std::filesystem::path&) :
           {FreshStart, LostGame, CompletedLevel, MissingFile}) {
        if (!path(data, kind, out)) {
          ++failures;
        }
      }
    }
  }
  std::cout << "pictures in " << out.string() << (failures == 0 ? "" : " (some scripts got stuck)") << "\n";
  return failures == 0 ? 0 : 1;
}
