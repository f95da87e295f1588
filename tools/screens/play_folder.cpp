// PlayFolder: a private copy of the generated game folder that one headless run may write into.
#include "tools/screens/play_folder.h"

#include <stdlib.h>

#include <fstream>
#include <system_error>

namespace screens {

// Makes a uniquely named temporary folder, copies the four game subfolders into it and deletes the
// whole tree on destruction. ready_ is set only after every copy has succeeded; otherwise problem_
// holds the reason.
PlayFolder::PlayFolder(const std::filesystem::path& gameFolder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessarock_play_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    problem_ = "cannot make a temporary folder";
    return;
  }
  // mkdtemp has replaced the X's in place, so pattern is now the real path. Setting root_ before
  // copying lets the destructor remove a half-filled folder too.
  root_ = pattern;
  for (const char* folder : {"game", "menu", "audio", "video"}) {
    std::error_code error;
    std::filesystem::copy(gameFolder / folder, root_ / folder, std::filesystem::copy_options::recursive, error);
    if (error) {
      problem_ = "cannot copy " + (gameFolder / folder).string() + ": " + error.message();
      return;
    }
  }
  ready_ = true;
}

PlayFolder::~PlayFolder() {
  if (!root_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

bool PlayFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

bool PlayFolder::Remove(const std::string& relative) const {
  std::error_code error;
  // False covers both a file that was not there and a removal that failed.
  return std::filesystem::remove(root_ / relative, error);
}

}  // namespace screens
