// Parsing the device options of the command line.
#include "platform/host/desktop/device_options.h"

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

// A whole number, all digits, within [low, high].
bool ParseNumber(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  // Nine digits at most, so the largest value, 999999999, fits both long and int32_t and strtol
  // cannot overflow. Signs, blanks and an empty text are refused here as well.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const long n = std::strtol(text.c_str(), nullptr, 10);
  if (n < low || n > high) {
    return false;
  }
  value = static_cast<int32_t>(n);
  return true;
}

}  // namespace

bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height) {
  // The first x splits the text. "320x" leaves an empty height and "320x240x2" leaves "240x2", and
  // ParseNumber refuses both.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) {
    return false;
  }
  // Parsed into locals first: in "320x9" the width is good but the height is below kMinScreenSide,
  // and the caller's pair must stay as it was.
  int32_t w = 0;
  int32_t h = 0;
  if (!ParseNumber(text.substr(0, x), kMinScreenSide, kMaxScreenSide, w) ||
      !ParseNumber(text.substr(x + 1), kMinScreenSide, kMaxScreenSide, h)) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseDeviceOptions(int argc, const char* const* argv, DeviceOptions& options, std::string& error) {
  // All work is done on a copy, which replaces options only after the last argument has passed. It
  // starts from the caller's values, so whatever is not named keeps them.
  DeviceOptions parsed = options;
  for (int i = 1; i < argc; ++i) {
    // A null argument is read as an empty one and ends as an unknown option.
    std::string arg = argv[i] != nullptr ? argv[i] : "";
    std::string value;
    bool hasValue = false;
    // Only arguments starting with "--" are split: "--size=320x240" becomes "--size" and
    // "320x240", while "-s=320x240" stays whole and is refused as unknown. The split is at the
    // first '=', so a later one stays in the value.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    // A new option with a value must be named here as well as in the chain below; otherwise its
    // value is refused or read as the next argument.
    const bool takesValue = arg == "--size" || arg == "-s" || arg == "--scale" || arg == "--replay" ||
                            arg == "--send-today" || arg == "--name";
    if (takesValue && !hasValue) {
      // The next argument is taken as the value whatever it looks like: in "--size --today" the
      // size is "--today", which then fails to parse.
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        error = "option " + arg + " needs a value";
        return false;
      }
      // Moving i on keeps the loop from reading the value again as an option.
      value = argv[++i];
      hasValue = true;
    }
    // Catches "--today=1", and also an unknown option written with '=', before the chain is
    // reached.
    if (!takesValue && hasValue) {
      error = "option " + arg + " takes no value";
      return false;
    }
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg == "--smooth" || arg == "--no-smooth") {
      // The field starts at -1, which means neither was named; when both are, the later one wins.
      parsed.smooth = arg == "--smooth" ? 1 : 0;
    } else if (arg == "--version") {
      parsed.version = true;
    } else if (arg == "--replay") {
      // Reached by "--replay=" or by an empty argument after --replay.
      if (value.empty()) {
        error = "option --replay needs a file";
        return false;
      }
      parsed.replayFile = value;
    } else if (arg == "--today") {
      parsed.today = true;
    } else if (arg == "--send-today" || arg == "--name") {
      // Checked where they are used (the world table's client), like the address the server answers at.
      if (value.empty()) {
        error = "option " + arg + (arg == "--name" ? " needs a name" : " needs the world table's address");
        return false;
      }
      (arg == "--name" ? parsed.name : parsed.sendToday) = value;
    } else if (arg == "--pocketpc") {
      parsed.platformType = L"PocketPC";
      // Without this mark TakeRememberedDevice would put the remembered kind in place of the one
      // just named, and RememberDevice would not keep it.
      parsed.deviceGiven = true;
    } else if (arg == "--smartphone") {
      parsed.platformType = L"SmartPhone";
      parsed.deviceGiven = true;
    } else if (arg == "--size" || arg == "-s") {
      // Set before the value is checked, which does no harm: on failure the whole copy is dropped.
      parsed.sizeGiven = true;
      if (!ParseScreenSize(value, parsed.width, parsed.height)) {
        error = "screen size '" + value + "' is not WIDTHxHEIGHT with sides from " + std::to_string(kMinScreenSide) +
                " to " + std::to_string(kMaxScreenSide);
        return false;
      }
    } else if (arg == "--scale") {
      if (!ParseNumber(value, 1, kMaxScale, parsed.scale)) {
        error = "scale '" + value + "' is not a whole number from 1 to " + std::to_string(kMaxScale);
        return false;
      }
    } else if (ParseScreenSize(arg, parsed.width, parsed.height)) {
      // A bare size, as in "tessarock 320x240".
      parsed.sizeGiven = true;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // The single place where the caller's options change.
  options = parsed;
  return true;
}

