// RunDevice: device options, then the desktop device, then the game.
#include "platform/host/desktop/run_device.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host/desktop/desktop_choices.h"
#include "platform/host/desktop/device_options.h"
#include "platform/host/desktop/device_system.h"
#include "platform/host/desktop/sdl_host.h"
#include "platform/host/desktop/user_folders.h"
#include "platform/host/desktop/world_table_client.h"
#include "platform/host/folders.h"

namespace host {
namespace {

// Where this copy keeps "Tessarock.dat" now, by the save location's rule.
std::string FilesHelp() {
  std::string folder = device_system::NativePath(device_system::ExecutablePath());
  // With no slash in the path, or only a leading one, this leaves folder empty and the check below
  // passes over it.
  folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
  const std::string player = UserDataFolder();
  std::string text =
      "  Settings, high scores and a suspended game: Tessarock.dat beside the\n"
      "  executable while that folder takes files, else in $XDG_DATA_HOME/tessarock\n"
      "  (by default ~/.local/share/tessarock).\n";
  // The tests run left to right, so the folder is probed only when it has a name and does not
  // belong to an installed copy. When neither folder will do, the text ends without a "This copy"
  // line.
  if (!folder.empty() && !IsInstalledCopy(folder) && ProbeFolderWritable(folder, false)) {
    text += "  This copy: " + folder + "/Tessarock.dat\n";
  } else if (!player.empty()) {
    text += "  This copy: " + player + "/Tessarock.dat\n";
  }
  return text;
}

// The login name in capitals when it is a name by the game's rules ("anna" is ANNA), else empty.
std::string LoginName() {
  // getpwuid gives null for a user without an entry, and its record may be overwritten by a later
  // call, so the name is copied at once.
  const passwd* entry = getpwuid(getuid());
  std::string name = entry && entry->pw_name ? entry->pw_name : "";
  // Only a to z change, whatever the locale; any other byte stays for WorldTableName to judge.
  for (char& c : name) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return WorldTableName(name) ? name : "";
}

// Only the replays file is read: the device stands without a window or sound (SDL's dummy drivers).
int SendTodayOnly(const std::string& program, const DeviceOptions& options, const SendToday& sendToday) {
  std::string url;
  std::string error;
  if (!WorldTableSubmitUrl(options.sendToday, url, error)) {
    std::fprintf(stderr, "%s: --send-today: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  // Only the login name is put into capitals; a name from --name is checked exactly as typed.
  const std::string name = options.name.empty() ? LoginName() : options.name;
  if (!WorldTableName(name)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(),
                 options.name.empty()
                     ? "--send-today needs --name NAME (1 to 8 of A-Z and space): the login name is not one"
                     : ("--name " + options.name + " is not 1 to 8 of the capitals A to Z and space").c_str());
    return 2;
  }
  if (!sendToday) {
    std::fprintf(stderr, "%s: this program does not send games\n", program.c_str());
    return 2;
  }
  // Both must be set before SdlHost is made, since SDL picks its drivers when its subsystems
  // start. The final 1 replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlHost device(options);
  // Declared after device and so destroyed before it; swapping the two would leave this object
  // holding a host that is gone.
  const ScopedHost installed(device);
  return sendToday(url, name);
}

}  // namespace

namespace {

int RunOnDevice(int argc, char** argv, const std::function<int()>& runGame, const ScreenSizeCheck& checkSize,
                const SendToday& sendToday) {
  std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "tessarock";
  if (const size_t slash = program.rfind('/'); slash != std::string::npos) {
    program.erase(0, slash + 1);
  }
  DeviceOptions options;
  std::string error;
  if (!ParseDeviceOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), error.c_str(), program.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(DeviceOptionsHelp(program, FilesHelp()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // This leaves before the remembered choices are loaded, so a sending run does not replace them
  // with its own options.
  if (!options.sendToday.empty()) {
    return SendTodayOnly(program, options, sendToday);
  }
  // Without a size or kind on the command line, the ones chosen last; a remembered size the game
  // does not take (an edited file) gives way to the default.
  const std::string choicesFolder = DesktopChoicesFolder();
  DesktopChoices choices = LoadDesktopChoices(choicesFolder);
  // The copy leaves the parsed options untouched, so their size is still there to fall back on
  // below.
  DeviceOptions remembered = options;
  TakeRememberedDevice(choices, remembered);
  // Width and height go back as a pair, while whatever else was remembered stays. A size from the
  // command line skips this and is refused below instead.
  if (!options.sizeGiven && checkSize && !checkSize(remembered.width, remembered.height).empty()) {
    remembered.width = options.width;
    remembered.height = options.height;
  }
  options = remembered;
  // This judges the size that will really be used, whether typed, remembered or default. With no
  // check given, every size passes.
  if (checkSize) {
    if (const std::string problem = checkSize(options.width, options.height); !problem.empty()) {
      std::fprintf(stderr, "%s: %s.\n", program.c_str(), problem.c_str());
      return 2;
    }
  }
  // Saving waits until the size has passed, so a refused one is not stored. A failed save only
  // prints a warning, and the game still runs.
  if (RememberDevice(options, choices)) {
    std::string why;
    if (!SaveDesktopChoices(choicesFolder, choices, why)) {
      std::fprintf(stderr, "%s: could not remember the device (%s)\n", program.c_str(), why.c_str());
    }
  }
  SdlHost device(options);
  const ScopedHost installed(device);
  return runGame();
}

}  // namespace

int RunDevice(int argc, char** argv, const std::function<int()>& runGame, const ScreenSizeCheck& checkSize,
              const SendToday& sendToday) {
  // Prepare comes before even the options are read. GameEnded follows every normal return,
  // including 0 after --help and 2 for bad options, and by then the device local to RunOnDevice
  // has been destroyed.
  device_system::Prepare();
  const int exitCode = RunOnDevice(argc, argv, runGame, checkSize, sendToday);
  device_system::GameEnded(exitCode);
  return exitCode;
}

}  // namespace host
