// The XDG folders read from the environment, and made as the rules ask.
#include "platform/host/desktop/user_folders.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/file_read.h"

namespace host {

std::string UserFolder(const char* variable, const char* fallbackUnderHome) {
  const char* const value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') {
    return value;
  }
  const char* const home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return {};
  }
  std::string folder = home;
  if (folder.back() != '/') {
    folder += '/';
  }
  return folder + fallbackUnderHome;
}

std::string UserDataFolder() {
  const std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? data : data + "/tessarock";
}

namespace {

// The file xdg-user-dirs writes is a handful of lines; a longer one is not that file.
constexpr size_t kMaxUserDirsBytes = 16 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The folder one line sets, or empty when the line sets none or not in a form taken.
std::string PicturesFolderInLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR";
  constexpr std::string_view kHome = "$HOME/";
  size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) {
    ++at;
  }
  if (line.substr(at, kKey.size()) != kKey) {
    return {};
  }
  at += kKey.size();
  while (at < line.size() && IsBlank(line[at])) {
    ++at;
  }
  if (at + 1 >= line.size() || line[at] != '=') {
    return {};
  }
  ++at;
  while (at < line.size() && IsBlank(line[at])) {
    ++at;
  }
  if (at >= line.size() || line[at] != '"') {
    return {};
  }
  ++at;
  std::string folder;
  if (line.substr(at, kHome.size()) == kHome) {
    if (home.empty() || home[0] != '/') {
      return {};
    }
    folder = home.back() == '/' ? home.substr(0, home.size() - 1) : home;
    folder += '/';
    at += kHome.size();
  } else if (at < line.size() && line[at] == '/') {
    folder = "/";
    ++at;
  } else {
    return {};
  }
  const size_t start = folder.size();
  for (; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      // "$HOME/" alone is the home folder, which the desktop uses to switch a folder off.
      return folder.size() > start ? folder : std::string{};
    }
    if (c == '\\') {
      if (++at >= line.size()) {
        return {};
      }
      c = line[at];
    } else if (c == '$' || c == '`') {
      return {};  // another variable or a command: the shell would run it, we do not
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return {};
    }
    folder += c;
  }
  return {};  // no closing quote
}

}  // namespace

std::string PicturesFolderInUserDirs(std::string_view text, const std::string& home) {
  std::string found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string folder = PicturesFolderInLine(line, home);
    if (!folder.empty()) {
      found = std::move(folder);
    }
  }
  return found;
}

std::string UserPicturesFolder() {
  const std::string config = UserFolder("XDG_CONFIG_HOME", ".config");
  if (!config.empty()) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(config + "/user-dirs.dirs", kMaxUserDirsBytes, bytes).status == FileRead::kRead) {
      const char* const home = std::getenv("HOME");
      const std::string named = PicturesFolderInUserDirs(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), home == nullptr ? "" : home);
      if (!named.empty()) {
        return named;
      }
    }
  }
  return UserFolder("XDG_PICTURES_DIR", "Pictures");
}

}  // namespace host
