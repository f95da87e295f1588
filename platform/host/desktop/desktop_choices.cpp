// Reading and writing the desktop's remembered choices.
#include "platform/host/desktop/desktop_choices.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/host/desktop/device_options.h"
#include "platform/host/desktop/user_folders.h"
#include "platform/host/file_read.h"
#include "platform/host/file_write.h"
#include "platform/host/folders.h"

namespace host {
namespace {

constexpr const char* kFileName = "desktop.conf";
// A handful of short lines; anything longer is not ours and is read no further.
constexpr size_t kMaxFileBytes = 4096;

// The '\r' is stripped too, so a file with CRLF line ends reads the same. Text that is all blanks
// becomes empty.
std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) {
    return {};
  }
  const size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Leaves flag alone on anything but "0" or "1", so a bad value keeps what the choice held before.
bool ParseFlag(const std::string& value, bool& flag) {
  if (value == "0" || value == "1") {
    flag = value == "1";
    return true;
  }
  return false;
}

}  // namespace

// An empty result is passed on as it is: LoadDesktopChoices then gives the defaults and
// SaveDesktopChoices reports an error.
std::string DesktopChoicesFolder() {
  const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? config : config + "/tessarock";
}

DesktopChoices LoadDesktopChoices(const std::string& folder) {
  DesktopChoices choices;
  if (folder.empty()) {
    return choices;
  }
  // Not waited on when a FIFO is put in its place; a longer file is not ours and is read no further.
  std::vector<uint8_t> bytes;
  // The result is not looked at: with no bytes read the loop below finds no line and the defaults
  // stand.
  ReadRegularFile(folder + "/" + kFileName, kMaxFileBytes, bytes, FileOwner::kPlayer);
  const std::string text(bytes.begin(), bytes.end());
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first '='; "scale = 3" gives the key "scale" and the value "3". Lines without
    // one are skipped, and of two valid lines with the same key the later wins.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "scale") {
      // Two digits at most, so atoi cannot overflow and no sign gets in; "99" passes here and is
      // dropped by the range check below.
      if (value.size() <= 2 && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
        const int32_t n = std::atoi(value.c_str());
        if (n >= 1 && n <= kMaxScale) {
          choices.scale = n;
        }
      }
    } else if (key == "fullscreen") {
      ParseFlag(value, choices.fullScreen);
    } else if (key == "smooth") {
      ParseFlag(value, choices.smooth);
    } else if (key == "size") {
      // Sets both sides or neither, so a broken size never leaves half a pair.
      ParseScreenSize(value, choices.width, choices.height);
    } else if (key == "device") {
      if (value == "pocketpc" || value == "smartphone") {
        choices.platformType = value == "pocketpc" ? L"PocketPC" : L"SmartPhone";
      }
    }
  }
  return choices;
}

// Runs after the command line is parsed, since it relies on sizeGiven and deviceGiven. Size and
// kind are taken separately: naming just a size still brings back the remembered kind.
void TakeRememberedDevice(const DesktopChoices& choices, DeviceOptions& options) {
  if (!options.sizeGiven && choices.width > 0 && choices.height > 0) {
    options.width = choices.width;
    options.height = choices.height;
  }
  if (!options.deviceGiven && !choices.platformType.empty()) {
    options.platformType = choices.platformType;
  }
}

// Copies only what the command line named, so the 240x320 and PocketPC defaults in options are not
// stored as if the player had chosen them.
bool RememberDevice(const DeviceOptions& options, DesktopChoices& choices) {
  bool changed = false;
  if (options.sizeGiven && (choices.width != options.width || choices.height != options.height)) {
    choices.width = options.width;
    choices.height = options.height;
    changed = true;
  }
  if (options.deviceGiven && choices.platformType != options.platformType) {
    choices.platformType = options.platformType;
    changed = true;
  }
  return changed;
}

bool SaveDesktopChoices(const std::string& folder, const DesktopChoices& choices, std::string& error) {
  if (folder.empty()) {
    error = "neither XDG_CONFIG_HOME nor HOME names a folder";
    return false;
  }
  if (!MakeUserFolders(folder)) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  const std::string path = folder + "/" + kFileName;
  // This heading holds no '=', so LoadDesktopChoices skips it; keep it that way when rewording.
  std::string text = "# Tessarock's window on this desktop; the game's own data is kept elsewhere.\n";
  // A scale of 0 is left out, which the next load reads as none remembered.
  if (choices.scale > 0) {
    text += "scale = " + std::to_string(choices.scale) + "\n";
  }
  text += std::string("fullscreen = ") + (choices.fullScreen ? "1" : "0") + "\n";
  text += std::string("smooth = ") + (choices.smooth ? "1" : "0") + "\n";
  if (choices.width > 0 && choices.height > 0) {
    text += "size = " + std::to_string(choices.width) + "x" + std::to_string(choices.height) + "\n";
  }
  if (!choices.platformType.empty()) {
    // Any kind other than L"SmartPhone" is written as pocketpc; these two words are the ones
    // LoadDesktopChoices accepts.
    text += std::string("device = ") + (choices.platformType == L"SmartPhone" ? "smartphone" : "pocketpc") + "\n";
  }
  // Replaced whole, so a game ended mid-write still finds the choices before it.
  const int failure = ReplaceFileWhole(path, text);
  // The failure comes back as an error number, 0 for success, so errno is not consulted here as it
  // is for the folder.
  if (failure != 0) {
    error = path + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

}  // namespace host