std::string VersionText() { return std::string("Tessarock ") + TESSAROCK_VERSION + "\n"; }

// Puts the program's name in front and files at the end of a fixed text. The limits in it, 4096
// for a side and 16 for the scale, are written out by hand, so they must follow kMaxScreenSide and
// kMaxScale, and a new option needs its own lines.
std::string DeviceOptionsHelp(const std::string& program, const std::string& files) {
  return "Usage: " + program +
         " [options]\n"
         "Plays Tessarock in a window that stands in for a handheld device.\n"
         "\n"
         "Options (they describe the device; the game itself takes none):\n"
         "  -s, --size WxH   screen size in pixels (default: the last one chosen, else\n"
         "                   240x320); the devices were 240x320, 240x240, 320x240,\n"
         "                   176x220 and 320x320; any other size up to 4096 on a side\n"
         "                   plays the large field and needs at least 240x300 (a size\n"
         "                   too small is refused, naming the smallest that works)\n"
         "  --pocketpc       a Pocket PC, worked with the stylus (the default, unless\n"
         "                   a Smartphone was chosen last)\n"
         "  --smartphone     a Smartphone handset, worked with the keys\n"
         "                   The size and the kind of device chosen are remembered\n"
         "                   for the next start; options on the command line win.\n"
         "  --scale N        window pixels per screen pixel, 1 to 16 (default: the one\n"
         "                   of the last run, or the largest whole number that fits)\n"
         "  --smooth         let the picture fill a resized or full-screen window at\n"
         "                   any scale; --no-smooth keeps to whole scales (remembered)\n"
         "  --today          play today's game: the same blocks for every player on this\n"
         "                   UTC day; its best is kept apart from the table, and its\n"
         "                   replay is written where screenshots go\n"
         "  --replay FILE    watch a replay (a game of any edition) instead of the intro;\n"
         "                   says on standard error whether it reached its recorded field\n"
         "  --send-today URL send today's best game (from --today) to the world table of\n"
         "                   the server at URL (such as https://example.org/) and start\n"
         "                   nothing; the server plays it through and says its place\n"
         "  --name NAME      the name it is sent under: 1 to 8 of A-Z and space (default:\n"
         "                   the login name in capitals, when it is one)\n"
         "  -h, --help       show this text and start nothing\n"
         "  --version        say the version and start nothing\n"
         "\n"
         "Keys:\n"
         "  arrows           the direction keys\n"
         "  Return           the start key (on the name entry also OK)\n"
         "  Z or Space, X, C the three action keys\n"
         "  F1, F2           the left and right soft keys\n"
         "  F12              a screenshot into the desktop's pictures folder (user-dirs.dirs, else ~/Pictures)\n"
         "  letters, Backspace  type a name on the name entry\n"
         "  left mouse button   the stylus\n"
         "  F11, Alt+Enter   full screen on and off\n"
         "  gamepad          d-pad or left stick the arrows, south button start, east,\n"
         "                   west and north the action keys, back and start the soft keys\n"
         "\n"
         "Files:\n"
         "  The window's scale, full screen and smooth choices and the device last chosen:\n"
         "  desktop.conf in $XDG_CONFIG_HOME/tessarock (by default ~/.config/tessarock).\n" +
         files;
}

// Takes the frame off the desktop first, then the tighter of the two directions decides. For
// 240x320 on 1920x1080 with the default margins, 1904 / 240 gives 7 and 1032 / 320 gives 3, so the
// scale is 3.
int32_t FittingScale(int32_t width, int32_t height, int32_t desktopWidth, int32_t desktopHeight, int32_t frameWidth,
                     int32_t frameHeight) {
  // Keeps the divisions below from dividing by zero.
  if (width <= 0 || height <= 0) {
    return 1;
  }
  const int32_t scale = std::min((desktopWidth - frameWidth) / width, (desktopHeight - frameHeight) / height);
  // A desktop too small for the screen gives 0 or less, which is raised to 1; a very large one is
  // held to kMaxScale.
  return std::clamp(scale, 1, kMaxScale);
}

}  // namespace host
