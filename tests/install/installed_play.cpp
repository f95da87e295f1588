// installed_play: plays an installed copy's game folder headless, as a player would, and checks
// where the game kept its file.
//
// Usage: installed_play <installed game folder> <player data folder>
// Starts a game, hits a group, quits with YES (the game is suspended and saved), then closes. The
// save must be in the player's folder, and the game folder must be as the install left it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/screens/app_script.h"
#include "tools/screens/saved_games.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "installed_play: %s\n", why.c_str());
  return 1;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <installed game folder> <player data folder>\n", argv[0]);
    return 2;
  }
  const std::string gameFolder = argv[1];
  const std::string playerFolder = argv[2];
  {
    screens::AppScript run(gameFolder, screens::DeviceShape{});
    run.Host().SetPlayerDataFolder(playerFolder);
    MenuManager& menus = run.Menus();
    GameScreen& game = menus.gameScreen;
    run.WaitForScreen("the intro", &menus.menuIntro, [&run] { run.Host().Tap(120, 160); });
    run.WaitForScreen("the main menu", &menus.menuMain, [&] { run.TapCentre(menus.menuMain.startButton); });
    run.WaitFor(
        "play", [&] { return run.Settled(&game) && game.Core().CurrentState() == GameScreen::Playing; },
        [&] {
          const int32_t cell = screens::FindGroup(game.Core().Cells());
          if (cell >= 0) {
            run.TapCell(cell);
          }
        });
    run.WaitFrames(40);
    run.Then("quit", [&run] { run.TapQuitButton(); });
    run.WaitFor(
        "the question", [&] { return game.Core().CurrentState() == GameScreen::ConfirmQuit; },
        [&run] { run.TapYes(); });
    run.WaitForScreen("the main menu again", &menus.menuMain);
    if (!run.Run()) {
      return Fail(run.Problem());
    }
  }
  const std::string saved = Read(playerFolder + "/Tessarock.dat");
  if (saved.find("isgamesaved = 1") == std::string::npos) {
    return Fail("no suspended game in " + playerFolder + "/Tessarock.dat");
  }
  if (std::filesystem::exists(gameFolder + "/Tessarock.dat")) {
    return Fail("the game wrote into its installed folder " + gameFolder);
  }
  std::printf("installed_play: the suspended game is in %s/Tessarock.dat\n", playerFolder.c_str());
  return 0;
}
